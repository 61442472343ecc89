/*
 * Hits an animated ragdoll with thrown balls and direct pushes, and checks when PuppetBalance lets
 * go of the pins, gets the body up and becomes normal again. SetUp loads the balance from JSON and
 * then builds the ragdoll, which must take that balance as its active behaviour. The tests disturb
 * the body, step until the state changes and read the result from the balance itself and from
 * marker objects its events switch off. A marker is not switched on again, so it tells that an
 * event fired, not how often.
 */
#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "engine/physics/SphereCollider.h"
#include "engine/puppet/PuppetBalance.h"
#include "puppet/PuppetFixture.h"

using namespace Engine;

namespace Testing {
namespace {

// Player/Behaviours holds the balance, loaded from content, whose events switch off marker
// objects; Player/Model and Player/Puppet as in the game's player.
class PuppetBalancing : public PuppetFixture {
protected:
    void SetUp() override {
        PuppetFixture::SetUp();
        _root = GetWorld().CreateObject("Player");
        _model = GetWorld().CreateObject("Model", _root->GetTransform());
        Humanoid::Create(*_model);
        // Makes the call list for one event: SetActive(false) on the named marker. The markers
        // begin active, so an inactive one is proof of the call.
        auto off = [](const char* marker) {
            return nlohmann::json::array({{{"target", {{"ref", marker}}},
                                           {"component", "GameObject"},
                                           {"method", "SetActive"},
                                           {"args", {false}}}});
        };
        // _onGetUpProne is written as an object with "calls" and the others as plain arrays. Both
        // forms have to load, and the two knocks below cover one get-up event of each.
        const nlohmann::json behaviours = {
            {"name", "Behaviours"},
            {"children", {{{"name", "Fell"}}, {{"name", "Prone"}}, {{"name", "Supine"}}, {{"name", "Regained"}}}},
            {"components",
             {{{"type", "PuppetBalance"},
               {"_onLoseBalance", off("Fell")},
               {"_onGetUpProne", {{"calls", off("Prone")}}},
               {"_onGetUpSupine", off("Supine")},
               {"_onRegainBalance", off("Regained")}}}}};
        std::string error;
        GameObject* go =
            SceneLoader::BuildObject(GetWorld(), behaviours, "test behaviours", error, _root->GetTransform());
        ASSERT_TRUE(go) << error;
        _balance = go->GetComponent<PuppetBalance>();
        // Built after the behaviours, so that the balance is already there to be made active,
        // which the check below confirms.
        _puppet = PuppetBuilder::Build(*_model, {}, _root->GetTransform());
        ASSERT_TRUE(_puppet);
        ASSERT_EQ(_puppet->ActiveBehaviour(), _balance);
        Frames(10);
    }

    // The name must be one of the four children made in SetUp, as the result of Find is used
    // unchecked.
    bool Fired(const char* marker) const {
        return !_root->GetTransform()->Find(std::string("Behaviours/") + marker)->GetGameObject()->ActiveSelf();
    }

    // A heavy ball thrown at the chest from `from` (metres along z from the body).
    void Throw(float from) {
        GameObject* ball = GetWorld().CreateObject("Ball");
        ball->GetTransform()->SetPosition({0, 1.35f, from});
        ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
        auto* rb = ball->AddComponent<Rigidbody>();
        rb->SetMass(40);
        // Without gravity the ball flies level at chest height. From 3 m its front is 2.75 m away
        // and covers that in about 0.3 s at 9 m/s.
        rb->SetUseGravity(false);
        rb->SetVelocity({0, 0, from > 0 ? -9.0f : 9.0f});
    }

    // Steps until `done` or `seconds` pass; false on time-out.
    template <class F>
    bool Until(F done, float seconds) {
        // The condition is tested after each frame, not before the first, and a time shorter than
        // one frame gives false without stepping.
        for (int i = 0; i < static_cast<int>(seconds / Frame); ++i) {
            Frames(1);
            if (done()) return true;
        }
        return false;
    }

