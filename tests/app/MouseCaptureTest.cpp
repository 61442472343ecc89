// The desktop mouse between the camera and the pointer: freed by Escape, taken back by a click
// on the world but not by one on the UI, held free by dialogs and ads, and never turning the
// camera while it is free.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/MouseCapture.h"
#include "engine/core/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class MouseCaptureTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        _input = _world->Get<InputSystem>();
        _ui = _world->Get<UISystem>();
        GameObject* root = GetWorld().CreateObject("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        GameObject* go = GetWorld().CreateObject("Button", root->GetTransform());
        go->AddComponent<RectTransform>()->sizeDelta = {200, 100};
        go->AddComponent<Image>();
        go->AddComponent<Button>()->OnClick.Add([this] { ++_clicks; });
        _capture = std::make_unique<Sandbox::MouseCapture>(_input, _ui);
        // The camera asks for the mouse, as it does every frame in the game.
        Cursor::SetLockState(CursorLockMode::Locked);
    }
    void TearDown() override {
        Cursor::SetLockState(CursorLockMode::None);
        _capture.reset();
        TestWorld::TearDown();
    }
    // One frame with these input commands; whether the window holds the mouse afterwards.
    bool Frame(std::initializer_list<const char*> commands = {}) {
        for (const char* c : commands) EXPECT_TRUE(_input->ApplyCommand(c)) << c;
        Step();
        return _capture->AfterFrame();
    }
    bool ClickAt(const char* position) {
        Frame({position});
        Frame({"down <Mouse>/leftButton"});
        return Frame({"up <Mouse>/leftButton"});
    }
    int MotionLeft() const {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = 7;
        e.motion.yrel = -3;
        _capture->Filter(e);
        return e.motion.xrel + e.motion.yrel;
    }

    static constexpr const char* OnButton = "set <Mouse>/position 640 360";
    static constexpr const char* OnWorld = "set <Mouse>/position 100 100";

    InputSystem* _input = nullptr;
    UISystem* _ui = nullptr;
    std::unique_ptr<Sandbox::MouseCapture> _capture;
    int _clicks = 0;
};

}  // namespace

TEST_F(MouseCaptureTest, EscapeFreesTheMouseForTheUiAndAClickOnTheWorldTakesItBack) {
    EXPECT_TRUE(Frame());
    EXPECT_EQ(MotionLeft(), 4) << "a locked mouse turns the camera";
    EXPECT_TRUE(ClickAt(OnButton));
    EXPECT_EQ(_clicks, 0) << "the hidden cursor is no pointer";

    EXPECT_FALSE(Frame({"down <Keyboard>/escape"}));
    Frame({"up <Keyboard>/escape"});
    EXPECT_EQ(MotionLeft(), 0) << "reaching for a button leaves the view alone";
    EXPECT_FALSE(ClickAt(OnButton)) << "a click on the UI keeps the mouse free";
    EXPECT_EQ(_clicks, 1);
    EXPECT_TRUE(ClickAt(OnWorld)) << "a click on the world gives it back to the camera";
    EXPECT_EQ(_clicks, 1);
}

TEST_F(MouseCaptureTest, UiHoldingTheCursorKeepsItFreeUntilItGoes) {
    EXPECT_TRUE(Frame());
    Cursor::HoldFree();
    EXPECT_FALSE(Frame()) << "a dialog came up while the camera had the mouse";
    EXPECT_FALSE(ClickAt(OnWorld)) << "still held";
    EXPECT_FALSE(ClickAt(OnButton));
    EXPECT_EQ(_clicks, 1);
    Cursor::ReleaseFree();
    EXPECT_TRUE(Frame()) << "the camera has it back once the dialog is gone";

    // A level whose camera never asks for the mouse keeps it a pointer, motion and all.
    Cursor::SetLockState(CursorLockMode::None);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(MotionLeft(), 4);
}

TEST_F(MouseCaptureTest, TheGameGoingOnAfterAMenuGivesTheCameraTheMouseBack) {
    EXPECT_FALSE(Frame({"down <Keyboard>/escape"}));
    Frame({"up <Keyboard>/escape"});
    EXPECT_FALSE(Frame()) << "Escape left it free";
    _capture->TakeBack();
    EXPECT_TRUE(Frame()) << "no click on the world needed after the pause menu closed";
}
