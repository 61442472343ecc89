#pragma once
// A box with a weapon inside: it shows the weapon's icon and how many uses it holds. Walked
// into (through an interaction trigger) it asks for a rewarded ad; when the ad pays, it opens
// with a three-second show, adds the uses to the inventory, puts the weapon in the player's
// hands, and then either dissolves away (no cool-down) or closes for its cool-down, which it
// publishes as a countdown.
//
// A reward is paid once: while a request for an ad is open (this box's or anyone's) another
// touch asks for nothing, a box that is opening or cooling down ignores a payment, and an ad
// closed early drops the request and leaves the box as it was. Nothing of it is stored.
//   {"type": "LootBox", "_weapon": {"template": "templates/weapons/rifle.json"}, "_count": 2,
//    "_previewHolder": {"ref": "Box/Holder"}, "Renderers": [{"ref": "Box/Body"}],
//    "_dissolveMaterial": {"asset": "materials/dissolve.json"}, "_openPlayer": {"ref": "Box/Open"},
//    "_closePlayer": {"ref": "Box/Close"}, "_countTextField": {"ref": "Box/Panel/Count"},
//    "_icon": {"ref": "Box/Panel/Icon"}, "_coolDown": 0}
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/foundation/IPublicTimer.h"
#include "game/triggers/IInteractable.h"

namespace Engine {
class FeedbackPlayer;
class Image;
class Material;
class Renderer;
class Text;
}  // namespace Engine
class AbstractWeapon;

class LootBox : public Engine::Behaviour, public Triggers::IInteractable, public IPublicTimer {
    SANDBOX_REFLECT(LootBox);

public:
    static constexpr float ShowSeconds = 3.0f;
    static constexpr float DissolveDelay = 5.0f;
    static constexpr float DissolveSeconds = 1.0f;

    // Fired after each opening, once the weapon is in hand.
    Engine::Event<> OnOpen;
    // Fired whenever the box's state changes (taken by a payment, opened, free again after
    // its cool-down, melting away), for displays of its state.
    Engine::Event<> OnAvailabilityChanged;

    void Interact() override;
    // The reward handler: opens the box (the ad has paid).
    void GetReward();
    void Setup(AbstractWeapon* weapon, Engine::GameObject* preview, int count);
    void Dissolve();

    TimeSpan Timer() const override { return _timer; }
    Engine::Event<TimeSpan>& OnTimerUpdated() override { return _onTimerUpdated; }

    bool IsAvailable() const { return _isAvailable; }
    bool IsOpening() const { return _isOpening; }
    // Opened for good: it is melting away.
    bool IsUsedUp() const { return _dissolving; }
    // Waiting for an ad that would pay this box.
    bool IsAsking() const;
    AbstractWeapon* Weapon() const;
    int Count() const { return _count; }
    int CoolDown() const { return _coolDown; }
    const std::vector<Engine::Ref<Engine::Renderer>>& Renderers() const { return _renderers; }

    void OnStart() override;
    void OnDestroy() override;

private:
    void RefreshLook();
    Engine::Routine Opening();
    Engine::Routine CoolDownRoutine();
    void ClearPreview();
    void SetAvailable(bool available);
    void CheckCount();

    Engine::Ref<AbstractWeapon> _weapon;
    Engine::Ref<Engine::GameObject> _preview;
    int _count = 1;
    Engine::Ref<Engine::Transform> _previewHolder;
    std::vector<Engine::Ref<Engine::Renderer>> _renderers;
    std::shared_ptr<Engine::Material> _dissolveMaterial;
    Engine::Ref<Engine::FeedbackPlayer> _openPlayer;
    Engine::Ref<Engine::FeedbackPlayer> _closePlayer;
    Engine::Ref<Engine::Text> _countTextField;
    Engine::Ref<Engine::Image> _icon;
    int _coolDown = 0;

    bool _isAvailable = true;
    bool _isOpening = false;
    bool _dissolving = false;
    Engine::Ref<Engine::GameObject> _visualPreview;
    TimeSpan _timer{0};
    Engine::Event<TimeSpan> _onTimerUpdated;
};
