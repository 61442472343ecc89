#pragma once
// The player template on a flat ground with one spawn point at (5, 0, 5) facing 120 degrees round, for tests that play
// the whole player: capsule, animation, ragdoll puppet, health, death.
#include "engine/core/SceneLoader.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/RagdollPuppet.h"
#include "game/player/CustomCharacterAnimation.h"
#include "game/player/Health.h"
#include "support/TestWorld.h"

namespace Testing {

class PlayerLevel : public TestWorld {
protected:
    // The player starts `height` above the ground; `overrides` are merged into the template's.
    void Load(float height, const Engine::Json& overrides = Engine::Json::object()) {
        using Engine::Json;
        Json all = {
            {"Character", {{"PlayerDeath", {{"_spawnPoints", Json::array({{{"ref", "SpawnPoints/SpawnPoint1"}}})}}}}}};
        all.update(overrides);
        const Json level = {
            {"objects",
             Json::array({
                 {{"name", "Ground"},
                  {"layer", "Ground"},
                  {"position", {0, -0.5, 0}},
                  {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {200, 1, 200}}}})}},
                 {{"name", "SpawnPoints"},
                  {"children",
                   Json::array({{{"name", "SpawnPoint1"}, {"position", {5, 0, 5}}, {"rotation", {0, 120, 0}}}})}},
                 {{"template", "templates/player.json"}, {"position", {0, height, 0}}, {"overrides", all}},
             })}};
        Engine::LoadResult r = Engine::SceneLoader::LoadLevelJson(GetWorld(), level, "player-test.json");
        ASSERT_TRUE(r.ok) << r.error;
        _player = _world->Find("Player/Character");
        ASSERT_NE(_player, nullptr);
        _health = _player->GetComponent<Health>();
        _anim = _player->GetComponentInChildren<CustomCharacterAnimation>();
        _puppet = _player->GetComponentInChildren<RagdollPuppet>();
        _body = _player->GetComponent<Engine::Rigidbody>();
        _health->OnDeath.Add([this] { ++_deaths; });
    }

    Engine::GameObject* _player = nullptr;
    Health* _health = nullptr;
    CustomCharacterAnimation* _anim = nullptr;
    RagdollPuppet* _puppet = nullptr;
    Engine::Rigidbody* _body = nullptr;
    int _deaths = 0;
};

}  // namespace Testing
