#pragma once
// A boss built in code for the bosses' tests: the brain off, its health, two aimed guns, the scan
// zones, a throw point and a bomb kept in the scene as its projectile template; targets are
// bodies on the bots' layer with a Health. No navigation mesh: the agent keeps the destination
// and the speed it is given, which is what the brain's rules are about.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "game/bosses/BossActivator.h"
#include "game/bosses/BossBehaviour.h"
#include "game/player/Health.h"
#include "support/TestWorld.h"

namespace Testing {

using Json = nlohmann::json;

inline Json BossJson(float hp = 1000) {
    Json boss = Json::parse(R"({
      "name": "BossRoot",
      "children": [
        {"name": "Boss", "layer": "Bot", "components": [
          {"type": "NavPathAgent", "maxSpeed": 0, "radius": 1, "height": 4},
          {"type": "Health", "HP": 1000, "Center": {"ref": "Boss/Center"}},
          {"type": "BossBehaviour", "enabled": false, "_maxSpeed": 4, "_walkSpeed": 2,
           "_visibleZone": {"ref": "Boss/VisibleZone"}, "_visibleMask": ["Bot"],
           "_gunLeft": {"ref": "Boss/GunL"}, "_gunRight": {"ref": "Boss/GunR"}, "_health": {"ref": "Boss"},
           "SRage": {"_projectile": {"ref": "Bomb"}, "_projectileSpawns": [{"ref": "Boss/Throw"}],
                     "_rageZone": {"ref": "Boss/RageZone"}}}],
         "children": [
          {"name": "Center", "position": [0, 2.5, 0]},
          {"name": "Body", "layer": "Bot", "components": [
            {"type": "CapsuleCollider", "_center": [0, 2, 0], "_height": 4, "_radius": 0.8}]},
          {"name": "VisibleZone", "position": [0, 1, 0], "scale": [20, 20, 20]},
          {"name": "RageZone", "position": [0, 1, 0], "scale": [10, 10, 10]},
          {"name": "GunL", "position": [-1, 3, 0], "components": [
            {"type": "AIAimGun", "AimTransform": {"ref": "Boss/GunL"}, "_layerMask": "Default"}]},
          {"name": "GunR", "position": [1, 3, 0], "components": [
            {"type": "AIAimGun", "AimTransform": {"ref": "Boss/GunR"}, "_layerMask": "Default"}]},
          {"name": "Throw", "position": [0, 4, -0.5], "rotation": [-45, 0, 0]}]},
        {"name": "Bomb", "position": [0, -50, 0], "layer": "Projectile", "components": [
          {"type": "SphereCollider", "enabled": false, "_radius": 0.2},
          {"type": "Rigidbody", "_isKinematic": true, "_useGravity": false},
          {"type": "Explosible", "_delay": 30},
          {"type": "Projectile"}]}]})");
    boss["children"][0]["components"][1]["HP"] = hp;
    return boss;
}

class BossWorld : public TestWorld {
protected:
    Engine::GameObject* Build(const Json& object, const std::string& label = "boss fixture") {
        std::string error;
        Engine::GameObject* go = Engine::SceneLoader::BuildObject(GetWorld(), object, label, error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    BossBehaviour* MakeBoss(float hp = 1000) {
        Engine::GameObject* root = Build(BossJson(hp));
        return root ? root->GetComponentInChildren<BossBehaviour>(true) : nullptr;
    }

    // Switched on as the activator does at the release; its first frame makes the states.
    BossBehaviour* ReleasedBoss() {
        BossBehaviour* boss = MakeBoss();
        if (!boss) return nullptr;
        boss->SetEnabled(true);
        Step();
        return boss;
    }

    // A body on the bots' layer carrying a Health, with its centre 1 unit above its feet.
    Health* Target(const std::string& name, glm::vec3 at, bool stunned = false) {
        const Json j = {{"name", name},
                        {"layer", "Bot"},
                        {"position", {at.x, at.y, at.z}},
                        {"components", Json::array({{{"type", "Health"}, {"Center", {{"ref", "Centre"}}}},
                                                    {{"type", "SphereCollider"}, {"_radius", 0.4}}})},
                        {"children", Json::array({{{"name", "Centre"}, {"position", {0, 1, 0}}}})}};
        Engine::GameObject* go = Build(j, "target");
        Health* h = go ? go->GetComponent<Health>() : nullptr;
        if (h) h->isStunned = stunned;
        return h;
    }

    // The next frame scans.
    static void ScanNow(BossBehaviour* boss) { boss->SPatrol()->scanDelay = 1e-4f; }
};

}  // namespace Testing
