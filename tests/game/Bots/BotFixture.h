#pragma once
// A bot built in code for the bots' tests: the brain with every component it talks to, its two
// barrier volumes, an armature with a root bone, and the bot animator graph. The ragdoll, health,
// aggression and audio are used only through what every build of them does.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Core.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/Bots/BotAggression.h"
#include "game/Bots/BotBarrierChecker.h"
#include "game/Bots/BotBehaviour.h"
#include "game/Bots/BotHealth.h"
#include "game/Bots/BotMovement.h"
#include "game/Bots/BotRagdoll.h"
#include "game/Bots/BotStates.h"
#include "game/player/CharacterPuppet.h"
#include "support/TestWorld.h"

namespace Testing {

using Json = nlohmann::json;

inline Json BotJson() {
    return Json::parse(R"({
      "name": "Bot",
      "components": [
        {"type": "NavMeshAgent", "speed": 0},
        {"type": "AnimatorController", "_graph": {"asset": "clips/animators/bot.json"}},
        {"type": "BotStates", "_activity": 1},
        {"type": "BotMovement"},
        {"type": "BotRotation"},
        {"type": "BotHealth"},
        {"type": "BotAggression"},
        {"type": "BotRagdoll"},
        {"type": "BotAudio"},
        {"type": "BotBehaviour", "_legsBarrierCheck": {"ref": "Legs"}, "_torsoBarrierCheck": {"ref": "Torso"},
         "_armatureCenter": {"ref": "Armature"}, "_rootBone": {"ref": "Armature/Root"}, "_botAudio": {"ref": ""}}],
      "children": [
        {"name": "Legs", "position": [0, 0.3, 0.4],
         "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [0.6, 0.4, 0.4]},
                        {"type": "BotBarrierChecker"}]},
        {"name": "Torso", "position": [0, 1.3, 0.4],
         "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [0.6, 0.6, 0.4]},
                        {"type": "BotBarrierChecker"}]},
        {"name": "Armature", "children": [{"name": "Root", "position": [0, 1, 0]}]}]})");
}

class BotWorld : public TestWorld {
protected:
    Engine::GameObject* Build(Json object, glm::vec3 at = {0, 0, 0}) {
        object["position"] = {at.x, at.y, at.z};
        std::string error;
        Engine::GameObject* go = Engine::SceneLoader::BuildObject(GetWorld(), object, "bot fixture", error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    Bots::BotBehaviour* MakeBot(glm::vec3 at = {0, 0, 0}, Json object = BotJson()) {
        Engine::GameObject* go = Build(std::move(object), at);
        return go ? go->GetComponent<Bots::BotBehaviour>() : nullptr;
    }

    // A stand-in for the puppet player: the bots only look it up by type and read its place.
    Engine::Transform* MakePlayer(glm::vec3 at) {
        Engine::GameObject* go = GetWorld().CreateObject("Player");
        go->AddComponent<CharacterPuppet>();
        go->GetTransform()->SetPosition(at);
        return go->GetTransform();
    }

    static Bots::BotBarrierChecker* Legs(Bots::BotBehaviour* bot) {
        return bot->GetTransform()->Find("Legs")->GetGameObject()->GetComponent<Bots::BotBarrierChecker>();
    }
    static Bots::BotBarrierChecker* Torso(Bots::BotBehaviour* bot) {
        return bot->GetTransform()->Find("Torso")->GetGameObject()->GetComponent<Bots::BotBarrierChecker>();
    }
};

}  // namespace Testing
