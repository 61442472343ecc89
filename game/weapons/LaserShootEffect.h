#pragma once
// A feedback played where each of its weapon's rays ended (the laser rifle's scorch flash).
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"

class AbstractWeapon;

class LaserShootEffect : public Engine::Behaviour {
    SANDBOX_REFLECT(LaserShootEffect);

public:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnRay(glm::vec3 from, glm::vec3 to);

    Engine::Ref<AbstractWeapon> _hitscanWeapon;
    Engine::Ref<Engine::FeedbackPlayer> _shootPlayer;
};
