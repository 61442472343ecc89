/*
 * Runs one long scenario rather than many small ones: a puppet walking on the spot goes through a
 * round of sixteen actions beside a second puppet. Actions fall between steps, and both puppets
 * are checked in each pass of the loop, so a failure names its step. With 10000 / 125 = 80
 * actions, the round is played five times.
 */
#include "engine/physics/SphereCollider.h"
#include "engine/puppet/PuppetBalance.h"
#include "puppet/PuppetFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class PuppetStability : public PuppetFixture {};

// Ten thousand physics steps of everything a puppet goes through in play, with a second puppet
// in the way: nothing may turn non-finite, fly off or be stopped by the physics guards.
TEST_F(PuppetStability, TenThousandStepsOfPlayStayFinite) {
    ASSERT_TRUE(Standing());
    _puppet->GetGameObject()->AddComponent<PuppetBalance>()->Activate();
    AnimationPlayer* player = Play("clips/humanoid/walk.anim");
    player->SetApplyRootMotion(false);  // walking on the spot, so it stays on the ground
    GameObject* otherModel = Model({0.6f, 0, 0.5f}, "Other");
    Puppet* other = PuppetBuilder::Build(*otherModel);
    ASSERT_TRUE(other);

    auto ball = [&](const glm::vec3& at, const glm::vec3& velocity, float mass) {
        GameObject* go = GetWorld().CreateObject("Ball");
        go->GetTransform()->SetPosition(at);
        go->AddComponent<SphereCollider>()->SetRadius(0.2f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetVelocity(velocity);
        // A ball lives 4 s and the two throws come 2.5 s apart, so the first is still there for
        // 1.5 s after the second is thrown.
        Destroy(go, 4.0f);
    };
    // One action every 2.5 s (125 steps), round and round.
    auto act = [&](int action) {
        // Cases 0 to 9 come in pairs, the second undoing the first, so their order matters: moving
        // one could leave the puppet frozen, disabled or kinematic for the actions after it.
        switch (action % 16) {
            case 0: _puppet->Kill(); break;
            case 1: _puppet->Resurrect(); break;
            case 2: _puppet->Freeze(); break;
            case 3: _puppet->Resurrect(); break;
            case 4: _puppet->SetMode(PuppetMode::Kinematic); break;
            case 5: _puppet->SetMode(PuppetMode::Active); break;
            case 6: _puppet->SetEnabled(false); break;
            case 7: _puppet->SetEnabled(true); break;
            case 8: _puppet->DisconnectMuscle(_puppet->FindMuscle(HumanBone::RightUpperArm)->index); break;
            case 9: _puppet->ReconnectMuscle(_puppet->FindMuscle(HumanBone::RightUpperArm)->index); break;
            case 10: ball({0, 1.3f, 4}, {0, 0, -14}, 30); break;
            case 11: ball({-3, 0.5f, 0}, {12, 3, 0}, 60); break;
            case 12: _model->GetTransform()->SetPosition({0, 0, 20}); break;  // the model jumps away
            case 13: _model->GetTransform()->SetPosition({0, 0, 0}); break;
            case 14:  // a dead drop from 8 m
                _puppet->SetMode(PuppetMode::Kinematic);
                _model->GetTransform()->SetPosition({0, 8, 0});
                break;
            case 15:
                // No step runs between these calls, so the puppet is already dead when the model
                // returns to the ground, and it falls from the height it was carried to while
                // kinematic.
                _puppet->SetMode(PuppetMode::Active);
                _puppet->Kill();
                _model->GetTransform()->SetPosition({0, 0, 0});
                other->Kill();
                break;
        }
    };
    const int64_t start = _world->FixedStepCount();
    int action = 0;
    float fastest = 0;
    for (int step = 1; step <= 10000; ++step) {
        // The frame is as long as the fixed step, so each call should make one physics step, which
        // the count below confirms; frames of 1/60 s would make five steps in six frames.
        _world->Step(Tick);
        if (step % 125 == 0) act(action++);
        if (step % 2000 == 0) other->Resurrect();
        ASSERT_TRUE(Finite(*_puppet)) << "step " << step;
        ASSERT_TRUE(Finite(*other)) << "step " << step;
        fastest = std::max(fastest, FastestBody(*_puppet));
    }
    EXPECT_EQ(_world->FixedStepCount() - start, 10000);
    EXPECT_LT(fastest, 30.0f) << "hits and falls, but nothing flung away";
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
    for (const LogLine& line : _log.Lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.text;
    // A body stopped by the guard could still hold finite values, so the checks in the loop would
    // not reveal it.
    for (const Muscle& m : _puppet->Muscles()) EXPECT_FALSE(m.body->IsFrozenByGuard()) << m.Name();
}

}  // namespace
}  // namespace Testing
