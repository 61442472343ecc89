/*
 * Opens a card of actions for the thing under a long press, and carries out its delete, freeze and
 * copy. OnUpdate follows each touch until it has been held still long enough, OpenAt casts a ray
 * from that point, and ThingOf turns what was hit into the object the card is about. `_target`
 * ties the parts together: OpenAt sets it, the actions read it and Close clears it. `_frozen` is
 * kept apart from the card's state, so a thing stays frozen after the card closes and can be
 * released from a later one.
 */
#include "game/ui/PropActionCard.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenControl.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/Bots/BotBehaviour.h"
#include "game/Bots/BotRagdoll.h"
#include "game/Bots/BotRagdollPart.h"
#include "game/BuildingSystem/IDeletable.h"
#include "game/BuildingSystem/RecentTemplates.h"
#include "game/input/JoystickCamera.h"
#include "game/player/UserControlThirdPerson.h"
#include "game/ui/HudToast.h"
#include "game/weapons/ToolGun.h"

using namespace Engine;

SANDBOX_DESCRIBE(PropActionCard) {
    t.Field("_menu", &PropActionCard::_menu)
        .Field("_card", &PropActionCard::_card)
        .Field("_title", &PropActionCard::_title)
        .Field("_frozenMark", &PropActionCard::_frozenMark)
        .Field("_toast", &PropActionCard::_toast)
        .Field("_camera", &PropActionCard::_camera)
        .Field("_reach", &PropActionCard::_reach)
        .Field("_layerMask", &PropActionCard::_layerMask)
        .Method("Delete", &PropActionCard::DeleteTarget)
        .Method("Freeze", &PropActionCard::ToggleFreeze)
        .Method("Copy", &PropActionCard::CopyTarget)
        .Method("Close", &PropActionCard::Close);
}

namespace {
BuildingSystem::IDeletable* DeletableOn(GameObject& object) {
    for (Component* c : object.GetComponents<Component>())
        if (auto* d = dynamic_cast<BuildingSystem::IDeletable*>(c)) return d;
    return nullptr;
}

// The template the thing was made from: its own, or the nearest parent's.
std::string TemplateOf(const GameObject& object) {
    // A child without a path of its own takes the nearest ancestor's; an empty result means that
    // none up to the root has one.
    for (const Transform* t = object.GetTransform(); t; t = t->Parent()) {
        if (std::string path = t->GetGameObject()->SourceTemplatePath(); !path.empty()) return path;
    }
    return {};
}
}  // namespace

void PropActionCard::OnCreate() {
    _uiHits.reserve(16);
    if (!_menu) Log::Warning("{}: field _menu: no card to show; long presses do nothing", GetGameObject()->Name());
    if (GameObject* menu = _menu.Get()) menu->SetActive(false);
}

// The target is checked as well as the menu, so this is already false once the thing is destroyed,
// even before OnUpdate closes the card.
bool PropActionCard::IsOpen() const { return _menu && _menu->ActiveSelf() && _target; }

// Goes from the most specific owner to the most general: a bot, then the nearest deletable
// ancestor, then a rigidbody. Bots come first so that pressing a limb picks the whole bot and not
// the limb's own body.
GameObject* PropActionCard::ThingOf(GameObject* hit) {
    if (!hit) return nullptr;
    // The bot is reached through the ragdoll the part points to, so the part need not sit below
    // the bot in the hierarchy.
    if (auto* part = hit->GetComponent<Bots::BotRagdollPart>())
        if (Bots::BotRagdoll* ragdoll = part->Ragdoll())
            if (auto* bot = ragdoll->GetComponentInParent<Bots::BotBehaviour>(true)) return bot->GetGameObject();
    if (auto* bot = hit->GetComponentInParent<Bots::BotBehaviour>(true)) return bot->GetGameObject();
    for (Transform* t = hit->GetTransform(); t; t = t->Parent())
        if (DeletableOn(*t->GetGameObject())) return t->GetGameObject();
    if (auto* body = hit->GetComponentInParent<Rigidbody>(true)) return body->GetGameObject();
    return nullptr;  // the level itself
}

// Only the frontmost UI hit counts, and the nearest ancestor carrying one of the tested components
// decides. JoystickCamera is tested first, so an object that is also an OnScreenControl still lets
// the press through. UI with none of them above it counts as world too.
bool PropActionCard::LandsOnWorld(glm::vec2 screenPoint) {
    _pointer.position = screenPoint;
    _uiHits.clear();
    if (UISystem* ui = GetWorld().Get<UISystem>()) ui->RaycastAll(_pointer, _uiHits);
    if (_uiHits.empty()) return true;
    // The look pad lies over the world: a finger resting on it presses the world behind.
    for (Transform* t = _uiHits.front().gameObject ? _uiHits.front().gameObject->GetTransform() : nullptr; t;
         t = t->Parent()) {
        const GameObject* o = t->GetGameObject();
        if (o->GetComponent<JoystickCamera>()) return true;
        if (o->GetComponent<OnScreenControl>() || o->GetComponent<Button>()) return false;
    }
    return true;
}

