// A bot's health, voice and test bullet: the damage flash and its length, death announced once
// with no flash and no damage sound, step sounds against the cooldown, and the test bullet's
// flight.
#include <set>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/Bots/BotAudio.h"
#include "game/Bots/BotHealth.h"
#include "game/Bots/DebugBullet.h"
#include "support/TestWorld.h"

using namespace Engine;
using Bots::BotAudio;
using Bots::BotHealth;

namespace {

// The one-shots a source has started, told apart by their voices' start order.
class OneShotCounter : public Behaviour {
public:
    AudioSource* source = nullptr;
    std::set<uint64_t> started;
    void OnLateUpdate() override {
        for (const MixerVoice& v : GetWorld().Get<AudioSystem>()->Mixer().Voices())
            if (v.active && v.oneShot && v.owner == source->Owner()) started.insert(v.serial);
    }
};

class BotHealthTest : public Testing::TestWorld {
protected:
    // A bot with a drawn body, its health, and its voice on the same object.
    GameObject* Bot(const char* name = "Bot") {
        const Json clips = Json::array({{{"asset", "sounds/laser_zap.wav"}}});
        const Json j = {
            {"name", name},
            {"components",
             Json::array(
                 {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"_materials", {{{"asset", "materials/default.json"}}}}},
                  {{"type", "BotHealth"},
                   {"HP", 100},
                   {"_renderer", {{"ref", "."}}},
                   {"_damageMaterial", {{"asset", "materials/damage-flash.json"}}}},
                  {{"type", "AudioSource"}},
                  {{"type", "BotAudio"},
                   {"_health", {{"ref", "."}}},
                   {"_damageClips", clips},
                   {"_stepClips", clips}}})}};
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), j, "bot", error);
        EXPECT_NE(go, nullptr) << error;
        _health = go->GetComponent<BotHealth>();
        _renderer = go->GetComponent<Renderer>();
        _audio = go->GetComponent<BotAudio>();
        _counter = go->AddComponent<OneShotCounter>();
        _counter->source = go->GetComponent<AudioSource>();
        return go;
    }

    bool Flashing() const { return _renderer->SharedMaterial() == _flash; }
    int Sounds() const { return static_cast<int>(_counter->started.size()); }

    BotHealth* _health = nullptr;
    Renderer* _renderer = nullptr;
    BotAudio* _audio = nullptr;
    OneShotCounter* _counter = nullptr;
    std::shared_ptr<Material> _flash;
};

// The body is dressed after the health's creation, one material per palette slot, as a
// humanoid body does when it starts: every slot flashes, and every slot comes back.
TEST_F(BotHealthTest, ASecondHitDoesNotLengthenTheFlash) {
    Bot();
    _renderer->SetSharedMaterials({Material::Create("Standard"), Material::Create("Standard")});
    const auto normal = _renderer->SharedMaterials();
    _health->ApplyDamage(10);
    _flash = _renderer->SharedMaterial();
    ASSERT_NE(_flash, normal[0]);
    EXPECT_EQ(_renderer->SharedMaterials(), decltype(normal)(2, _flash));
    EXPECT_TRUE(_health->IsFlashing());
    Step(6);  // 0.1 s
    _health->ApplyDamage(10);
    EXPECT_TRUE(Flashing());
    Step(2);  // 0.133 s after the first hit
    EXPECT_TRUE(Flashing());
    Step(2);  // 0.167 s: the first hit's return has come
    EXPECT_FALSE(Flashing());
    EXPECT_EQ(_renderer->SharedMaterials(), normal);
    EXPECT_FALSE(_health->IsFlashing());
    Step(12);
    EXPECT_EQ(_renderer->SharedMaterials(), normal);
    EXPECT_EQ(Sounds(), 2);  // one damage sound per hit

    // Later flashes trade the same two lists: a crowd under fire makes no new ones. (The
    // fixture's own sound counter would count into a set meanwhile.)
    _counter->SetEnabled(false);
    const uint64_t before = AllocCounter::Count();
    _health->ApplyDamage(10);
    EXPECT_TRUE(Flashing());
    Step(12);
    EXPECT_EQ(AllocCounter::Count(), before);
    EXPECT_EQ(_renderer->SharedMaterials(), normal);
}

