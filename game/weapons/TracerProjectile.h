#pragma once
// Tracers for a hitscan weapon: each ray takes a free line, drawn from the muzzle to where
// the ray ended, and the line's tail runs up to the end over four frames. At most as many
// tracers show at once as there are lines; a ray that finds them all busy draws none (a
// rifle at full rate needs two, a shotgun one per fragment).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/render/LineRenderer.h"

class AbstractWeapon;

class TracerProjectile : public Engine::Behaviour {
    SANDBOX_REFLECT(TracerProjectile);

public:
    static constexpr int ShrinkFrames = 4;

    const std::vector<Engine::Ref<Engine::LineRenderer>>& Lines() const { return _lines; }

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnRay(glm::vec3 from, glm::vec3 to);
    Engine::Routine Shrink(Engine::Ref<Engine::LineRenderer> line, glm::vec3 from, glm::vec3 to);
    void HideAll();

    Engine::Ref<AbstractWeapon> _hitscanWeapon;
    std::vector<Engine::Ref<Engine::LineRenderer>> _lines;
    glm::vec3 _positions[2]{};
};