    GameObject* _root = nullptr;
    PuppetBalance* _balance = nullptr;
};

TEST_F(PuppetBalancing, WalkingOnTheGroundKeepsTheBalance) {
    Play("clips/humanoid/walk.anim");
    Seconds(4);
    EXPECT_TRUE(_balance->IsNormal());
    EXPECT_FALSE(Fired("Fell"));
    // The feet touch the ground throughout the walk; any pin those contacts had loosened would
    // show here as less than 1.
    for (const Muscle& m : _puppet->Muscles()) EXPECT_FLOAT_EQ(m.multipliers.pinWeight, 1.0f) << m.Name();
}

// A ball from the front leaves the body on its back, with the head pointing opposite to the
// model's forward, hence "Supine" with -1. From behind it is "Prone" with +1.
struct Knock {
    const char* name;
    float from;         // where the ball comes from along z (the body faces +z)
    const char* getUp;  // the event expected when it gets up
    float facingSign;   // the model ends facing along +/- the head's direction
};

class PuppetKnocks : public PuppetBalancing, public ::testing::WithParamInterface<Knock> {};

TEST_P(PuppetKnocks, AHardHitUnpinsAndAtRestTheBodyGetsUpAsItLies) {
    const Knock& k = GetParam();
    Throw(k.from);
    ASSERT_TRUE(Until([&] { return !_balance->IsNormal(); }, 1.0f));
    EXPECT_EQ(_balance->State(), BalanceState::Unpinned);
    EXPECT_TRUE(Fired("Fell"));
    for (const Muscle& m : _puppet->Muscles()) EXPECT_EQ(m.multipliers.pinWeight, 0.0f);
    Seconds(0.5f);
    EXPECT_EQ(_balance->State(), BalanceState::Unpinned) << "not before it has come to rest";

    ASSERT_TRUE(Until([&] { return _balance->State() == BalanceState::GetUp; }, 6.0f));
    EXPECT_TRUE(Fired(k.getUp));
    // The other get-up event must have stayed silent: for "Prone" that is "Supine", and the
    // reverse.
    EXPECT_FALSE(Fired(std::string(k.getUp) == "Prone" ? "Supine" : "Prone"));
    // The model now lies where the body does, on the ground, facing as its get-up expects.
    const Rigidbody& hips = Body(HumanBone::Hips);
    const glm::vec3 at = _model->GetTransform()->Position();
    EXPECT_NEAR(at.x, hips.Position().x, 0.05f);
    EXPECT_NEAR(at.z, hips.Position().z, 0.05f);
    EXPECT_NEAR(at.y, 0.0f, 0.01f);
    // For a lying body the hips' up axis runs along the ground towards the head. Standing, its
    // flattened length would be near zero and the direction meaningless, so this belongs after the
    // fall.
    const glm::vec3 towardsHead = glm::normalize(Math::ProjectOnPlane(hips.GetTransform()->Up(), Math::Up));
    // The sign turns both cases into one test: a dot product of -0.97 times -1 gives 0.97. Above
    // 0.9 means within about 26 degrees.
    EXPECT_GT(glm::dot(_model->GetTransform()->Forward(), towardsHead) * k.facingSign, 0.9f);

    // Pins come back over time, then the balance is normal again.
    ASSERT_TRUE(Until([&] { return _balance->IsNormal(); }, 3.0f));
    EXPECT_TRUE(Fired("Regained"));
    EXPECT_TRUE(Finite(*_puppet));
}

INSTANTIATE_TEST_SUITE_P(FromEitherSide, PuppetKnocks,
                         ::testing::Values(Knock{"Front", 3.0f, "Supine", -1.0f}, Knock{"Back", -3.0f, "Prone", 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuppetBalancing, ABodyPushedFarFromItsTargetLosesItsBalance) {
    // VelocityChange ignores mass, so chest, spine and head each gain 6 m/s sideways. Nothing is
    // thrown here: the balance has to go because the body leaves its target.
    Body(HumanBone::Chest).AddForce({6, 0, 0}, ForceMode::VelocityChange);
    Body(HumanBone::Spine).AddForce({6, 0, 0}, ForceMode::VelocityChange);
    Body(HumanBone::Head).AddForce({6, 0, 0}, ForceMode::VelocityChange);
    ASSERT_TRUE(Until([&] { return !_balance->IsNormal(); }, 1.0f));
    EXPECT_TRUE(Fired("Fell"));
}

TEST_F(PuppetBalancing, ALightKnockOnlyLoosensTheLimbItHits) {
    GameObject* pebble = GetWorld().CreateObject("Pebble");
    pebble->GetTransform()->SetPosition({-0.2f, 1.0f, 1.0f});
    pebble->AddComponent<SphereCollider>()->SetRadius(0.05f);
    auto* rb = pebble->AddComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, -10});
    float loosest = 1;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // The lowest weight is kept, since the arm may begin to recover before the 30 frames are
        // over.
        loosest = std::min(loosest, M(HumanBone::LeftLowerArm).multipliers.pinWeight);
    }
    EXPECT_LT(loosest, 1.0f);
    EXPECT_TRUE(_balance->IsNormal());
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(M(HumanBone::LeftLowerArm).multipliers.pinWeight, 1.0f) << "regained";
}

TEST_F(PuppetBalancing, ADeadBodyDoesNotLoseItsBalance) {
    // A dead body sinks away from its animated target, which in a living one counts as lost
    // balance; here neither the state nor the event may change.
    _puppet->Kill();
    Seconds(3);
    EXPECT_TRUE(_balance->IsNormal());
    EXPECT_FALSE(Fired("Fell"));
}

}  // namespace
}  // namespace Testing
