#pragma once
// A headless world with a ground, a humanoid model and its puppet, stepped in 60 Hz frames over
// 50 Hz physics (so the puppet works between frames as in the game), with the measures the
// puppet tests share.
#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/ClipLoader.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Puppet.h"
#include "engine/puppet/PuppetBuilder.h"
#include "support/TestWorld.h"

namespace Testing {

// Poses the model every frame in the frame update, where game code and the animation do it
// (the puppet puts the bones back to the animated pose at the start of each frame).
class PoseDriver : public Engine::Component {
public:
    std::function<void()> pose;
    void OnUpdate() override {
        if (pose) pose();
    }
};

class PuppetFixture : public TestWorld {
protected:
    static constexpr float Tick = 0.02f;
    static constexpr float Frame = 1.0f / 60.0f;

    Engine::WorldOptions Options() const override {
        Engine::WorldOptions o;
        o.fixedDeltaTime = Tick;
        return o;
    }

    void SetUp() override {
        TestWorld::SetUp();
        _ground = GetWorld().CreateObject("Ground");
        _ground->GetTransform()->SetPosition({0, -0.5f, 0});
        _ground->AddComponent<Engine::BoxCollider>()->SetSize({200, 1, 200});
    }

    Engine::GameObject* Model(const glm::vec3& at = {0, 0, 0}, const std::string& name = "Model") {
        Engine::GameObject* go = GetWorld().CreateObject(name);
        go->GetTransform()->SetPosition(at);
        Engine::Humanoid::Create(*go);
        return go;
    }

    Engine::Puppet* Standing(const glm::vec3& at = {0, 0, 0}) {
        _model = Model(at);
        _puppet = Engine::PuppetBuilder::Build(*_model);
        return _puppet;
    }

    // Fades in as the game's states do; a cut would jump every target at once.
    Engine::AnimationPlayer* Play(const std::string& clipPath, float fade = 0.3f) {
        std::string error;
        auto clip = Engine::ClipLoader::Load(clipPath, error);
        EXPECT_TRUE(clip) << error;
        auto* player = _model->AddComponent<Engine::AnimationPlayer>();
        player->SetApplyRootMotion(true);
        if (clip) player->Play(clip, fade, Engine::FadeMode::FixedDuration);
        return player;
    }

    void Drive(std::function<void()> pose) { _model->AddComponent<PoseDriver>()->pose = std::move(pose); }
    Engine::Transform* Bone(Engine::HumanBone bone) { return _model->GetComponent<Engine::Humanoid>()->Bone(bone); }

    void Frames(int n) { _world->StepFrames(n, Frame); }
    void Seconds(float s) { _world->RunFor(s, Frame); }

    Engine::Muscle& M(Engine::HumanBone bone) { return *_puppet->FindMuscle(bone); }
    Engine::Rigidbody& Body(Engine::HumanBone bone) { return *M(bone).body; }

    // Mean over the jointed muscles of the angle between the body's rotation relative to its
    // parent body and the target's relative to its parent target (degrees), as drawn this frame.
    static float MeanJointError(const Engine::Puppet& p) {
        float sum = 0;
        int n = 0;
        for (const Engine::Muscle& m : p.Muscles()) {
            if (m.parentIndex < 0) continue;
            const Engine::Muscle& parent = p.Muscles()[static_cast<size_t>(m.parentIndex)];
            const glm::quat body = glm::inverse(parent.BodyTransform()->Rotation()) * m.BodyTransform()->Rotation();
            const glm::quat target = glm::inverse(parent.TargetRotation()) * m.TargetRotation();
            sum += Engine::Math::Angle(body, target);
            ++n;
        }
        return n ? sum / static_cast<float>(n) : 0.0f;
    }

    static bool Finite(const Engine::Puppet& p) {
        for (const Engine::Muscle& m : p.Muscles()) {
            const Engine::Rigidbody* rb = m.body.Get();
            if (!rb || !Engine::Math::IsFinite(rb->Position()) || !Engine::Math::IsFinite(rb->Rotation()) ||
                !Engine::Math::IsFinite(rb->Velocity()) || !Engine::Math::IsFinite(rb->AngularVelocity()))
                return false;
        }
        return true;
    }

    static float FastestBody(const Engine::Puppet& p) {
        float most = 0;
        for (const Engine::Muscle& m : p.Muscles()) most = std::max(most, glm::length(m.body->Velocity()));
        return most;
    }

    // Signed bend of a hinge about the parent's x axis (degrees): knees bend positive, elbows negative.
    float Bend(Engine::HumanBone child) {
        const Engine::Muscle& m = M(child);
        const Engine::Muscle& parent = _puppet->Muscles()[static_cast<size_t>(m.parentIndex)];
        const glm::quat rel = glm::inverse(parent.body->Rotation()) * m.body->Rotation();
        const glm::vec3 down = rel * glm::vec3(0, -1, 0);
        return glm::degrees(std::atan2(-down.z, -down.y));
    }

    Engine::GameObject* _ground = nullptr;
    Engine::GameObject* _model = nullptr;
    Engine::Puppet* _puppet = nullptr;
};

}  // namespace Testing
