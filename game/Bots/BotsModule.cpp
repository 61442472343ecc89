/*
 * Makes bot components known to the engine's registry, one AddType call per class with the name
 * that goes with it. The quoted names are separate from the C++ class names, so renaming a class
 * leaves its registered name unchanged until the string is edited too. The component headers are
 * included here, while BotsModule.h only declares Registry, so callers do not pull them in.
 */
#include "game/Bots/BotsModule.h"

#include "engine/core/Registry.h"

// The brain, its decisions and the background walker.
#include "game/Bots/BotBehaviour.h"
#include "game/Bots/BotStates.h"
#include "game/Bots/WalkingBehaviour.h"

// Movement and barriers.
#include "game/Bots/AttentionPoint.h"
#include "game/Bots/AttentionPoints.h"
#include "game/Bots/Barrier.h"
#include "game/Bots/BotBarrierChecker.h"
#include "game/Bots/BotMovement.h"
#include "game/Bots/BotRotation.h"

// Ragdoll and hits.
#include "game/Bots/BotAudio.h"
#include "game/Bots/BotHealth.h"
#include "game/Bots/BotHitRigidbody.h"
#include "game/Bots/BotRagdoll.h"
#include "game/Bots/BotRagdollPart.h"
#include "game/Bots/DebugBullet.h"

// Aggression and weapons.
#include "game/Bots/BotAggression.h"
#include "game/Bots/BotWeapons.h"

namespace Game {

// The state names and numbers are written out by hand and must match BotStates::States, so a new
// or renumbered state has to be changed in both places. Aggressive is listed although it is never
// drawn, since it is still a state a bot can be set to.
void RegisterBotsModule(Engine::Registry& r) {
    // The brain, its decisions and the background walker.
    r.AddEnum<Bots::BotStates::States>(
        {{"Idle", 0}, {"Walk", 1}, {"Run", 2}, {"LookAtPlayer", 3}, {"FollowPlayer", 4}, {"Aggressive", 5}});
    r.AddType<Bots::BotStates>("BotStates");
    r.AddType<Bots::BotBehaviour>("BotBehaviour");
    r.AddType<Bots::WalkingBehaviour>("WalkingBehaviour");

    // Movement and barriers.
    r.AddType<Bots::AttentionPoint>("AttentionPoint");
    r.AddType<Bots::AttentionPoints>("AttentionPoints");
    r.AddType<Bots::Barrier>("Barrier");
    r.AddType<Bots::BotBarrierChecker>("BotBarrierChecker");
    r.AddType<Bots::BotMovement>("BotMovement");
    r.AddType<Bots::BotRotation>("BotRotation");

    // Ragdoll and hits.
    r.AddType<Bots::BotAudio>("BotAudio");
    r.AddType<Bots::BotHealth>("BotHealth");
    r.AddType<Bots::BotHitRigidbody>("BotHitRigidbody");
    r.AddType<Bots::BotRagdoll>("BotRagdoll");
    r.AddType<Bots::BotRagdollPart>("BotRagdollPart");
    r.AddType<Bots::DebugBullet>("DebugBullet");

    // Aggression and weapons.
    r.AddType<Bots::BotAggression>("BotAggression");
    r.AddType<Bots::BotWeapons>("BotWeapons");
}

}  // namespace Game
