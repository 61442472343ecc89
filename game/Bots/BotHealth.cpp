#include "game/Bots/BotHealth.h"

#include <algorithm>

#include "engine/core/SettingCheck.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Bots {
namespace {
struct BotHealthEvents {
    Engine::Event<> onBotSpawned;
    Engine::Event<> onBotDestroyed;
};
}  // namespace

SANDBOX_DESCRIBE(BotHealth) {
    t.Base<::Health>().Field("_renderer", &BotHealth::_renderer).Field("_damageMaterial", &BotHealth::_damageMaterial);
}

Engine::Event<>& BotHealth::OnBotSpawned(Engine::World& world) { return world.Local<BotHealthEvents>().onBotSpawned; }
Engine::Event<>& BotHealth::OnBotDestroyed(Engine::World& world) {
    return world.Local<BotHealthEvents>().onBotDestroyed;
}

void BotHealth::OnCreate() {
    Health::OnCreate();
    if (!_renderer)
        Engine::Log::Warning("{}: field _renderer: no renderer; hits show no flash", Engine::SettingWhere(*this));
    OnBotSpawned(GetWorld()).Invoke();
}

void BotHealth::OnDisable() {
    // The scheduled return dies with the object's activity; the flash must not outlive it.
    if (_flashing) ReturnDefaultMaterial();
}

void BotHealth::TakeDamageHandler() {
    Health::TakeDamageHandler();
    // The flash trades lists with the renderer: the shown materials wait in _swappedMaterials
    // and come back by the same trade, so hits make no new lists once the first one has.
    if (Engine::Renderer* renderer = _renderer.Get(); renderer && _damageMaterial && !_flashing) {
        const size_t slots = std::max<size_t>(1, renderer->SharedMaterials().size());
        _swappedMaterials.assign(slots, _damageMaterial);
        renderer->SwapSharedMaterials(_swappedMaterials);
        _materialsSwapped = true;
    }
    _flashing = true;
    // Every hit schedules its own return: a second hit inside the flash does not lengthen it.
    Invoke([this] { ReturnDefaultMaterial(); }, FlashSeconds);
}

void BotHealth::DeathHandler() {
    Health::DeathHandler();
    if (_announcedDeath) return;
    _announcedDeath = true;
    OnBotDestroyed(GetWorld()).Invoke();
}

void BotHealth::ReturnDefaultMaterial() {
    if (!_flashing) return;
    _flashing = false;
    Engine::Renderer* renderer = _renderer.Get();
    if (!renderer || !_materialsSwapped) return;
    renderer->SwapSharedMaterials(_swappedMaterials);
    _materialsSwapped = false;
}

}  // namespace Bots