bool PropActionCard::CarryRunning() const {
    const ToolGun* gun = GetWorld().FindObjectOfType<ToolGun>();
    return gun && gun->LinkedBody();
}

void PropActionCard::OnUpdate() {
    InputSystem* input = GetWorld().Get<InputSystem>();
    if (!input || !_menu) return;
    const double now = input->GetTime();
    const float dpi = Screen::Dpi();
    // The allowed movement is a physical distance: at 254 dots per inch each millimetre is 10
    // pixels. SlopPixels is the least allowed, and the whole allowance when the screen's density
    // is unknown.
    const float slop = dpi > 0.0f ? std::max(SlopPixels, SlopMm / 25.4f * dpi) : SlopPixels;
    for (const Touch& touch : input->GetTouchscreen().Touches()) {
        if (touch.slot < 0 || touch.slot >= static_cast<int>(_presses.size())) continue;
        Press& press = _presses[static_cast<std::size_t>(touch.slot)];
        // Slots are reused, so a different start time marks a new press. Whether it may open the
        // card is settled here once, from where it began: a touch that starts on a button, or
        // while the card is open, stays ruled out until the finger is lifted.
        if (press.start != touch.startTime)
            press = {touch.startTime, !IsOpen() && LandsOnWorld(touch.startPosition), false};
        if (!touch.IsInProgress() || press.done || !press.eligible) continue;
        if (glm::distance(touch.position, touch.startPosition) > slop) {
            press.eligible = false;  // a drag, however it ends
            continue;
        }
        if (now - touch.startTime < LongPressSeconds) continue;
        // Marked before trying, so a hold that finds nothing or comes during a carry is not tried
        // again every frame.
        press.done = true;
        if (!IsOpen() && !CarryRunning()) OpenAt(touch.position);
    }
    if (_menu->ActiveSelf() && !_target) Close();  // its thing went while the card was open
    // The HUD may grow the card after it opened (a dense screen): it is kept on the screen.
    if (IsOpen()) Place(_openedAt);
}

