#pragma once
// A fixed beam between two points: from the object's position plus `_offset` to the object's
// position. Scene events switch it on and off. `length` holds the texture scales: (x, y) for
// the main texture, (z, w) for the noise.
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/render/LineRenderer.h"

class RayMarker : public Engine::Behaviour {
    SANDBOX_REFLECT(RayMarker);

public:
    glm::vec4 length{1.0f, 1.0f, 1.0f, 1.0f};

    void Enable();
    void Disable();

    void OnStart() override;

private:
    bool _defaultState = true;
    Engine::Ref<Engine::LineRenderer> _ray;
    glm::vec3 _offset{0.0f};
};
