#pragma once
// A bot's health: every non-lethal hit flashes the damage material for 0.15 s, and bots'
// appearance and death are announced to the population counter.
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "game/player/Health.h"

namespace Engine {
class Material;
class Renderer;
}  // namespace Engine

namespace Bots {

class BotHealth : public ::Health {
    SANDBOX_REFLECT(BotHealth);

public:
    static constexpr float FlashSeconds = 0.15f;

    // Shared by every bot of a World.
    static Engine::Event<>& OnBotSpawned(Engine::World& world);
    static Engine::Event<>& OnBotDestroyed(Engine::World& world);

    bool IsFlashing() const { return _flashing; }

    void OnCreate() override;
    void OnDisable() override;

protected:
    void TakeDamageHandler() override;
    void DeathHandler() override;

private:
    void ReturnDefaultMaterial();

    Engine::Ref<Engine::Renderer> _renderer;
    std::shared_ptr<Engine::Material> _damageMaterial;
    // What the renderer showed when the flash began, every slot, shown again after it: a
    // humanoid body draws one material per palette slot and fills them in only when it starts,
    // so the materials at creation would be none.
    std::vector<std::shared_ptr<Engine::Material>> _swappedMaterials;
    bool _flashing = false;
    bool _materialsSwapped = false;
    bool _announcedDeath = false;
};

}  // namespace Bots