// Returns false, with the card and its target unchanged, when there is no menu or camera or when
// the ray finds nothing to act on.
bool PropActionCard::OpenAt(glm::vec2 screenPoint) {
    if (!_menu) return false;
    if (!_camera) _camera = Camera::Main(GetWorld());
    if (!_camera) return false;
    const Ray ray = _camera->ScreenPointToRay(screenPoint);
    std::array<RaycastHit, 16> hits{};
    const int count =
        Physics(GetWorld())
            .RaycastNonAlloc(ray.origin, ray.direction, hits, _reach, _layerMask, QueryTriggerInteraction::Ignore);
    // The loop below takes the first acceptable hit, so the nearest must come first.
    std::sort(hits.begin(), hits.begin() + count,
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // The player's own body is never the thing pressed: the camera looks past it.
    const UserControlThirdPerson* player = UserControlThirdPerson::Player(GetWorld());
    // Comparing roots rules out every collider in the player's hierarchy. Without a player this is
    // null and no collider is passed over.
    const Transform* playerRoot = player ? player->GetTransform()->Root() : nullptr;
    const RaycastHit* hit = nullptr;
    for (int i = 0; i < count && !hit; ++i) {
        const RaycastHit& h = hits[static_cast<std::size_t>(i)];
        if (!h.collider || h.collider->GetTransform()->Root() != playerRoot) hit = &h;
    }
    if (!hit) return false;
    GameObject* shape = hit->collider ? hit->collider->GetGameObject() : nullptr;
    // Starting from the rigidbody makes any shape of a compound body stand for the whole; a
    // collider without a body is resolved from its own object.
    GameObject* thing = ThingOf(hit->rigidbody ? hit->rigidbody->GetGameObject() : shape);
    if (!thing && shape) thing = ThingOf(shape);
    if (!thing) return false;
    // Must be set before Refresh, which takes the title and the frozen mark from it.
    _target = thing;
    _menu->SetActive(true);
    _openedAt = screenPoint;
    Place(screenPoint);
    Refresh();
    return true;
}

// Works in canvas units: the screen point is divided by the canvas scale, and the card's size
// includes its own local scale.
void PropActionCard::Place(glm::vec2 screenPoint) {
    RectTransform* card = _card.Get();
    const auto* canvas = GetComponentInParent<Canvas>();
    if (!card || !canvas) return;
    const float scale = canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    const auto* root = canvas->GetComponent<RectTransform>();
    const glm::vec2 area = root ? root->size() : Screen::size() / scale;
    const glm::vec3 grown = card->GetTransform()->LocalScale();
    const glm::vec2 size = card->size() * glm::vec2(grown.x, grown.y);
    constexpr float Gap = 40.0f;
    constexpr float Margin = 24.0f;
    // Beside the finger, up and to the right unless the screen's edge is nearer than the card.
    const glm::vec2 at = screenPoint / scale;
    glm::vec2 corner = at + glm::vec2(Gap);
    // On a canvas 1920 wide, a card of 400 pressed at 1500 would end at 1940, past the limit of
    // 1896, so it goes to the left and starts at 1060. Height is decided separately in the same
    // way.
    if (corner.x + size.x > area.x - Margin) corner.x = at.x - Gap - size.x;
    if (corner.y + size.y > area.y - Margin) corner.y = at.y - Gap - size.y;
    // For a card larger than the canvas the upper bound would fall below the margin; the inner max
    // keeps the bounds in order and holds the card at the margin.
    corner = glm::clamp(corner, glm::vec2(Margin), glm::max(glm::vec2(Margin), area - size - Margin));
    // With anchors and pivot at zero, the anchored position is the card's own corner measured from
    // the canvas's corner.
    card->anchorMin = card->anchorMax = glm::vec2(0.0f);
    card->pivot = glm::vec2(0.0f);
    card->SetAnchoredPosition(corner);
}

void PropActionCard::Refresh() {
    if (Text* title = _title.Get()) title->SetText(_target ? _target->Name() : std::string());
    if (GameObject* mark = _frozenMark.Get()) mark->SetActive(IsFrozen(_target.Get()));
}

void PropActionCard::Close() {
    _target = nullptr;
    if (GameObject* menu = _menu.Get()) menu->SetActive(false);
}

void PropActionCard::Say(const std::string& text) {
    if (HudToast* toast = _toast.Get()) toast->Show(text);
    Log::Info("{}", text);
}

void PropActionCard::DeleteTarget() {
    GameObject* target = _target.Get();
    if (!target) return Close();
    std::erase_if(_frozen, [&](const Frozen& f) { return f.object.Get() == target; });
    // Its own deletion first, so building's history can bring it back.
    BuildingSystem::IDeletable* deletable = DeletableOn(*target);
    // The thing may be a bot or a body whose IDeletable sits on a child, so the children are
    // searched until one is found. A thing with none at all is destroyed directly.
    if (!deletable)
        for (Transform* child : target->GetComponentsInChildren<Transform>(true))
            if ((deletable = DeletableOn(*child->GetGameObject()))) break;
    if (deletable) deletable->Delete();
    else Destroy(target);
    Close();
}

bool PropActionCard::IsFrozen(const GameObject* object) const {
    return object &&
           std::any_of(_frozen.begin(), _frozen.end(), [&](const Frozen& f) { return f.object.Get() == object; });
}

// The presence of a record in `_frozen` is what makes a thing frozen: the first call adds one, the
// next restores from it and removes it.
void PropActionCard::ToggleFreeze() {
    GameObject* target = _target.Get();
    if (!target) return Close();
    const auto found =
        std::find_if(_frozen.begin(), _frozen.end(), [&](const Frozen& f) { return f.object.Get() == target; });
    if (found != _frozen.end()) {
        // Each body gets back the flag it had before, so one that was kinematic to begin with
        // stays so.
        for (auto& [body, wasKinematic] : found->bodies)
            if (Rigidbody* b = body.Get()) b->SetIsKinematic(wasKinematic);
        for (auto& paused : found->paused)
            if (Behaviour* b = paused.Get()) b->SetEnabled(true);
        _frozen.erase(found);
    } else {
        Frozen frozen{Ref<GameObject>(target), {}, {}};
        for (Rigidbody* body : target->GetComponentsInChildren<Rigidbody>(true)) {
            frozen.bodies.emplace_back(Ref<Rigidbody>(body), body->IsKinematic());
            body->SetVelocity(glm::vec3(0.0f));
            body->SetIsKinematic(true);
        }
        // A frozen bot stops thinking too, or it would walk its kinematic body on.
        if (auto* bot = target->GetComponent<Bots::BotBehaviour>(); bot && bot->Enabled()) {
            // Only a bot that was enabled is recorded, so releasing it does not switch on one that
            // was already off.
            bot->SetEnabled(false);
            frozen.paused.emplace_back(Ref<Behaviour>(bot));
        }
        _frozen.push_back(std::move(frozen));
    }
    // Things destroyed by other means leave records with dead references, which are cleared out
    // here.
    std::erase_if(_frozen, [](const Frozen& f) { return !f.object; });
    Refresh();
}

// Copies no object: it adds the thing's template path to the recent templates. A thing without a
// path only gets a message, and the card closes either way.
void PropActionCard::CopyTarget() {
    GameObject* target = _target.Get();
    if (!target) return Close();
    const std::string path = TemplateOf(*target);
    const std::string values[] = {target->Name()};
    if (path.empty()) {
        Say(Localization::Localize("hud_card_copy_none", values));
    } else {
        BuildingSystem::RecentTemplates::Of(GetWorld()).Add(path);
        Say(Localization::Localize("hud_card_copied", values));
    }
    Close();
}
