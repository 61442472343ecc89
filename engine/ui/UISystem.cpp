/*
 * Runs pointer input and drawing for the canvases registered with it. Once per update
 * ProcessPointers takes in the mouse and touches, lays the canvases out and passes each pointer to
 * Process, which raycasts and sends hover, press, drag, release and click events to handlers.
 * Feeding and processing are separate: SetPointer, MarkTapped and RemovePointer only record state
 * in _pointers, and Process compares it with the state it saw last to find presses and releases.
 * On the render side, CollectDrawLists builds the canvases' draw lists at most once per frame and
 * hands out those with content.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

SANDBOX_SUBSYSTEM(UISystem, 41);

namespace {

// Climbs from the object through its parents to the nearest one with an enabled component of type
// I, so a press on a button's child graphic reaches the button. Disabled handlers are passed over
// and the search goes on upwards; null when there is none.
template <class I>
GameObject* FindHandler(GameObject* go) {
    for (GameObject* o = go; o;
         o = o->GetTransform()->Parent() ? o->GetTransform()->Parent()->GetGameObject() : nullptr)
        for (Component* c : o->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c)) return o;
    return nullptr;
}

// Calls `call` on every enabled handler of the object; false when it has none.
template <class I, class F>
bool Execute(GameObject* go, F&& call) {
    if (!go) return false;
    Ref<GameObject> keep(go);
    bool any = false;
    const auto& comps = go->Components();
    for (size_t i = 0; i < comps.size() && keep; ++i) {
        Component* c = comps[i];
        if (!c->IsActiveAndEnabled()) continue;
        if (I* h = dynamic_cast<I*>(c)) {
            call(*h);
            any = true;
        }
    }
    return any;
}

}  // namespace

UISystem::UISystem(World& world) : _world(world) {
    if (RenderSystem* rs = world.Get<RenderSystem>()) rs->SetUISource(this);
    _hits.reserve(32);
}

UISystem::~UISystem() {
    // Detaches only if this system is still the source, so that one set in the meantime is kept.
    if (RenderSystem* rs = _world.Get<RenderSystem>(); rs && rs->UiSource() == this) rs->SetUISource(nullptr);
}

void UISystem::AddLoopSteps(PlayerLoopSystem& loop) {
    loop.InsertStep(LoopPhase::Update, {"UIEvents", [this] { ProcessPointers(); }}, LoopStep::Starts);
}

// The canvas keeps its own slot in _canvases, which makes a second registration do nothing and
// lets UnregisterCanvas find it without a search.
void UISystem::RegisterCanvas(Canvas* c) {
    if (c->_systemIndex >= 0) return;
    c->_systemIndex = static_cast<int>(_canvases.size());
    _canvases.push_back(c);
}

void UISystem::UnregisterCanvas(Canvas* c) {
    const int i = c->_systemIndex;
    c->_systemIndex = -1;
    if (i < 0 || i >= static_cast<int>(_canvases.size()) || _canvases[static_cast<size_t>(i)] != c) return;
    Canvas* last = _canvases.back();
    _canvases[static_cast<size_t>(i)] = last;
    last->_systemIndex = i;
    _canvases.pop_back();
}

int UISystem::DragThreshold() const {
    const EventSystem* es = EventSystem::Current(_world);
    return es ? es->pixelDragThreshold : defaultDragThreshold;
}

void UISystem::UpdateLayout() {
    for (Canvas* c : _canvases)
        if (c->IsRootCanvas()) c->UpdateLayout();
}

// Appends the canvas's hits for one screen point, topmost first. Only the part added from `first`
// on is sorted, so results already in `out` from canvases in front stay ahead.
void UISystem::RaycastCanvas(const Canvas& canvas, const glm::vec2& screen, std::vector<RaycastResult>& out) const {
    const_cast<Canvas&>(canvas).UpdateLayout();
    const Camera* cam = canvas.EventCamera();
    const size_t first = out.size();
    const bool world = canvas.IsWorldSpace();
    // Without a camera ScreenPointToLocalPoint would read the pixels as world coordinates, which
    // is wrong for a canvas in the world.
    if (world && !cam) return;
    ForEachGraphic(canvas, [&](Graphic& g, const GraphicContext& ctx, bool blocks, int depth) {
        g._depth = depth;
        if (!blocks || !g.raycastTarget) return;
        // A clip rectangle whose right edge is left of its left edge is not tested, so the graphic
        // counts as unclipped.
        if (ctx.clip.z >= ctx.clip.x &&
            (screen.x < ctx.clip.x || screen.x > ctx.clip.z || screen.y < ctx.clip.y || screen.y > ctx.clip.w))
            return;
        const RectTransform* rt = g.GetRectTransform();
        glm::vec2 local;
        if (!rt || !rt->ScreenPointToLocalPoint(screen, world ? cam : nullptr, local) || !g.HitLocal(local)) return;
        RaycastResult r;
        r.gameObject = g.GetGameObject();
        r.graphic = &g;
        r.depth = depth;
        r.sortingOrder = canvas.sortingOrder;
        r.screenPosition = screen;
        if (world) r.distance = glm::length(g.GetTransform()->Position() - cam->GetTransform()->Position());
        out.push_back(r);
    });
    // Depths are unique within a canvas, so a plain sort is exact (and needs no buffer).
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
}

// Visits the canvases from front to back and appends their hits in that order, so the first entry
// is the one the pointer acts on. Only root canvases with a GraphicRaycaster take part.
void UISystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out) {
    _sorted.assign(_canvases.begin(), _canvases.end());
    std::erase_if(_sorted, [](Canvas* c) { return !c->IsRootCanvas() || !c->GetComponent<GraphicRaycaster>(); });
    // Screen overlays lie over world canvases; then higher sorting orders first.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->IsWorldSpace() != b->IsWorldSpace()) return !a->IsWorldSpace();
        return a->sortingOrder > b->sortingOrder;
    };
    for (size_t i = 1; i < _sorted.size(); ++i)  // stable insertion sort: a few canvases, no buffer
        for (size_t k = i; k > 0 && before(_sorted[k], _sorted[k - 1]); --k) std::swap(_sorted[k], _sorted[k - 1]);
    for (Canvas* c : _sorted) RaycastCanvas(*c, e.position, out);
}

// Answers from the raycast of the pointer's last Process call; an unknown id gives false.
bool UISystem::IsPointerOverUI(int pointerId) const {
    for (const Pointer& p : _pointers)
        if (p.id == pointerId) return p.data.pointerCurrentRaycast.IsValid();
    return false;
}

void UISystem::SetPointer(int pointerId, const glm::vec2& screenPosition, bool pressed) {
    for (Pointer& p : _pointers)
        if (p.id == pointerId) {
            p.position = screenPosition;
            p.pressed = pressed;
            // A pointer fed again under the same id is alive again, so RemovePointer has to come
            // after SetPointer when both are called in one frame.
            p.removed = false;
            return;
        }
    Pointer& p = _pointers.emplace_back();
    p.id = pointerId;
    p.position = screenPosition;
    p.pressed = pressed;
    p.data.pointerId = pointerId;
    p.data.position = screenPosition;
}

bool UISystem::IsPressed(int pointerId) const {
    // wasPressed is the state Process last saw, not the one just fed. FeedFromDevices relies on
    // this to tell whether a lifted finger was ever handled as pressed.
    for (const Pointer& p : _pointers)
        if (p.id == pointerId) return p.wasPressed;
    return false;
}

void UISystem::MarkTapped(int pointerId) {
    // A pointer already seen pressed gets its release from the ordinary change of state; a tap
    // mark on top would send it a second press.
    for (Pointer& p : _pointers)
        if (p.id == pointerId && !p.wasPressed) p.tapped = true;
}

// Only marks the pointer. Process still has to send the release and the hover exit, after which
// ProcessPointers erases it.
void UISystem::RemovePointer(int pointerId) {
    for (Pointer& p : _pointers)
        if (p.id == pointerId) {
            p.pressed = false;
            p.removed = true;
        }
}

const PointerEventData* UISystem::PointerData(int pointerId) const {
    for (const Pointer& p : _pointers)
        if (p.id == pointerId) return &p.data;
    return nullptr;
}

void UISystem::UpdateHover(Pointer& p, GameObject* hit) {
    PointerEventData& d = p.data;
    GameObject* enterTarget = hit ? FindHandler<IPointerEnterHandler>(hit) : nullptr;
    GameObject* old = d.pointerEnter.Get();
    // Moving between children of the same handler changes nothing, so no exit and enter are sent.
    // On a real change the old object hears its exit before the new one its enter.
    if (old == enterTarget) return;
    if (old) Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    d.pointerEnter = enterTarget;
    if (enterTarget) Execute<IPointerEnterHandler>(enterTarget, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void UISystem::Process(Pointer& p) {
    PointerEventData& d = p.data;
    // A new pointer has no earlier position to measure from, so its first movement is zero.
    d.delta = p.fresh ? glm::vec2(0.0f) : p.position - d.position;
    d.position = p.position;
    _hits.clear();
    RaycastAll(d, _hits);
    GameObject* hit = _hits.empty() ? nullptr : _hits.front().gameObject;
    d.pointerCurrentRaycast = _hits.empty() ? RaycastResult() : _hits.front();
    // A removed pointer hovers over nothing, so its exit is sent here, before the release below.
    UpdateHover(p, p.removed ? nullptr : hit);

    // A tap that came and went within the frame is a press and a release in one go.
    const bool down = (p.pressed && !p.wasPressed) || p.tapped;
    const bool up = (!p.pressed && p.wasPressed) || p.tapped;
    p.tapped = false;
    if (down) {
        d.eligibleForClick = true;
        // Movement up to the press is not part of a drag; zeroing it keeps a drag from starting in
        // the frame of the press.
        d.delta = glm::vec2(0.0f);
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        GameObject* target = hit ? FindHandler<IPointerDownHandler>(hit) : nullptr;
        // The press goes to the nearest press handler. Where there is none, the nearest click
        // handler is remembered instead, so that an object that only listens for clicks can still
        // get one on release.
        if (target) Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        else target = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
        const float now = _world.GetClock().UnscaledTime();
        if (target && target == d.pointerPress.Get() && now - d.clickTime < 0.3f) ++d.clickCount;
        else d.clickCount = 1;
        d.clickTime = now;
        d.pointerPress = target;
        d.rawPointerPress = hit;
        d.pointerDrag = hit ? FindHandler<IDragHandler>(hit) : nullptr;
        // The threshold is on again for every press; the handler below may switch it off.
        d.useDragThreshold = true;
        if (GameObject* drag = d.pointerDrag.Get())
            Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
    if (p.pressed) {
        GameObject* drag = d.pointerDrag.Get();
        // With a threshold of 10, a press at (100, 100) becomes a drag at (106, 108), since the
        // distance is exactly 10. It is measured from the press position, so slow movement adds up
        // over frames.
        const bool moving = d.delta != glm::vec2(0.0f);
        // Drags start only on movement: past the threshold, or at once when it is off.
        if (drag && !d.dragging && moving &&
            (!d.useDragThreshold || glm::length(d.position - d.pressPosition) >= static_cast<float>(DragThreshold()))) {
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            d.dragging = true;
            // When the drag belongs to another object, such as a draggable parent around a button,
            // the pressed one is released now and loses its click. An object that takes both press
            // and drag stays eligible.
            if (GameObject* press = d.pointerPress.Get(); press && press != drag) {
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                d.eligibleForClick = false;
                d.pointerPress = nullptr;
                d.rawPointerPress = nullptr;
            }
        }
        // Also true in the frame the drag begins, so OnBeginDrag is followed at once by OnDrag.
        // The target is read again because the handlers above may have changed it.
        if (d.dragging && d.delta != glm::vec2(0.0f))
            if (GameObject* dg = d.pointerDrag.Get()) Execute<IDragHandler>(dg, [&](IDragHandler& h) { h.OnDrag(d); });
    }
    if (up) {
        if (GameObject* press = d.pointerPress.Get()) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // A click needs the nearest click handler under the release to be the object that took
            // the press: sliding off a button before letting go cancels it. OnPointerUp comes
            // first, then the click, then the end of the drag.
            GameObject* clickHandler = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
            if (d.eligibleForClick && clickHandler == press)
                Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
        if (d.dragging)
            if (GameObject* dg = d.pointerDrag.Get())
                Execute<IEndDragHandler>(dg, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        d.pointerDrag = nullptr;
        d.dragging = false;
        d.eligibleForClick = false;
    }
    // Closes the comparison for this frame; without it the same press would be sent again on the
    // next one.
    p.wasPressed = p.pressed;
    p.fresh = false;
}

void UISystem::FeedFromDevices() {
    InputSystem* input = _world.Get<InputSystem>();
    if (!input) return;
    const Mouse& mouse = input->GetMouse();
    const bool pressed = mouse.IsPressed(MouseButton::Left);
    if (!mouseIsPointer) {
        RemovePointer(MousePointerId);
        _mouseSeen = false;
    } else {
        // The mouse becomes a pointer only once it is pressed or away from (0, 0), so one that has
        // not moved yet causes no hover in that corner.
        if (!_mouseSeen && (pressed || mouse.Position() != glm::vec2(0.0f))) _mouseSeen = true;
        if (_mouseSeen) SetPointer(MousePointerId, mouse.Position(), pressed);
        if (!pressed && mouse.WasPressedThisFrame(MouseButton::Left) && mouse.WasReleasedThisFrame(MouseButton::Left))
            MarkTapped(MousePointerId);
    }
    for (const Touch& t : input->GetTouchscreen().Touches()) {
        if (t.phase == TouchPhase::None) continue;
        const bool down =
            t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
        // A finger that lifts in the frame it touched down was never seen pressed.
        const bool tapped = t.phase == TouchPhase::Ended && !IsPressed(t.touchId);
        // The order matters: SetPointer creates the pointer that MarkTapped looks for, and it
        // clears the removal mark that RemovePointer then sets.
        SetPointer(t.touchId, t.position, down);
        if (tapped) MarkTapped(t.touchId);
        if (!down) RemovePointer(t.touchId);
    }
}

void UISystem::ProcessPointers() {
    if (feedFromInputDevices) FeedFromDevices();
    // Layout comes before the raycasts, so that pointers meet the elements where they are now.
    UpdateLayout();
    for (size_t i = 0; i < _pointers.size(); ++i) Process(_pointers[i]);
    // Process has cleared wasPressed for removed pointers by now, so they go only after their
    // release was sent.
    std::erase_if(_pointers, [](const Pointer& p) { return p.removed && !p.wasPressed; });
}

void UISystem::BuildDrawLists() {
    _builtFrame = _world.GetClock().FrameCount();
    for (Canvas* c : _canvases) {
        UIDrawList& list = c->DrawList();
        // Cleared before the root check, so a canvas that has become nested keeps no geometry from
        // when it was a root.
        list.Clear();
        if (!c->IsRootCanvas()) continue;
        c->UpdateLayout();
        list.worldSpace = c->IsWorldSpace();
        list.sortOrder = c->sortingOrder;
        ForEachGraphic(*c, [&](Graphic& g, const GraphicContext& ctx, bool, int depth) {
            g._depth = depth;
            g.Populate(list, ctx);
        });
    }
}

void UISystem::CollectDrawLists(std::vector<const UIDrawList*>& out) {
    // The frame number guards the build: a second collection in the same frame reuses the lists.
    if (_builtFrame != _world.GetClock().FrameCount()) BuildDrawLists();
    for (Canvas* c : _canvases)
        if (c->IsRootCanvas() && !c->DrawList().vertices.empty()) out.push_back(&c->DrawList());
}

}  // namespace Engine
