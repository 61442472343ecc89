/*
 * Keeps one controller per world and shares one settings object between it, the renderer and the
 * static calls. OnCreate claims the world's slot and settles which settings are used, OnStart
 * records the threshold that resets return to, and OnDestroy gives up the slot. Gameplay then
 * changes the threshold at once or eases it back through Tweens.
 */
#include "game/effects/PPController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/PostProcessSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tweens.h"

namespace Effects {
namespace {
// One per world. OnDestroy clears the controller but leaves the settings, so Settings can still
// return them afterwards.
struct Current {
    Engine::Ref<PPController> controller;
    std::shared_ptr<Engine::PostProcessSettings> settings;
};
}  // namespace

SANDBOX_DESCRIBE(PPController) {
    t.Field("_postProcessorSettings", &PPController::_postProcessorSettings)
        .Method("SetBloomEnabled", &PPController::SetBloomEnabled);
}

PPController* PPController::Instance(Engine::World& world) { return world.Local<Current>().controller.Get(); }

std::shared_ptr<Engine::PostProcessSettings> PPController::Settings(Engine::World& world) {
    return world.Local<Current>().settings;
}

void PPController::OnCreate() {
    Current& current = GetWorld().Local<Current>();
    // A latecomer leaves before _isInstance is set, so its OnStart and OnDestroy touch neither the
    // settings nor the slot.
    if (current.controller) {
        Engine::Destroy(GetGameObject());
        return;
    }
    current.controller = this;
    _isInstance = true;
    Engine::RenderSystem* render = GetWorld().Get<Engine::RenderSystem>();
    // Order of choice: settings from content, then the renderer's present ones, then a new default
    // set.
    if (!_postProcessorSettings) _postProcessorSettings = render ? render->postProcess : nullptr;
    if (!_postProcessorSettings) _postProcessorSettings = std::make_shared<Engine::PostProcessSettings>();
    // Drawn from this object from now on, so what gameplay changes is what the screen shows.
    if (render) render->postProcess = _postProcessorSettings;
    current.settings = _postProcessorSettings;
    // Until the first frame remembers the level's value, a reset goes back to what there is now.
    _authoredSoftThreshold = _postProcessorSettings->bloomSoftThreshold;
}

void PPController::OnStart() {
    if (_isInstance) _authoredSoftThreshold = _postProcessorSettings->bloomSoftThreshold;
}

void PPController::OnDestroy() {
    if (!_isInstance) return;
    Current& current = GetWorld().Local<Current>();
    current.controller = nullptr;
    // The settings stay with the renderer; nobody eases them any more.
    if (Engine::Tweens* tweens = GetWorld().Get<Engine::Tweens>()) tweens->Kill(this);
}

void PPController::SetBloomSoftThreshold(Engine::World& world, float softThreshold) {
    const auto settings = Settings(world);
    // A NaN or infinite threshold is dropped and the old value stays.
    if (!settings || !std::isfinite(softThreshold)) return;
    settings->bloomSoftThreshold = softThreshold;
}

void PPController::ResetBloomSoftThreshold(Engine::World& world, float time) {
    PPController* controller = Instance(world);
    const auto settings = Settings(world);
    Engine::Tweens* tweens = world.Get<Engine::Tweens>();
    if (!controller || !settings || !tweens) return;
    // Ends an earlier ease first, so two never write the threshold together.
    tweens->Kill(controller);
    const float authored = controller->_authoredSoftThreshold;
    // Zero, negative or NaN time sets the value at once.
    if (!(time > 0.0f)) {
        settings->bloomSoftThreshold = authored;
        return;
    }
    // The tween holds a raw pointer: the controller's shared_ptr keeps the settings alive, and
    // OnDestroy kills the tween.
    Engine::PostProcessSettings* s = settings.get();
    tweens->To(
        controller, [s] { return s->bloomSoftThreshold; }, [s](float v) { s->bloomSoftThreshold = v; }, authored, time);
}

void PPController::SetBloomEnabled(bool flag) {
    if (_postProcessorSettings) _postProcessorSettings->bloomEnabled = flag;
}

}  // namespace Effects
