/*
 * Drives FeedbackPlayer through Play and Stop and checks what its steps do to the world: sounds,
 * objects switched off or destroyed, materials, scale, camera shake, haptics and particles. A
 * player holds a list of FeedbackEffect steps; Play runs those without a delay at once and keeps
 * the delayed ones waiting, and Stop drops what still waits. Time moves only through RunFor, so a
 * test can put a Stop or a second Play between two known moments. The steps come from a JSON
 * template or from Effect and MakePlayer.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/fx/FeedbackEvents.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/fx/ObjectPool.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class FeedbackPlayerTest : public Testing::TestWorld {
protected:
    // Replaces the whole step list of a newly added player, so a test states exactly which steps
    // Play will run.
    FeedbackPlayer* MakePlayer(GameObject* on, std::vector<FeedbackEffect> effects) {
        auto* p = on->AddComponent<FeedbackPlayer>();
        p->Feedbacks() = std::move(effects);
        return p;
    }
    static FeedbackEffect Effect(FeedbackType type, float delay = 0.0f) {
        FeedbackEffect e;
        e.type = type;
        e.delay = delay;
        return e;
    }
    // Counts the voices of the whole world's mixer, not those of one source.
    int ActiveVoices() { return GetWorld().Get<AudioSystem>()->Mixer().ActiveVoices(); }
};

}  // namespace

// A dead bot's removal sequence, as a template writes it: a sound, a light switched off, and
// the whole bot destroyed half a second later by a player that sits on a child.
TEST_F(FeedbackPlayerTest, TemplateSequencePlaysInOrderAndRemovesTheBot) {
    const auto json = nlohmann::json::parse(R"({
        "name": "Bot",
        "children": [
            {"name": "Light"},
            {"name": "OnDestroy", "components": [{"type": "FeedbackPlayer", "_feedbacks": [
                {"Type": "Sound", "Clips": [{"asset": "sounds/body_impact.wav"}], "Volume": 0.8, "Pitch": [0.9, 1.1]},
                {"Type": "SetActive", "Target": {"ref": "Light"}, "Active": false},
                {"Type": "Destroy", "Delay": 0.5}
            ]}]}
        ]})");
    std::string error;
    GameObject* bot = SceneLoader::BuildObject(GetWorld(), json, "test bot", error);
    ASSERT_NE(bot, nullptr) << error;
    // The Ref turns false once the bot is destroyed, so it can still be tested when the raw
    // pointer no longer can.
    Ref<GameObject> botRef(bot);
    auto* player = bot->GetTransform()->Find("OnDestroy")->GetGameObject()->GetComponent<FeedbackPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->Feedbacks().size(), 3u);

    player->Play();
    // No time has passed since Play, so the sound and the light were handled inside the call. Only
    // the Destroy step is still waiting, which keeps IsPlaying true.
    EXPECT_EQ(ActiveVoices(), 1);
    EXPECT_FALSE(bot->GetTransform()->Find("Light")->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(player->IsPlaying());
    RunFor(0.45f);
    EXPECT_TRUE(botRef);
    // The total is now 0.55 s, past the delay of 0.5 s; at 0.45 s the bot was still there. The
    // player sits on a child of the bot and goes with it, so it must not be used from here on.
    RunFor(0.1f);
    EXPECT_FALSE(botRef);
}

TEST_F(FeedbackPlayerTest, BadStepsInTemplatesAreClearErrors) {
    const auto json = nlohmann::json::parse(R"({"name": "Fx", "components": [{"type": "FeedbackPlayer",
        "_feedbacks": [{"Type": "Explode"}]}]})");
    std::string error;
    // One unknown step type fails the whole build, and the message has to name both the index of
    // the step and the bad value.
    EXPECT_EQ(SceneLoader::BuildObject(GetWorld(), json, "bad fx", error), nullptr);
    EXPECT_NE(error.find("_feedbacks[0]"), std::string::npos) << error;
    EXPECT_NE(error.find("Explode"), std::string::npos) << error;

    // Steps missing what they act on warn and do nothing.
    GameObject* fx = GetWorld().CreateObject("Fx");
    // Fx has no renderer and no particle system, and the sound step has no clips, so each of the
    // three has nothing to act on. All three warnings are expected, which means that one failing
    // step does not hold up the next.
    FeedbackPlayer* player = MakePlayer(
        fx, {Effect(FeedbackType::Sound), Effect(FeedbackType::MaterialFlash), Effect(FeedbackType::Particles)});
    player->Play();
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "Sound step has no clips"));
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "MaterialFlash step found no renderer"));
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "Particles step found no particle system"));
}

TEST_F(FeedbackPlayerTest, StopCancelsWaitingStepsAndSilencesItsSource) {
    GameObject* fx = GetWorld().CreateObject("Fx");
    GameObject* door = GetWorld().CreateObject("Door");
    auto* source = fx->AddComponent<AudioSource>();
    FeedbackEffect sound = Effect(FeedbackType::Sound);
    sound.clips = {GetWorld().Assets().Load<AudioClip>("sounds/alarm.wav")};
    // Giving the step its own source lets the test watch the sound directly and see that Stop
    // silences it.
    sound.source = source;
    FeedbackEffect close = Effect(FeedbackType::SetActive, 0.3f);
    close.target = door;
    close.active = false;
    FeedbackPlayer* player = MakePlayer(fx, {sound, close});
    player->Play();
    EXPECT_TRUE(source->IsPlaying());
    // At 0.1 s the door step, due at 0.3 s, is still waiting when Stop comes.
    RunFor(0.1f);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(source->IsPlaying());
    // Runs well past the moment the step was due, so a door that is still active shows that it was
    // cancelled and not just late.
    RunFor(0.5f);
    EXPECT_TRUE(door->ActiveSelf());
    // Played again, the delayed step runs, and IsPlaying lasts as long as the alarm.
    player->Play();
    RunFor(0.35f);
    EXPECT_FALSE(door->ActiveSelf());
    EXPECT_TRUE(player->IsPlaying());
    RunFor(1.3f);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(FeedbackPlayerTest, MaterialFlashRestoresTheOriginalEvenWhenFlashedTwice) {
    GameObject* body = GetWorld().CreateObject("Body");
    auto* renderer = body->AddComponent<MeshRenderer>();
    const auto skin = Material::Create();
    const auto hit = Material::Create();
    // Two slots, so that the flash has to replace and restore every slot and not only the first.
    renderer->SetSharedMaterials({skin, skin});
    FeedbackEffect flash = Effect(FeedbackType::MaterialFlash);
    flash.material = hit;
    flash.duration = 0.15f;
    FeedbackPlayer* player = MakePlayer(body, {flash});
    player->Play();
    EXPECT_EQ(renderer->SharedMaterials(), (std::vector<std::shared_ptr<Material>>{hit, hit}));
    // The first flash lasts until 0.15 s, so the second Play at 0.1 s finds the hit material in
    // both slots. If it took that as the original, the body would keep it; the skin must come back
    // once both flashes are over.
    RunFor(0.1f);
    player->Play();
    RunFor(0.3f);
    EXPECT_EQ(renderer->SharedMaterials(), (std::vector<std::shared_ptr<Material>>{skin, skin}));

    FeedbackEffect swap = Effect(FeedbackType::MaterialSwap);
    swap.material = hit;
    player->Feedbacks() = {swap};
    player->Play();
    RunFor(1.0f);
    EXPECT_EQ(renderer->SharedMaterial(), hit);  // a swap stays
}

TEST_F(FeedbackPlayerTest, PunchesSettleOnTheRestScale) {
    GameObject* icon = GetWorld().CreateObject("Icon");
    // A rest scale other than 1 shows that the punch returns to the object's own scale and not to
    // a fixed one.
    icon->GetTransform()->SetLocalScale(glm::vec3(2.0f));
    FeedbackEffect punch = Effect(FeedbackType::ScalePunch);
    punch.duration = 0.3f;
    FeedbackPlayer* player = MakePlayer(icon, {punch});
    player->Play();
    RunFor(0.1f);
    EXPECT_NE(icon->GetTransform()->LocalScale(), glm::vec3(2.0f));
    // The icon is off its rest scale at this point, as the check above shows. Taking the current
    // scale as the new rest would leave the icon at a wrong size; the exact comparison below also
    // rules out a small leftover.
    player->Play({0, 0, 0}, 1.5f);  // punched again mid-swing, harder
    RunFor(0.4f);
    EXPECT_EQ(icon->GetTransform()->LocalScale(), glm::vec3(2.0f));
}

TEST_F(FeedbackPlayerTest, ShakeAndHapticsGoToTheirListenersScaledByIntensity) {
    GameObject* fx = GetWorld().CreateObject("Fx");
    FeedbackEffect shake = Effect(FeedbackType::CameraShake);
    shake.amplitude = 0.4f;
    FeedbackEffect buzz = Effect(FeedbackType::Haptic);
    buzz.amplitude = 0.8f;
    FeedbackPlayer* player = MakePlayer(fx, {shake, buzz});

    std::vector<CameraShakeRequest> shakes;
    const auto id =
        FeedbackEvents::OnCameraShake(GetWorld()).Add([&](const CameraShakeRequest& r) { shakes.push_back(r); });
    // At intensity 0.5 the shake amplitude becomes 0.4 * 0.5 = 0.2 and the haptic one 0.8 * 0.5 =
    // 0.4.
    player->Play({1, 2, 3}, 0.5f);
    // The listener holds a reference to the local vector, so it is taken off again by its id
    // before the vector goes away.
    FeedbackEvents::OnCameraShake(GetWorld()).Remove(id);
    ASSERT_EQ(shakes.size(), 1u);
    EXPECT_FLOAT_EQ(shakes[0].amplitude, 0.2f);
    EXPECT_EQ(shakes[0].position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(_log.Contains(LogLevel::Debug, "Haptic pulse: amplitude 0.40"));  // desktop: logged
}

TEST_F(FeedbackPlayerTest, ParticlesPlayInPlaceOrSpawnFromThePool) {
    GameObject* muzzle = GetWorld().CreateObject("Muzzle");
    auto* sparks = GetWorld().CreateObject("Sparks", muzzle->GetTransform())->AddComponent<ParticleSystem>();
    // Without this the sparks could be playing before the step runs, and the check would prove
    // nothing about Play.
    sparks->playOnAwake = false;
    GameObject* blood = GetWorld().CreateObject("Blood");
    blood->SetActive(false);

    FeedbackEffect inPlace = Effect(FeedbackType::Particles);
    // The player sits on the muzzle and the sparks on its child; the step is expected to bring the
    // muzzle itself to the position given to Play.
    inPlace.moveToPosition = true;
    FeedbackEffect spawned = Effect(FeedbackType::Particles);
    spawned.spawnTemplate = blood;
    FeedbackPlayer* player = MakePlayer(muzzle, {inPlace, spawned});
    player->Play({4, 0, 0}, 1.0f);
    EXPECT_TRUE(sparks->IsPlaying());
    EXPECT_EQ(muzzle->GetTransform()->Position(), glm::vec3(4, 0, 0));
    GameObject* copy = nullptr;
    // The copy is recognised by a name that begins with Blood, and the template is left out by its
    // pointer. The template is inactive, so the pool has to switch the copy on.
    for (GameObject* go : _world->Objects())
        if (go != blood && go->Name().find("Blood") == 0) copy = go;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform()->Position(), glm::vec3(4, 0, 0));
    EXPECT_TRUE(copy->ActiveInHierarchy());
    player->Stop();
    // Asks about emission only; particles already in the air are a separate matter.
    EXPECT_FALSE(sparks->IsEmitting());
}
