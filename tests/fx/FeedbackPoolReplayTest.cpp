// A feedback's particles spawned from the pool play every time, also from a copy that has played
// and gone back (a second barrel, the next bomb of a salvo).
#include <gtest/gtest.h>

#include "engine/fx/FeedbackPlayer.h"
#include "engine/fx/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class FeedbackPoolReplay : public Testing::TestWorld {};

TEST_F(FeedbackPoolReplay, AReturnedCopyPlaysAgainWhenItIsHandedOutNextTime) {
    GameObject* fire = GetWorld().CreateObject("Fire");
    auto* system = fire->AddComponent<ParticleSystem>();
    // Without looping the effect ends by itself: 0.1 s of emission plus at most 0.3 s of particle
    // life, about 0.4 s in all and well inside the 2 s it is given below.
    system->looping = false;
    system->duration = 0.1f;
    system->startLifetime = {0.2f, 0.3f};
    fire->SetActive(false);

    FeedbackEffect step;
    step.type = FeedbackType::Particles;
    step.spawnTemplate = fire;
    auto* player = GetWorld().CreateObject("Blast")->AddComponent<FeedbackPlayer>();
    player->Feedbacks() = {step};
    ObjectPool* pool = GetWorld().Get<ObjectPool>();

    GameObject* first = nullptr;
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        player->Play({static_cast<float>(time), 0, 0}, 1.0f);
        GameObject* copy = nullptr;
        // The copy has the same name as the template, so the pointer and the active flag tell them
        // apart.
        for (GameObject* go : GetWorld().Objects())
            if (go != fire && go->Name() == "Fire" && go->ActiveInHierarchy()) copy = go;
        ASSERT_NE(copy, nullptr);
        // The first round only remembers its copy. The comparison below says something in the
        // second round, when the pool must hand out the same object.
        if (!first) first = copy;
        EXPECT_EQ(copy, first) << "the returned copy is reused";
        EXPECT_TRUE(copy->GetComponent<ParticleSystem>()->IsPlaying());
        RunFor(2.0f);
        EXPECT_TRUE(copy->GetComponent<ParticleSystem>()->IsStopped()) << "burnt out";
        // Puts the burnt-out copy back, so the next Play has to restart a system that has already
        // stopped. Without this nothing would be waiting for the second round to reuse.
        pool->Despawn(copy);
    }
}

}  // namespace
