/*
 * Follows one delayed trigger and draws its waiting time on a fill image. OnEnable tries to
 * subscribe quietly, OnStart tries again with a warning, and OnDisable takes the handlers off;
 * _subscribed records which trigger holds them and doubles as the sign that one does. A start
 * event runs Progress as a routine, while an exit event cuts it short through Break. Both ways end
 * in the idle look.
 */
#include "game/triggers/InteractionDelayIndicator.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "game/triggers/TriggerInteractionDelayed.h"

namespace Triggers {

SANDBOX_DESCRIBE(InteractionDelayIndicator) {
    t.Field("_delayedTrigger", &InteractionDelayIndicator::_delayedTrigger)
        .Field("_delayedTriggerPath", &InteractionDelayIndicator::_delayedTriggerPath)
        .Field("_enableOnInteraction", &InteractionDelayIndicator::_enableOnInteraction)
        .Field("_disableOnInteraction", &InteractionDelayIndicator::_disableOnInteraction)
        .Field("_fillImage", &InteractionDelayIndicator::_fillImage);
}

// The handlers must come off the old trigger before the reference changes, so a live indicator
// passes through OnDisable and OnEnable around the swap. An inactive one just stores the reference
// and subscribes when next enabled.
void InteractionDelayIndicator::SetTrigger(TriggerInteractionDelayed* trigger) {
    const bool live = IsActiveAndEnabled();
    if (live) OnDisable();
    _delayedTrigger = Engine::Ref<TriggerInteractionDelayed>(trigger);
    if (live) OnEnable();
}

float InteractionDelayIndicator::Fill() const { return _fillImage ? _fillImage->fillAmount : 0.0f; }

void InteractionDelayIndicator::OnEnable() { Subscribe(false); }

// A HUD made before the level's objects finds the trigger at its first frame instead.
void InteractionDelayIndicator::OnStart() {
    if (!_subscribed) Subscribe(true);
}

void InteractionDelayIndicator::Subscribe(bool warn) {
    // A reference already set wins; the path is searched only while there is none, and what it
    // finds is kept.
    if (!_delayedTrigger && !_delayedTriggerPath.empty())
        if (Engine::GameObject* go = GetWorld().Find(_delayedTriggerPath))
            _delayedTrigger = go->GetComponent<TriggerInteractionDelayed>();
    if (!_delayedTrigger) {
        if (warn)
            Engine::Log::Warning("InteractionDelayIndicator {}: no TriggerInteractionDelayed{}; it shows nothing",
                                 Name(), _delayedTriggerPath.empty() ? "" : " at '" + _delayedTriggerPath + "'");
        return;
    }
    // Once per enabling, and taken off again when disabled: an indicator switched on and off
    // must not pile up handlers on the trigger.
    _delayedTrigger->OnInteractionStart.Add(this, &InteractionDelayIndicator::ShowProgress);
    _delayedTrigger->OnTriggerExited.Add(this, &InteractionDelayIndicator::Break);
    _subscribed = _delayedTrigger;
}

void InteractionDelayIndicator::OnDisable() {
    if (!_subscribed) return;
    _subscribed->OnInteractionStart.Remove(this, &InteractionDelayIndicator::ShowProgress);
    _subscribed->OnTriggerExited.Remove(this, &InteractionDelayIndicator::Break);
    _subscribed.Reset();
    _routine = {};
}

void InteractionDelayIndicator::SetIdleLook(bool idle) {
    for (auto& go : _enableOnInteraction)
        if (go) go->SetActive(!idle);
    for (auto& go : _disableOnInteraction)
        if (go) go->SetActive(idle);
}

void InteractionDelayIndicator::SetFill(float fill) {
    if (_fillImage) _fillImage->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

void InteractionDelayIndicator::ShowProgress(float seconds) {
    SetIdleLook(false);
    SetFill(0.0f);
    // A new start replaces a routine still running, so two of them do not write the same fill.
    if (_routine) StopRoutine(_routine);
    _routine = StartRoutine(Progress(seconds));
}

Engine::Routine InteractionDelayIndicator::Progress(float seconds) {
    float timer = 0.0f;
    if (_fillImage) _fillImage->GetGameObject()->SetActive(true);
    while (timer < seconds) {
        co_await Engine::NextFrame();
        timer += GetClock().DeltaTime();
        // With a delay of 2 seconds, 0.5 seconds of frames gives a fill of 0.25; the last frame
        // may overshoot, and SetFill clamps it to 1. A delay of 0 or less skips the loop, so the
        // division does not see it.
        SetFill(timer / seconds);
    }
    // Leaves the full bar up for one more frame before the idle look hides it.
    co_await Engine::NextFrame();
    _routine = {};
    SetIdleLook(true);
}

void InteractionDelayIndicator::Break() {
    if (_routine) StopRoutine(_routine);
    _routine = {};
    SetFill(0.0f);
    SetIdleLook(true);
}

}  // namespace Triggers
