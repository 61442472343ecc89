#pragma once
// Physics settings a level carries: put one on any object of the level.
//   {"type": "PhysicsLevelSettings", "_killHeight": -50, "_gravity": [0, -9.81, 0]}
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class PhysicsLevelSettings final : public Component {
    SANDBOX_REFLECT(PhysicsLevelSettings);

public:
    void OnEnable() override;

    float KillHeight() const { return _killHeight; }
    const glm::vec3& Gravity() const { return _gravity; }

private:
    float _killHeight = -1000.0f;
    glm::vec3 _gravity{0, -9.81f, 0};
};

}  // namespace Engine
