#pragma once
// A long press on a prop or a bot opens a small card of actions for it. The finger must stay
// within a few millimetres of where it landed for LongPressSeconds, on the world or on the look
// pad (a finger on a button or the stick is theirs); the tool gun's fingers are left alone while
// it carries. The card offers Delete (the thing's own deletion when it has one, so building's
// undo sees it), Freeze (every body of the thing kinematic, a bot's mind paused; again to let
// go) and Copy (its template first in the recent list). A tap beside the card closes it.
//   {"type": "PropActionCard", "_menu": {"ref": "ActionCard/Menu"}, "_card": {"ref": "ActionCard/Menu/Card"},
//    "_title": {"ref": ".../Title"}, "_frozenMark": {"ref": ".../Freeze/On"}, "_toast": {"ref": "Toast"}}
#include <array>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/ControlLayout.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {
class Camera;
class Rigidbody;
class RectTransform;
class Text;
}  // namespace Engine
class HudToast;

class PropActionCard : public Engine::Behaviour {
    SANDBOX_REFLECT(PropActionCard);

public:
    static constexpr double LongPressSeconds = 0.5;
    // How far a long-pressing finger may wander, millimetres (pixels when the density is unknown: SlopPixels).
    static constexpr float SlopMm = 2.5f;
    static constexpr float SlopPixels = 12.0f;

    bool IsOpen() const;
    Engine::GameObject* Target() const { return _target.Get(); }
    // The long press's end at a screen point (pixels, y up): opens the card when a prop or a bot
    // is under it.
    bool OpenAt(glm::vec2 screenPoint);
    void Close();
    // The card's buttons.
    void DeleteTarget();
    void ToggleFreeze();
    void CopyTarget();
    bool IsFrozen(const Engine::GameObject* object) const;

    void OnCreate() override;
    void OnUpdate() override;

private:
    struct Press {
        double start = -1.0;  // the finger's landing time, which tells one finger in a slot from the next
        bool eligible = false;
        bool done = false;
    };
    struct Frozen {
        Engine::Ref<Engine::GameObject> object;
        std::vector<std::pair<Engine::Ref<Engine::Rigidbody>, bool>> bodies;  // and whether each was kinematic
        std::vector<Engine::Ref<Engine::Behaviour>> paused;
    };
    // The thing a hit shape belongs to: a bot's root, a deletable thing, or a body's own object.
    static Engine::GameObject* ThingOf(Engine::GameObject* hit);
    bool LandsOnWorld(glm::vec2 screenPoint);
    bool CarryRunning() const;
    void Place(glm::vec2 screenPoint);
    void Say(const std::string& text);
    void Refresh();

    Engine::Ref<Engine::GameObject> _menu;
    Engine::Ref<Engine::RectTransform> _card;
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<Engine::GameObject> _frozenMark;
    Engine::Ref<HudToast> _toast;
    Engine::Ref<Engine::Camera> _camera;
    float _reach = 50.0f;
    Engine::LayerMask _layerMask = Engine::LayerMask::Everything();

    Engine::Ref<Engine::GameObject> _target;
    glm::vec2 _openedAt{0.0f};
    std::array<Press, Engine::TouchControl::MaxTouches> _presses{};
    std::vector<Frozen> _frozen;
    std::vector<Engine::RaycastResult> _uiHits;
    Engine::PointerEventData _pointer;
};
