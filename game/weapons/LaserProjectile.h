#pragma once
// The laser rifle's beam: each ray lights the one line from the muzzle to the ray's end and
// plays the hit feedback there; the tail then halves its way to the end for six frames, the
// texture scales following the beam's length one frame behind. A new ray does not stop an
// older animation: whichever ends first puts the beam out.
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/render/LineRenderer.h"

class AbstractWeapon;

class LaserProjectile : public Engine::Behaviour {
    SANDBOX_REFLECT(LaserProjectile);

public:
    static constexpr int AnimationFrames = 6;

    // The texture scales last applied: (main x, main y, noise x, noise y).
    glm::vec4 length{1.0f, 1.0f, 1.0f, 1.0f};
    float mainTextureLength = 1.0f;
    float noiseTextureLength = 1.0f;

    Engine::LineRenderer* Line() const { return _laser.Get(); }

    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnRay(glm::vec3 from, glm::vec3 to);
    Engine::Routine Animate(glm::vec3 from, glm::vec3 to);

    Engine::Ref<AbstractWeapon> _hitscanWeapon;
    Engine::Ref<Engine::FeedbackPlayer> _hitPlayer;
    Engine::Ref<Engine::LineRenderer> _laser;
    glm::vec3 _positions[2]{};
};
