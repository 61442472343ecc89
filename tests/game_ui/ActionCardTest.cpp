// The long-press card on the game's level, played by fingers on a phone-sized screen: which
// presses open it, and what its buttons do to a crate on the ground in view.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "game/BuildingSystem/RecentTemplates.h"
#include "game/ui/PropActionCard.h"
#include "game/ui/TouchHud.h"

using namespace Engine;

namespace {

class ActionCard : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(2400, 1080);
        _world = std::make_unique<World>();
        TouchSettings::Of(*_world).touchFirst = true;
        const LoadResult loaded = SceneLoader::LoadLevel(*_world, "levels/sandbox.json");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        _input = _world->Get<InputSystem>();
        _card = _world->Find("HUD/ActionCard")->GetComponent<PropActionCard>();
        ASSERT_TRUE(_card);
        // The level's wandering bots would walk between the finger and the crate.
        for (const char* wanderers : {"Bots", "Population"})
            if (GameObject* go = _world->Find(wanderers)) _world->DestroyImmediate(go);
        Step(30);
        // A crate on the ground a few steps in front of the player, where the camera looks.
        const Camera* camera = Camera::Main(*_world);
        glm::vec3 ahead = camera->GetTransform()->Forward();
        ahead.y = 0.0f;
        const glm::vec3 above = _world->Find("Player/Character")->GetTransform()->Position() +
                                glm::normalize(ahead) * 5.0f + glm::vec3(0, 3, 0);
        RaycastHit ground;
        ASSERT_TRUE(Physics(*_world).Raycast(above, glm::vec3(0, -1, 0), ground, 20.0f));
        GameObject* proto = _world->Assets().LoadTemplate("templates/catalogue/crate.json");
        ASSERT_TRUE(proto);
        _crate = Instantiate(*proto, ground.point, glm::quat(1, 0, 0, 0));
        Step(20);  // settled
        const glm::vec3 s = camera->WorldToScreenPoint(_crate->GetTransform()->Position() + glm::vec3(0, 0.3f, 0));
        _onCrate = {s.x, s.y};
    }
    void TearDown() override {
        _world.reset();
        Screen::SetSize(1280, 720);
    }
    void Step(int frames = 1) { _world->StepFrames(frames, 1.0f / 60); }
    void Touch(int id, const char* phase, glm::vec2 at) {
        ASSERT_TRUE(_input->ApplyCommand(fmt::format("touch {} {} {} {}", id, phase, at.x, at.y)));
    }
    // A finger held `frames` frames at `at`, drifting `drift` pixels a frame, then lifted.
    void Hold(glm::vec2 at, int frames, glm::vec2 drift = glm::vec2(0.0f)) {
        Touch(3, "down", at);
        Step();
        for (int i = 0; i < frames; ++i) {
            if (drift != glm::vec2(0.0f)) Touch(3, "move", at += drift);
            Step();
        }
        Touch(3, "up", at);
        Step();
    }
    glm::vec2 Middle(const char* path) {
        GameObject* go = _world->Find(path);
        if (!go) {
            ADD_FAILURE() << "no active " << path;
            return {};
        }
        _world->Get<UISystem>()->UpdateLayout();
        glm::vec3 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        return glm::vec2((c[0] + c[2]) * 0.5f);
    }
    void Tap(const char* path) {
        const glm::vec2 at = Middle(path);
        Touch(4, "down", at);
        Step();
        Touch(4, "up", at);
        Step(2);
    }

    LogCapture _log;
    std::unique_ptr<World> _world;
    InputSystem* _input = nullptr;
    PropActionCard* _card = nullptr;
    GameObject* _crate = nullptr;
    glm::vec2 _onCrate{0.0f};
};

