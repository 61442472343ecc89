// Hit testing order, pointer events, clicks and the drag threshold.
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "ui/UITestSupport.h"

using namespace Engine;

namespace {

// Shared by every Probe, so the order of events across objects is kept. Being global it outlives a
// test, which is why SetUp clears it.
std::vector<std::string> g_events;

// Records each pointer and drag callback as the object's name plus the event, such as "Pad.down",
// so a test can compare whole sequences.
class Probe : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IInitializePotentialDragHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
public:
    bool thresholdOff = false;
    void OnPointerDown(PointerEventData&) override { Log("down"); }
    void OnPointerUp(PointerEventData&) override { Log("up"); }
    void OnPointerClick(PointerEventData&) override { Log("click"); }
    // Writes no log entry, so the expected sequences do not list it. The flag is set on the event
    // data of the current press, which lets a test change thresholdOff between presses.
    void OnInitializePotentialDrag(PointerEventData& e) override {
        if (thresholdOff) e.useDragThreshold = false;
    }
    void OnBeginDrag(PointerEventData&) override { Log("begin"); }
    void OnDrag(PointerEventData&) override { Log("drag"); }
    void OnEndDrag(PointerEventData&) override { Log("end"); }

private:
    void Log(const char* e) { g_events.push_back(Name() + "." + e); }
};

class UIEvents : public Testing::UIWorld {
protected:
    void SetUp() override {
        UIWorld::SetUp();
        g_events.clear();
    }
    // Asks the event system directly with its own event data, so no pointer is pressed or moved.
    // The order of the hits is kept, topmost first.
    std::vector<GameObject*> HitsAt(glm::vec2 p) {
        PointerEventData data(EventSystem::Current(GetWorld()));
        data.position = p;
        std::vector<RaycastResult> hits;
        _ui->RaycastAll(data, hits);
        std::vector<GameObject*> out;
        for (auto& h : hits) out.push_back(h.gameObject);
        return out;
    }
};

TEST_F(UIEvents, HitTestListsElementsTopFirstAndSkipsNonTargets) {
    Image* back = Element("Back", {0, 0}, {400, 400});
    Image* front = Element("Front", {100, 0}, {200, 200});
    Image* child = Element("Child", {0, 0}, {50, 50}, front->GetTransform());
    Image* decor = Element("Decor", {0, 0}, {400, 400});
    decor->raycastTarget = false;
    const glm::vec2 c = Centre();
    // Measured from the centre, Back covers x -200 to 200, Front 0 to 200 and Child 75 to 125, so
    // x = 100 meets all three. Decor covers the same area as Back and comes later, but is not a
    // raycast target and must not appear.
    EXPECT_EQ(HitsAt(c + glm::vec2(100, 0)),
              (std::vector<GameObject*>{child->GetGameObject(), front->GetGameObject(), back->GetGameObject()}));
    EXPECT_EQ(HitsAt(c + glm::vec2(-150, 0)), (std::vector<GameObject*>{back->GetGameObject()}));
    EXPECT_TRUE(HitsAt(c + glm::vec2(300, 0)).empty());
    // A group that does not block hits takes its whole subtree out.
    front->GetGameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // Child goes too, although the CanvasGroup sits on its parent Front.
    EXPECT_EQ(HitsAt(c + glm::vec2(100, 0)), (std::vector<GameObject*>{back->GetGameObject()}));
    // An inactive element takes no hits either.
    back->GetGameObject()->SetActive(false);
    EXPECT_TRUE(HitsAt(c).empty());
}

TEST_F(UIEvents, HigherSortingOrderCanvasIsHitFirst) {
    Image* low = Element("Low", {0, 0}, {100, 100});
    GameObject* go = GetWorld().CreateObject("Top Canvas");
    go->AddComponent<Canvas>()->sortingOrder = 5;
    go->AddComponent<GraphicRaycaster>();
    Image* high = Element("High", {0, 0}, {100, 100}, go->GetTransform());
    // Both images cover the centre at the same size, so the canvas's sorting order of 5 is what
    // puts High ahead.
    EXPECT_EQ(HitsAt(Centre()), (std::vector<GameObject*>{high->GetGameObject(), low->GetGameObject()}));
}

TEST_F(UIEvents, PressAndReleaseInPlaceClicks) {
    Probe* p = Element<Image>("Pad", {0, 0}, {200, 200})->GetGameObject()->AddComponent<Probe>();
    (void)p;
    Pointer(Centre(), true);
    Pointer(Centre(), false);
    // The click is sent after the up event, so a handler for up runs before the click is known.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Pad.down", "Pad.up", "Pad.click"}));
    // Released outside: no click.
    g_events.clear();
    Pointer(Centre(), true);
    // 500 px to the side is well outside the pad, which reaches only 100 px from the centre.
    Pointer(Centre() + glm::vec2(500, 0), false);
    EXPECT_EQ(g_events.front(), "Pad.down");
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Pad.click"), 0);
}

