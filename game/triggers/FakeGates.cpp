/*
 * Counts the objects reported by an ITriggerObjectEvent and removes each after a dissolve.
 * OnCreate finds that interface on the trigger by dynamic_cast and subscribes Take, which advances
 * the counter, refreshes the text, raises the target events and starts a separate Dissolve routine
 * per object, so several can fade at once. _subscribed remembers the component actually listened
 * to, so OnDestroy unsubscribes from that one even if the public trigger was changed since.
 */
#include "game/triggers/FakeGates.h"

#include <string>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/foundation/TimersHelper.h"
#include "game/triggers/ITriggerObjectEvent.h"

namespace Triggers {

SANDBOX_DESCRIBE(FakeGates) {
    t.Field("Trigger", &FakeGates::trigger)
        .Field("_targetCount", &FakeGates::_targetCount)
        .Field("_textField", &FakeGates::_textField)
        .Field("_onTargetReached", &FakeGates::_onTargetReached);
}

void FakeGates::OnCreate() {
    if (_targetCount < 1) {
        Engine::Log::Warning("FakeGates {}: _targetCount {} must be at least 1; using 1", Name(), _targetCount);
        _targetCount = 1;
    }
    auto* source = dynamic_cast<ITriggerObjectEvent*>(trigger.Get());
    if (!source) {
        Engine::Log::Warning("FakeGates {}: Trigger is {}; the gate takes nothing", Name(),
                             trigger ? "not an object trigger" : "unset");
        return;
    }
    source->OnTriggered().Add(this, &FakeGates::Take);
    _subscribed = trigger;
    ShowCount();
}

void FakeGates::OnDestroy() {
    if (auto* source = dynamic_cast<ITriggerObjectEvent*>(_subscribed.Get()))
        source->OnTriggered().Remove(this, &FakeGates::Take);
}

void FakeGates::Take(Engine::GameObject* go) {
    if (!go) return;
    Engine::Log::Info("{} triggered", go->Name());
    // With a target of 3, successive objects make the text read 1/3, 2/3 and then 0/3.
    const bool reached = _counter + 1 >= _targetCount;
    _counter = reached ? 0 : _counter + 1;
    ShowCount();
    // The counter is already back at 0 here, so handlers that read Counter() see 0.
    if (reached) {
        OnTargetReached.Invoke();
        _onTargetReached.Invoke();
    }
    StartRoutine(Dissolve(Engine::Ref<Engine::GameObject>(go)));
}

void FakeGates::ShowCount() {
    if (_textField) _textField->SetText(std::to_string(_counter) + "/" + std::to_string(_targetCount));
}

Engine::Routine FakeGates::Dissolve(Engine::Ref<Engine::GameObject> go) {
    if (auto* renderer = go->GetComponentInChildren<Engine::Renderer>()) {
        // Replace is called by name through reflection, and must run before Materials() is read so
        // that the tweens act on the new materials.
        for (Engine::Component* c : go->GetComponents<Engine::Component>())
            if (c->TypeName() == "ReplaceMaterials") c->CallMethod("Replace");
        auto* tweens = GetWorld().Get<Engine::Tweens>();
        for (const auto& material : renderer->Materials())
            if (tweens) tweens->MaterialFloat(renderer, material, "_Dissolve", 1.0f, DissolveSeconds);
    }
    co_await TimersHelper::Wait1;
    // Tested again because something else may have destroyed the object during the wait.
    if (go) Engine::Destroy(go.Get());
}

}  // namespace Triggers