TEST_F(ActionCard, OnlyAFingerHeldStillOnAThingOpensIt) {
    struct Case {
        const char* what;
        int frames;
        glm::vec2 drift;
        bool opens;
    };
    // The drag comes last: on the look pad it turns the view away from the crate.
    for (const Case& c : {Case{"a short press", 20, {}, false}, Case{"a press held still", 40, {}, true},
                          Case{"a drag", 40, {3, 0}, false}}) {
        Hold(_onCrate, c.frames, c.drift);
        EXPECT_EQ(_card->IsOpen(), c.opens) << c.what;
        if (c.opens) {
            EXPECT_EQ(_card->Target(), _crate);
        }
        _card->Close();
    }
    // A still finger on a thumb button is the button's, whatever lies behind it.
    Hold(Middle("HUD/Touch/Safe/Buttons/Jump"), 40);
    EXPECT_FALSE(_card->IsOpen());
}

TEST_F(ActionCard, ItsButtonsFreezeCopyAndDeleteTheCrate) {
    Rigidbody* body = _crate->GetComponentInChildren<Rigidbody>();
    ASSERT_TRUE(body);
    const bool wasKinematic = body->IsKinematic();
    Hold(_onCrate, 40);
    ASSERT_TRUE(_card->IsOpen());
    // A tap beside the card closes it.
    Touch(4, "down", {200, 1000});
    Step();
    Touch(4, "up", {200, 1000});
    Step(2);
    EXPECT_FALSE(_card->IsOpen());
    Hold(_onCrate, 40);
    ASSERT_TRUE(_card->IsOpen());

    Tap("HUD/ActionCard/Menu/Card/Freeze");
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(_world->Find("HUD/ActionCard/Menu/Card/Freeze/On"));
    Tap("HUD/ActionCard/Menu/Card/Freeze");
    EXPECT_EQ(body->IsKinematic(), wasKinematic) << "the second press lets go";

    Tap("HUD/ActionCard/Menu/Card/Copy");
    EXPECT_FALSE(_card->IsOpen());
    const auto& recent = BuildingSystem::RecentTemplates::Of(*_world).paths;
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), "templates/catalogue/crate.json");

    Hold(_onCrate, 40);
    ASSERT_TRUE(_card->IsOpen());
    Ref<GameObject> crate(_crate);
    Tap("HUD/ActionCard/Menu/Card/Delete");
    Step();
    EXPECT_FALSE(crate) << "the crate is gone";
    EXPECT_FALSE(_card->IsOpen());
}

// On a dense phone screen the card's buttons grow to a finger's width and the card stays on screen.
TEST_F(ActionCard, OnADenseScreenItsButtonsKeepNineMillimetresAndTheCardStaysOnScreen) {
    const float before = Screen::Dpi();
    Screen::SetDpi(480.0f);
    Hold(_onCrate, 40);
    ASSERT_TRUE(_card->IsOpen());
    Step(2);
    _world->Get<UISystem>()->UpdateLayout();
    glm::vec3 c[4];
    _world->Find("HUD/ActionCard/Menu/Card/Delete")->GetComponent<RectTransform>()->GetWorldCorners(c);
    const float minPixels = 9.0f / 25.4f * 480.0f;
    EXPECT_GE(std::min(c[2].x - c[0].x, c[2].y - c[0].y), minPixels - 0.5f);
    _world->Find("HUD/ActionCard/Menu/Card")->GetComponent<RectTransform>()->GetWorldCorners(c);
    EXPECT_GE(c[0].x, 0.0f);
    EXPECT_GE(c[0].y, 0.0f);
    EXPECT_LE(c[2].x, 2400.0f);
    EXPECT_LE(c[2].y, 1080.0f);
    Screen::SetDpi(before);
}

TEST(RecentTemplatesList, NewestFirstWithoutRepeatsAndBounded) {
    BuildingSystem::RecentTemplates recent;
    for (int i = 0; i < BuildingSystem::RecentTemplates::MaxCount + 3; ++i) recent.Add(fmt::format("t{}", i));
    recent.Add("t5");
    recent.Add("");
    ASSERT_EQ(recent.paths.size(), static_cast<std::size_t>(BuildingSystem::RecentTemplates::MaxCount));
    EXPECT_EQ(recent.paths.front(), "t5");
    EXPECT_EQ(recent.paths[1], fmt::format("t{}", BuildingSystem::RecentTemplates::MaxCount + 2));
    EXPECT_EQ(std::count(recent.paths.begin(), recent.paths.end(), "t5"), 1);
}

}  // namespace
