/*
 * Builds on TestWorld to give physics tests a world whose frame time equals its physics step, so
 * that a count of frames is also a count of steps. The helpers create an object, place it and then
 * attach its collider and, for dynamic ones, its Rigidbody, returning raw pointers for the test to
 * act on. A test places its bodies, advances time with Steps and then reads the bodies, the
 * world's statistics or a ContactProbe.
 */
#pragma once
// A headless world stepped one physics step per frame (50 Hz), with helpers that build the
// bodies and shapes the physics tests need, and a probe that records contact events.
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace Testing {

// Records what reaches one object: trigger enters/exits by the other collider's object name,
// and full copies of collisions.
class ContactProbe : public Engine::Component {
public:
    // The name is copied as text, so the record can still be read after the other object has been
    // destroyed.
    void OnTriggerEnter(Engine::Collider& other) override { enters.push_back(other.GetGameObject()->Name()); }
    void OnTriggerExit(Engine::Collider& other) override { exits.push_back(other.GetGameObject()->Name()); }
    void OnCollisionEnter(const Engine::Collision& c) override { collisions.push_back(c); }

    std::vector<std::string> enters, exits;
    std::vector<Engine::Collision> collisions;
};

class PhysicsFixture : public TestWorld {
protected:
    // Used both as the world's fixed step and as the frame length in Steps. The two must stay
    // equal, or a frame could run no step or several and the step counts in the tests would lose
    // their meaning.
    static constexpr float Tick = 0.02f;

    Engine::WorldOptions Options() const override {
        Engine::WorldOptions o;
        o.fixedDeltaTime = Tick;
        return o;
    }

    void SetUp() override {
        // The base runs first because the next line already uses the world.
        TestWorld::SetUp();
        _physics = _world->Get<Engine::PhysicsWorld>();
        ASSERT_NE(_physics, nullptr);
    }

    // Frames of exactly one physics step each.
    void Steps(int n) { _world->StepFrames(n, Tick); }

    // Layer and position are set before the object is handed back, so a collider added by the
    // caller starts out in the right place and needs no step or sync to be found there.
    Engine::GameObject* Object(const std::string& name, const glm::vec3& position, int layer = 0,
                               Engine::Transform* parent = nullptr) {
        Engine::GameObject* go = GetWorld().CreateObject(name, parent);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(position);
        return go;
    }

    Engine::GameObject* StaticBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                                  int layer = 0) {
        Engine::GameObject* go = Object(name, position, layer);
        go->AddComponent<Engine::BoxCollider>()->SetSize(size);
        return go;
    }

    // The box is 1 thick and centred half a unit below y, so y is the height of its top surface.
    Engine::GameObject* Ground(float y = 0) { return StaticBox("Ground", {0, y - 0.5f, 0}, {200, 1, 200}); }

    Engine::Rigidbody* DynamicBox(const std::string& name, const glm::vec3& position,
                                  const glm::vec3& size = glm::vec3(1), float mass = 1, int layer = 0) {
        Engine::GameObject* go = Object(name, position, layer);
        go->AddComponent<Engine::BoxCollider>()->SetSize(size);
        auto* rb = go->AddComponent<Engine::Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }

    Engine::Rigidbody* DynamicSphere(const std::string& name, const glm::vec3& position, float radius = 0.5f,
                                     float mass = 1, int layer = 0) {
        Engine::GameObject* go = Object(name, position, layer);
        go->AddComponent<Engine::SphereCollider>()->SetRadius(radius);
        auto* rb = go->AddComponent<Engine::Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }

    Engine::GameObject* TriggerBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                                   int layer = 0) {
        Engine::GameObject* go = StaticBox(name, position, size, layer);
        go->GetComponent<Engine::BoxCollider>()->SetIsTrigger(true);
        return go;
    }

    // Belongs to the current world. A test that replaces _world must fetch this again before it
    // calls anything through it.
    Engine::PhysicsWorld* _physics = nullptr;
};

}  // namespace Testing