TEST_F(UIEvents, DragStartsOnlyPastTheThresholdUnlessSwitchedOff) {
    Probe* p = Element<Image>("Pad", {0, 0}, {400, 400})->GetGameObject()->AddComponent<Probe>();
    const glm::vec2 c = Centre();
    Pointer(c, true);
    Pointer(c + glm::vec2(5, 0), true);  // below the 10 px threshold
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Pad.begin"), 0);
    Pointer(c + glm::vec2(15, 0), true);
    Pointer(c + glm::vec2(20, 0), true);
    Pointer(c + glm::vec2(20, 0), false);
    // The move to 15 px passes the threshold and gives both begin and the first drag; the move to
    // 20 px gives the second. The click still arrives after a drag because the same object took
    // the press and the drag, and the end event comes last.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Pad.down", "Pad.begin", "Pad.drag", "Pad.drag", "Pad.up",
                                                  "Pad.click", "Pad.end"}));

    g_events.clear();
    p->thresholdOff = true;
    Pointer(c, true);
    // With the threshold off, 2 px is enough to begin the drag.
    Pointer(c + glm::vec2(2, 0), true);
    Pointer(c + glm::vec2(2, 0), true);  // resting: no drag event
    Pointer(c + glm::vec2(2, 0), false);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"Pad.down", "Pad.begin", "Pad.drag", "Pad.up", "Pad.click", "Pad.end"}));
}

// The button lies on top and gets the press, but the drag handler is its parent. Once the drag
// begins, the press is withdrawn from the button, which lets a draggable area hold buttons without
// setting them off.
TEST_F(UIEvents, DragOnParentTakesThePressAwayFromTheButton) {
    Probe* pad = Element<Image>("Pad", {0, 0}, {400, 400})->GetGameObject()->AddComponent<Probe>();
    (void)pad;
    Button* button =
        Element<Image>("Button", {0, 0}, {100, 100}, pad->GetTransform())->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick.Add([&] { ++clicks; });
    Pointer(Centre(), true);
    // 30 px is past the threshold yet still over the button, which reaches 50 px from the centre,
    // so the missing click comes from the drag and not from releasing outside.
    Pointer(Centre() + glm::vec2(30, 0), true);
    Pointer(Centre() + glm::vec2(30, 0), false);
    EXPECT_EQ(clicks, 0);
    // A press without movement still clicks, so the earlier drag left nothing behind that blocks
    // the button.
    Pointer(Centre(), true);
    Pointer(Centre(), false);
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    Pointer(Centre(), true);
    Pointer(Centre(), false);
    EXPECT_EQ(clicks, 1);
}

// Pointer 2 is released while pointer 1 is still held; each must keep its own press, so only Right
// clicks at first.
TEST_F(UIEvents, TouchesAreSeparatePointers) {
    Button* left = Element<Image>("Left", {-400, 0}, {200, 200})->GetGameObject()->AddComponent<Button>();
    Button* right = Element<Image>("Right", {400, 0}, {200, 200})->GetGameObject()->AddComponent<Button>();
    int l = 0, r = 0;
    left->OnClick.Add([&] { ++l; });
    right->OnClick.Add([&] { ++r; });
    _ui->SetPointer(1, Centre() + glm::vec2(-400, 0), true);
    _ui->SetPointer(2, Centre() + glm::vec2(400, 0), true);
    Step();
    _ui->SetPointer(2, Centre() + glm::vec2(400, 0), false);
    Step();
    EXPECT_EQ(r, 1);
    EXPECT_EQ(l, 0);
    _ui->SetPointer(1, Centre() + glm::vec2(-400, 0), false);
    // The pointer is removed before the Step that handles its release, as when a finger lifts, and
    // the click must not be lost with it.
    _ui->RemovePointer(1);
    Step();
    EXPECT_EQ(l, 1);
}

