#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

// A kinematic body sleeps while code leaves it alone, so what rests on it or against it can
// settle; moving it again in any of the ways code moves one wakes what it touches.
class PhysicsKinematicRest : public PhysicsFixture {
protected:
    Rigidbody* Platform(const glm::vec3& position) {
        Rigidbody* rb = DynamicBox("Platform", position, {4, 0.5f, 4}, 10);
        rb->SetIsKinematic(true);
        return rb;
    }

    bool SleepsWithin(Rigidbody* rb, int steps) {
        for (int i = 0; i < steps && !rb->IsSleeping(); ++i) Steps(1);
        return rb->IsSleeping();
    }
};

TEST_F(PhysicsKinematicRest, WhatRestsOnAStillKinematicBodyFallsAsleep) {
    Platform({0, 1, 0});
    Rigidbody* box = DynamicBox("Box", {0, 1.8f, 0});
    EXPECT_TRUE(SleepsWithin(box, 250)) << "a kinematic body that does not move must not keep its load awake";
    EXPECT_NEAR(box->Position().y, 1.75f, 0.05f) << "asleep on the platform, not through it";
}

TEST_F(PhysicsKinematicRest, MovingItAgainWakesAndCarriesTheLoad) {
    enum class Move { Target, Transform, SetPosition };
    for (const Move move : {Move::Target, Move::Transform, Move::SetPosition}) {
        SCOPED_TRACE(static_cast<int>(move));
        _world = std::make_unique<World>(Options());
        _physics = _world->Get<PhysicsWorld>();
        Rigidbody* platform = Platform({0, 1, 0});
        Rigidbody* box = DynamicBox("Box", {0, 1.8f, 0});
        ASSERT_TRUE(SleepsWithin(box, 250));
        // Up by 2 cm a step for half a second: the box rides along.
        for (int i = 1; i <= 25; ++i) {
            const glm::vec3 p{0, 1 + 0.02f * static_cast<float>(i), 0};
            switch (move) {
                case Move::Target: platform->MovePosition(p); break;
                case Move::Transform: platform->GetTransform()->SetPosition(p); break;
                case Move::SetPosition: platform->SetPosition(p); break;
            }
            Steps(1);
        }
        EXPECT_NEAR(platform->Position().y, 1.5f, 1e-4f);
        EXPECT_GT(box->Position().y, 2.15f) << "lifted with the platform";
        EXPECT_LT(box->Position().y, 2.35f) << "not thrown off it";
        // Left alone again, both settle.
        EXPECT_TRUE(SleepsWithin(box, 250));
    }
}

TEST_F(PhysicsKinematicRest, AStillKinematicBodyStillStopsWhatFallsOnIt) {
    Platform({0, 1, 0});
    Steps(20);  // the platform has long gone to sleep
    Rigidbody* ball = DynamicSphere("Ball", {0, 4, 0}, 0.25f);
    Steps(100);
    EXPECT_NEAR(ball->Position().y, 1.5f, 0.05f) << "lands on the sleeping platform";
}

TEST_F(PhysicsKinematicRest, AStillKinematicBodyInATriggerStaysInside) {
    GameObject* zone = TriggerBox("Zone", {0, 1, 0}, {6, 2, 6});
    auto* probe = zone->AddComponent<ContactProbe>();
    Platform({0, 1, 0});
    Steps(100);
    EXPECT_EQ(probe->enters.size(), 1u);
    EXPECT_TRUE(probe->exits.empty()) << "asleep is not gone";
}

}  // namespace
}  // namespace Testing
