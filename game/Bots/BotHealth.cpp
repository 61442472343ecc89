#include "game/Bots/BotHealth.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

// Stand-in bodies; the bot's health is written next.
namespace Bots {
namespace {
struct BotHealthEvents {
    Engine::Event<> onBotSpawned;
    Engine::Event<> onBotDestroyed;
};
}  // namespace

SANDBOX_DESCRIBE(BotHealth) { t.Base<::Health>(); }

Engine::Event<>& BotHealth::OnBotSpawned(Engine::World& world) { return world.Local<BotHealthEvents>().onBotSpawned; }
Engine::Event<>& BotHealth::OnBotDestroyed(Engine::World& world) {
    return world.Local<BotHealthEvents>().onBotDestroyed;
}
void BotHealth::OnCreate() { Health::OnCreate(); }
void BotHealth::TakeDamageHandler() { Health::TakeDamageHandler(); }
void BotHealth::DeathHandler() { Health::DeathHandler(); }
void BotHealth::ReturnDefaultMaterial() {}

}  // namespace Bots
