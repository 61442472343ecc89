#pragma once
// The puppet player's death and respawn: report it, let the body collapse, dissolve the model
// away, show an interstitial, move the body to a random spawn point, restore health with ten
// seconds of invulnerability and dissolve the model back in.
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/foundation/RagdollPuppet.h"
#include "game/player/Health.h"

class PlayerDeath : public Engine::Behaviour {
    SANDBOX_REFLECT(PlayerDeath);

public:
    void OnEnable() override;
    void OnDisable() override;
    bool IsRespawning() const { return static_cast<bool>(_respawn); }

private:
    void Death();
    Engine::Routine Respawn();

    Engine::Ref<Health> _health;
    Engine::Ref<RagdollPuppet> _puppet;
    std::vector<Engine::Ref<Engine::Transform>> _spawnPoints;
    Engine::Ref<Engine::Renderer> _renderer;
    std::shared_ptr<Engine::Material> _defaultMaterial;
    std::shared_ptr<Engine::Material> _dissolveMaterial;
    Engine::Ref<Engine::GameObject> _weaponHolder;
    Engine::RoutineHandle _respawn;
};
