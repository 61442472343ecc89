/*
 * Enters the effect and sound types into the registry it is given, each under a string spelled
 * like its class name. The function creates no objects and keeps no state of its own. Fields and
 * methods are described apart from this, with SANDBOX_DESCRIBE in a type's own source, as
 * MusicLoop does.
 */
#include "game/effects/EffectsModule.h"

#include "engine/core/Registry.h"
#include "game/effects/AudioPlayer.h"
#include "game/effects/DecalPreProcessor.h"
#include "game/effects/DespawnOnParticleStop.h"
#include "game/effects/DetachOnDestroy.h"
#include "game/effects/DetachRigidbody.h"
#include "game/effects/DisableSleep.h"
#include "game/effects/EnableByTimer.h"
#include "game/effects/HandGizmo.h"
#include "game/effects/ImpactSound.h"
#include "game/effects/MusicLoop.h"
#include "game/effects/PPController.h"
#include "game/effects/RenderFeatureToggle.h"
#include "game/effects/RenderFeatureToggler.h"
#include "game/effects/ReplaceMaterials.h"
#include "game/effects/SProps.h"
#include "game/effects/SToolGun.h"
#include "game/effects/SWeapons.h"
#include "game/effects/SetupOutlinable.h"
#include "game/effects/UVScaler.h"

namespace Game {

void RegisterEffectsModule(Engine::Registry& r) {
    // Plain structs are registered the same way as behaviours: MusicLoop, SToolGun, SWeapons and
    // SProps do not derive from Behaviour.
    r.AddType<Effects::MusicLoop>("MusicLoop");
    r.AddType<Effects::SToolGun>("SToolGun");
    r.AddType<Effects::SWeapons>("SWeapons");
    r.AddType<Effects::SProps>("SProps");
    r.AddType<Effects::AudioPlayer>("AudioPlayer");
    r.AddType<Effects::PPController>("PPController");
    // The element type of RenderFeatureToggler's renderFeatures list; the behaviour that holds the
    // list follows.
    r.AddType<Effects::RenderFeatureToggle>("RenderFeatureToggle");
    r.AddType<Effects::RenderFeatureToggler>("RenderFeatureToggler");
    r.AddType<Effects::ReplaceMaterials>("ReplaceMaterials");
    r.AddType<Effects::SetupOutlinable>("SetupOutlinable");
    r.AddType<Effects::DespawnOnParticleStop>("DespawnOnParticleStop");
    r.AddType<Effects::DetachOnDestroy>("DetachOnDestroy");
    r.AddType<Effects::DetachRigidbody>("DetachRigidbody");
    r.AddType<Effects::EnableByTimer>("EnableByTimer");
    r.AddType<Effects::DecalPreProcessor>("DecalPreProcessor");
    r.AddType<Effects::DisableSleep>("DisableSleep");
    r.AddType<Effects::HandGizmo>("HandGizmo");
    r.AddType<Effects::UVScaler>("UVScaler");
    r.AddType<Effects::ImpactSound>("ImpactSound");
}

}  // namespace Game