TEST_F(BotHealthTest, DeathIsAnnouncedOnceWithoutFlashOrDamageSound) {
    int spawned = 0, destroyed = 0, deaths = 0;
    BotHealth::OnBotSpawned(GetWorld()).Add([&] { ++spawned; });
    BotHealth::OnBotDestroyed(GetWorld()).Add([&] { ++destroyed; });
    Bot("First");
    Bot("Second");
    EXPECT_EQ(spawned, 2);
    _health->OnDeath.Add([&] { ++deaths; });
    const auto normal = _renderer->SharedMaterial();
    _health->ApplyDamage(100);  // exactly to 0
    EXPECT_EQ(_renderer->SharedMaterial(), normal);
    Step();
    for (int i = 0; i < 3; ++i) _health->ApplyDamage(100);  // the corpse is shot on
    Step(30);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(_renderer->SharedMaterial(), normal);
    EXPECT_EQ(Sounds(), 0);
}

// The brain asks for a step every frame: 1 while walking, 0.5 while running.
TEST_F(BotHealthTest, StepSoundsFollowTheCooldownAtTwiceTheFrameTime) {
    struct Case {
        float cooldown;
        int steps;
    };
    for (const Case c : {Case{1.0f, 4}, Case{0.5f, 8}}) {
        SCOPED_TRACE(c.cooldown);
        Bot();
        for (int frame = 0; frame < 120; ++frame) {  // 2 s
            _audio->PlayStepClip(c.cooldown);
            Step();
        }
        EXPECT_EQ(Sounds(), c.steps);
        Destroy(_audio->GetGameObject());
        Step();
    }
}

class DebugBulletTest : public Testing::TestWorld {};

TEST_F(DebugBulletTest, FliesAtItsFirstTargetAndReturnsHiddenAfterTwoSeconds) {
    GameObject* gun = GetWorld().CreateObject("Gun");
    gun->GetTransform()->SetPosition({0, 1, 0});
    GameObject* go = GetWorld().CreateObject("Bullet", gun->GetTransform());
    auto* bullet = go->AddComponent<Bots::DebugBullet>();
    GameObject* ahead = GetWorld().CreateObject("Ahead");
    ahead->GetTransform()->SetPosition({0, 1, 10});
    GameObject* aside = GetWorld().CreateObject("Aside");
    aside->GetTransform()->SetPosition({10, 1, 0});
    go->SetActive(false);

    bullet->Shoot(*ahead->GetTransform());
    EXPECT_TRUE(go->ActiveInHierarchy());
    EXPECT_TRUE(bullet->InShoot());
    EXPECT_EQ(go->GetTransform()->Parent(), nullptr);
    Step(24);  // 0.4 s at 25 units a second
    EXPECT_NEAR(go->GetTransform()->Position().z, 10.0f, 1e-3f);
    // A second shot in flight changes nothing.
    bullet->Shoot(*aside->GetTransform());
    Step(24);
    EXPECT_NEAR(go->GetTransform()->Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(go->GetTransform()->Position().z, 20.0f, 1e-3f);
    RunFor(1.3f);
    EXPECT_FALSE(bullet->InShoot());
    EXPECT_FALSE(go->ActiveInHierarchy());
    EXPECT_EQ(go->GetTransform()->Parent(), gun->GetTransform());
    EXPECT_EQ(go->GetTransform()->LocalPosition(), glm::vec3(0.0f));

    // A target where the bullet is: it stays where it is.
    bullet->Shoot(*gun->GetTransform());
    Step(10);
    EXPECT_LT(glm::distance(go->GetTransform()->Position(), glm::vec3(0, 1, 0)), 1e-5f);
}

}  // namespace
