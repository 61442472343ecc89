/*
 * Counts down blows, lowering the object with each one it survives and destroying it at zero.
 * OnCreate has to run first, because it records the hits and scale from which the sinking is
 * measured.
 */
#include "game/player/DigSpot.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/World.h"

SANDBOX_DESCRIBE(DigSpot) { t.Field("_hits", &DigSpot::_hits); }

void DigSpot::OnCreate() {
    if (_hits < 1) {
        Engine::Log::Error("{}: _hits must be 1 or more, got {}; using 3", Engine::SettingWhere(*this), _hits);
        _hits = 3;
    }
    _startHits = _hits;
    _startScale = GetTransform()->LocalScale();
}

void DigSpot::TakeDamage(int damage) {
    if (_hits <= 0 || damage <= 0) return;
    _hits = damage >= _hits ? 0 : _hits - damage;
    if (_hits == 0) {
        OnDugOut();
        Engine::Destroy(GetGameObject());
        return;
    }
    // Each blow takes a share of its height: the player sees the work go on.
    const float left = 0.4f + 0.6f * static_cast<float>(_hits) / static_cast<float>(_startHits);
    // With 3 starting hits, a blow of 1 leaves 0.4 + 0.6 * 2/3 = 0.8 of the height.
    GetTransform()->SetLocalScale({_startScale.x, _startScale.y * left, _startScale.z});
}
