#pragma once
// A physics world with a trigger box at the origin and visitors (kinematic bodies of one or
// more spheres on a named layer) that the tests park inside it or far away.
#include <string>

#include "engine/ui/Image.h"
#include "physics/PhysicsFixture.h"

namespace Testing {

class TriggerFixture : public PhysicsFixture {
protected:
    // A trigger box of 2 units on the "Trigger" layer.
    Engine::GameObject* Zone(const char* name = "Zone", glm::vec3 at = glm::vec3(0.0f)) {
        Engine::GameObject* zone = Object(name, at, Engine::Layers::NameToLayer("Trigger"));
        auto* box = zone->AddComponent<Engine::BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
        return zone;
    }

    // A kinematic body of `shapes` spheres on `layer`, parked at x.
    Engine::GameObject* Visitor(const char* layer, int shapes, float x, const char* name = "Visitor") {
        Engine::GameObject* go = Object(name, {x, 0, 0}, Engine::Layers::NameToLayer(layer));
        go->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
        for (int i = 0; i < shapes; ++i) {
            Engine::GameObject* part =
                Object("Part", {x, 0.3f * static_cast<float>(i), 0}, go->Layer(), go->GetTransform());
            part->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
        }
        return go;
    }

    // An object built from content (with its children), so refs and field checks run as in a level.
    Engine::GameObject* Build(const std::string& json) {
        std::string error;
        Engine::GameObject* go =
            Engine::SceneLoader::BuildObject(GetWorld(), nlohmann::json::parse(json), "test.json", error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    static void MoveTo(Engine::GameObject* go, float x) { go->GetTransform()->SetPosition({x, 0, 0}); }

    int LogLinesWith(std::string_view text) const {
        int n = 0;
        for (const auto& line : _log.Lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace Testing
