/*
 * Hands collisions of chosen strength straight to the damage receiver, without a physics step, and
 * checks the HP left after each one.
 */
#include "engine/physics/Collision.h"
#include "game/player/Health.h"
#include "game/player/ImpulseDamageReceiver.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
class ImpulseDamage : public Testing::TestWorld {};
}  // namespace

TEST_F(ImpulseDamage, OnlyImpulsesAboveTheThresholdHurt) {
    const Json player = {{"name", "Body"},
                         {"components", Json::array({{{"type", "Health"}, {"HP", 100}},
                                                     {{"type", "ImpulseDamageReceiver"},
                                                      {"_helath", {{"ref", ""}}},
                                                      {"_minImpulse", 100},
                                                      {"_damageScaler", 0.1}}})}};
    std::string error;
    GameObject* body = SceneLoader::BuildObject(GetWorld(), player, "test", error);
    ASSERT_NE(body, nullptr) << error;
    auto* health = body->GetComponent<Health>();
    auto* receiver = body->GetComponent<ImpulseDamageReceiver>();
    struct Case {
        float impulse;
        int hpAfter;
    } cases[] = {{50, 100}, {100, 100}, {100.5f, 90}, {255, 65}};  // exactly the threshold deals nothing
    // The cases share one body, so the HP carries over and their order matters. The whole impulse
    // is scaled, not just the part above the threshold, and the fraction is dropped: 100.5 * 0.1 =
    // 10.05 takes 10 and leaves 90, then 255 * 0.1 = 25.5 takes 25 and leaves 65.
    for (const Case& c : cases) {
        Collision hit;
        hit.impulse = {0, c.impulse, 0};
        receiver->OnCollisionEnter(hit);
        EXPECT_EQ(health->HP(), c.hpAfter) << "impulse " << c.impulse;
    }
}
