#pragma once
// A door of the boss arena: slides by `_openOffset` (in its parent's space) when opened and back
// when closed, over `_seconds`. The arena's feedback players call Open and Close. The door
// carries a kinematic body, so it pushes what stands in its way and it stays out of the
// navigation bake: the doorway is walkable on the mesh and the closed door blocks by its body.
#include "engine/core/Core.h"
#include "engine/tween/Tween.h"

class ArenaDoor : public Engine::Behaviour {
    SANDBOX_REFLECT(ArenaDoor);

public:
    bool IsOpen() const { return _open; }
    void Open();
    void Close();

    void OnCreate() override;

private:
    void MoveTo(const glm::vec3& localPosition);

    glm::vec3 _openOffset{0.0f, 0.0f, 0.0f};
    float _seconds = 1.5f;
    glm::vec3 _closedPosition{0.0f};
    bool _open = false;
    Engine::Tween _move;
};
