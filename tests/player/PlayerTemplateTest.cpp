// The player template in a small level: falls that kill or freeze, death and respawn.
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/RagdollPuppet.h"
#include "game/player/CustomCharacterAnimation.h"
#include "game/player/CustomCharacterAnimationStates.h"
#include "game/player/Health.h"
#include "game/player/PlayerDeath.h"
#include "player/PlayerLevel.h"

using namespace Engine;

using PlayerTemplate = Testing::PlayerLevel;

TEST_F(PlayerTemplate, ADeadlyFallKillsOnce) {
    Load(30.0f);
    RunFor(4.0f);
    EXPECT_EQ(_deaths, 1);
    EXPECT_TRUE(_log.Contains("Set dead"));
    EXPECT_TRUE(_log.Contains("Player death"));
}

TEST_F(PlayerTemplate, AHardFallFreezesAndLandingResurrects) {
    Load(9.0f);
    bool frozeInAir = false;
    for (int i = 0; i < 240 && !(frozeInAir && _anim->OnGround()); ++i) {
        Step();
        frozeInAir = frozeInAir || _puppet->GetState() == PuppetState::Frozen;
    }
    EXPECT_TRUE(frozeInAir);
    EXPECT_TRUE(_log.Contains("Set frozen"));
    // The limp body lands hard: it is resurrected, knocked over by the impact, and gets up.
    bool backOnFeet = false;
    for (int i = 0; i < 900 && !backOnFeet; ++i) {
        Step();
        backOnFeet = _anim->BodyStateMachine().IsIn<OnGroundDirectional>() && _puppet->IsNormal();
    }
    EXPECT_EQ(_deaths, 0);
    EXPECT_EQ(_puppet->GetState(), PuppetState::Alive);
    EXPECT_TRUE(backOnFeet) << "landed and back on the ground";
}

TEST_F(PlayerTemplate, DeathRespawnsAtTheSpawnPointWithFullHealthAndInvulnerability) {
    Load(0.0f);
    RunFor(0.5f);
    _health->Kill();
    EXPECT_EQ(_puppet->GetState(), PuppetState::Dead);
    RunFor(3.2f);  // past the fade-out (2 s + 1 s) and into the hidden moment
    EXPECT_TRUE(_body->IsKinematic()) << "hidden and frozen before it moves";
    RunFor(0.6f);
    EXPECT_NEAR(_body->Position().x, 5.0f, 0.01f);
    EXPECT_NEAR(_body->Position().z, 5.0f, 0.01f);
    RunFor(0.5f);  // reappearing: full health, invulnerable
    EXPECT_EQ(_health->HP(), _health->TotalHP());
    EXPECT_TRUE(_health->IsInvul());
    EXPECT_FALSE(_body->IsKinematic());
    _health->ApplyDamage(50);
    EXPECT_EQ(_health->HP(), _health->TotalHP()) << "damage in the 10 s window is ignored";
    EXPECT_EQ(_puppet->GetState(), PuppetState::Alive);
    RunFor(2.0f);
    EXPECT_FALSE(_player->GetComponent<PlayerDeath>()->IsRespawning());
    EXPECT_EQ(_deaths, 1);
    RunFor(3.0f);
    EXPECT_TRUE(_anim->BodyStateMachine().IsIn<OnGroundDirectional>()) << "got up at the spawn point";
    EXPECT_TRUE(_puppet->IsNormal());
    EXPECT_FALSE(_log.Contains("SetFall")) << "the ragdoll brought back from the dead was not knocked straight over";
}

// Weapons change while the player is dead: a renderer under the weapon holder can be gone by the
// time the respawn hides the weapons, or by the time it shows them again.
TEST_F(PlayerTemplate, WeaponRenderersDestroyedDuringTheRespawnAreSkippedAndTheRestComeBack) {
    const Json spawnPoints = Json::array({{{"ref", "SpawnPoints/SpawnPoint1"}}});
    Load(
        0.0f,
        {{"Character",
          {{"PlayerDeath", {{"_spawnPoints", spawnPoints}, {"_weaponHolder", {{"ref", "Player/Character/Model"}}}}}}}});
    ASSERT_FALSE(HasFatalFailure());
    Transform* holder = _player->GetTransform()->Find("Model");
    ASSERT_NE(holder, nullptr);
    auto weapon = [&](const char* name) { return _world->CreateObject(name, holder)->AddComponent<MeshRenderer>(); };
    MeshRenderer* droppedBeforeHiding = weapon("Pistol");
    MeshRenderer* swappedWhileHidden = weapon("Rifle");
    MeshRenderer* kept = weapon("Knife");
    RunFor(0.5f);

    _health->Kill();
    RunFor(1.0f);
    _world->Destroy(droppedBeforeHiding->GetGameObject());
    RunFor(2.2f);  // 3.2 s after the death: the weapons are hidden
    EXPECT_FALSE(kept->Enabled());
    _world->Destroy(swappedWhileHidden->GetGameObject());
    RunFor(1.0f);  // shown again
    EXPECT_TRUE(kept->Enabled());
    RunFor(2.0f);
    EXPECT_FALSE(_player->GetComponent<PlayerDeath>()->IsRespawning());
    EXPECT_EQ(_deaths, 1);
}
