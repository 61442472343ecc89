/*
 * Listens to the world's aim event while enabled and counts what it hears; the picture is left
 * alone.
 */
#include "game/ui/ScopeUI.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/weapons/WeaponAnimationSystem.h"

using namespace Engine;

SANDBOX_DESCRIBE(ScopeUI) {
    t.Field("_noScopeSprite", &ScopeUI::_noScopeSprite).Field("_inScopeSprite", &ScopeUI::_inScopeSprite);
}

void ScopeUI::OnCreate() { _image = GetComponent<Image>(); }

void ScopeUI::OnEnable() { WeaponAnimationSystem::OnAimToggled(GetWorld()).Add(this, &ScopeUI::AimToggled); }

void ScopeUI::OnDisable() { WeaponAnimationSystem::OnAimToggled(GetWorld()).Remove(this, &ScopeUI::AimToggled); }

// The flag's value is ignored: aiming and then lowering, heard as two calls, adds 2.
void ScopeUI::AimToggled(bool) { ++_heard; }
