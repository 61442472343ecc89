// Footsteps with a cooldown, and an object that follows another once the IK has run.
#include "engine/audio/AudioSystem.h"
#include "game/player/LinkPosition.h"
#include "game/player/StepAudioPlayer.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
class CharacterHelpers : public Testing::TestWorld {};
}  // namespace

TEST_F(CharacterHelpers, StepsCloserThanHalfASecondAreHeardOnce) {
    struct Case {
        float apart;
        int sounds;
    };
    for (const Case c : {Case{0.3f, 1}, Case{0.6f, 2}}) {
        SetUp();  // a fresh world per case, so no voice of the last one is still sounding
        std::string error;
        // A clip longer than both gaps: every step that played is still sounding at the end.
        GameObject* go = SceneLoader::BuildObject(GetWorld(), Json::parse(R"({"name": "Steps", "components": [
            {"type": "AudioSource"},
            {"type": "StepAudioPlayer", "_stepSound": [{"asset": "sounds/alarm.wav"}]}]})"),
                                                  "steps", error);
        ASSERT_NE(go, nullptr) << error;
        auto* steps = go->GetComponent<StepAudioPlayer>();
        Step();
        steps->Play();
        RunFor(c.apart);
        steps->Play();
        EXPECT_EQ(GetWorld().Get<AudioSystem>()->Mixer().ActiveVoices(), c.sounds) << c.apart << " s apart";
    }
}

TEST_F(CharacterHelpers, AStepPlayerWithoutClipsSaysSoAndStaysSilent) {
    std::string error;
    GameObject* go = SceneLoader::BuildObject(
        GetWorld(), Json::parse(R"({"name": "Steps", "components": [{"type": "StepAudioPlayer"}]})"), "steps", error);
    ASSERT_NE(go, nullptr) << error;
    go->GetComponent<StepAudioPlayer>()->Play();
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "no AudioSource on its object"));
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "_stepSound holds no clips"));
    EXPECT_EQ(GetWorld().Get<AudioSystem>()->Mixer().ActiveVoices(), 0);
}

TEST_F(CharacterHelpers, ALinkGoesEightyPercentOfTheWayToWhereTheTargetWasAfterTheIK) {
    Transform* target = GetWorld().CreateObject("Hand")->GetTransform();
    target->SetPositionAndRotation({10, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Transform* follower = GetWorld().CreateObject("Gun")->GetTransform();
    auto* link = follower->GetGameObject()->AddComponent<LinkPosition>();
    link->SetTarget(target);
    Step();
    EXPECT_NEAR(follower->Position().x, 8.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(follower->Rotation(), target->Rotation()), 1.0f, 1e-5f) << "the rotation is copied whole";

    // Until the after-IK pass records it again, the target's new place is not known.
    target->SetPosition({20, 0, 0});
    Step();
    EXPECT_NEAR(follower->Position().x, 9.6f, 1e-4f);
    link->ManualUpdate();
    Step();
    EXPECT_NEAR(follower->Position().x, 9.6f + 0.8f * (20.0f - 9.6f), 1e-3f);
}