TEST_F(UIEvents, TouchesAndTheMouseFromTheInputDevicesReachTheUI) {
    auto* input = _world->Get<InputSystem>();
    ASSERT_NE(input, nullptr);
    Button* button = Element<Image>("Jump", {0, 0}, {200, 200})->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick.Add([&] { ++clicks; });
    input->GetTouchscreen().QueueTouch(7, TouchPhase::Began, Centre());
    Step();
    // The touch id doubles as the pointer id in the UI.
    EXPECT_TRUE(_ui->IsPointerOverUI(7));
    input->GetTouchscreen().QueueTouch(7, TouchPhase::Ended, Centre());
    Step(2);
    EXPECT_EQ(clicks, 1);
    input->GetMouse().MoveTo(Centre() + glm::vec2(20, 20));
    input->GetMouse().Press(MouseButton::Left);
    Step();
    input->GetMouse().Release(MouseButton::Left);
    Step();
    EXPECT_EQ(clicks, 2);
}

// A slow frame (a phone at 15 fps) can take a whole quick tap: down and up before the UI looks.
TEST_F(UIEvents, ATapPressedAndReleasedWithinOneFrameStillClicks) {
    auto* input = _world->Get<InputSystem>();
    Button* button = Element<Image>("Jump", {0, 0}, {200, 200})->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick.Add([&] { ++clicks; });
    input->GetTouchscreen().QueueTouch(3, TouchPhase::Began, Centre());
    input->GetTouchscreen().QueueTouch(3, TouchPhase::Ended, Centre());
    // Both phases are queued before this single Step. Looking only at the final state would show
    // no press at all, so the UI has to see the press and the release in turn.
    Step();
    EXPECT_EQ(clicks, 1) << "touch";
    input->GetMouse().MoveTo(Centre());
    // Gives the mouse a frame at its new position before the press and release share the next one.
    Step();
    input->GetMouse().Press(MouseButton::Left);
    input->GetMouse().Release(MouseButton::Left);
    Step();
    EXPECT_EQ(clicks, 2) << "mouse";
    // The same quick tap far outside the button, which reaches 100 px from the centre, must not
    // click it.
    input->GetTouchscreen().QueueTouch(4, TouchPhase::Began, Centre() + glm::vec2(900, 900));
    input->GetTouchscreen().QueueTouch(4, TouchPhase::Ended, Centre() + glm::vec2(900, 900));
    Step(2);
    EXPECT_EQ(clicks, 2) << "a tap beside the button";
}

// The track is 400 px wide and the range is 2 to 10, so the value is 2 + 8 * (distance from the
// left end / 400). At the centre that is 2 + 8 * 0.5 = 6, and 100 px further right 2 + 8 * 0.75 =
// 8.
TEST_F(UIEvents, SliderFollowsPressAndDragWithinItsRange) {
    Image* track = Element("Range", {0, 0}, {400, 40});
    auto* slider = track->GetGameObject()->AddComponent<Slider>();
    slider->minValue = 2.0f;
    slider->maxValue = 10.0f;
    Image* fill = Element("Fill", {0, 0}, {0, 0}, track->GetTransform());
    slider->fillRect = fill->GetRectTransform();
    std::vector<float> seen;
    slider->OnValueChanged.Add([&](float v) { seen.push_back(v); });
    Pointer(Centre(), true);  // the middle: 6
    EXPECT_NEAR(slider->GetValue(), 6.0f, 1e-3f);
    Pointer(Centre() + glm::vec2(100, 0), true);  // three quarters: 8, at once (no threshold)
    EXPECT_NEAR(slider->GetValue(), 8.0f, 1e-3f);
    Pointer(Centre() + glm::vec2(900, 0), true);  // past the end: clamped
    Pointer(Centre() + glm::vec2(900, 0), false);
    EXPECT_FLOAT_EQ(slider->GetValue(), 10.0f);
    // One notification each for 6, 8 and 10; the release at the same spot changes nothing and adds
    // none.
    EXPECT_EQ(seen.size(), 3u);
    // The fill follows through its anchor, as a fraction of the range: 1 at the maximum.
    EXPECT_FLOAT_EQ(fill->GetRectTransform()->anchorMax.x, 1.0f);
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 3.0f);
    // NaN is ignored and the last good value stays.
    slider->SetValueWithoutNotify(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->GetValue(), 3.0f);
}

TEST_F(UIEvents, MaskedChildrenAreHitOnlyInsideTheMask) {
    Image* panel = Element("Panel", {0, 0}, {200, 200});
    panel->GetGameObject()->AddComponent<RectMask2D>();
    Image* wide = Element("Wide", {0, 0}, {800, 100}, panel->GetTransform());
    EXPECT_EQ(HitsAt(Centre()).front(), wide->GetGameObject());
    // Wide reaches 400 px from the centre but the mask only 100, so 300 px is over Wide's own
    // rectangle and still hits nothing.
    EXPECT_TRUE(HitsAt(Centre() + glm::vec2(300, 0)).empty());
}

}  // namespace
