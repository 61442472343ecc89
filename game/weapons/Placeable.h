#pragma once
// An item put down on a surface (a mine): after Place() it looks straight down from where it
// is, every physics step, until it finds something within reach; then it sticks to it (as a
// child, so it rides along on a moving body), switches its own shape on and announces that
// it has landed. Until then it has no shape and has not landed.
#include <array>

#include "engine/core/Core.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {
class Collider;
}  // namespace Engine

class Placeable : public Engine::Behaviour {
    SANDBOX_REFLECT(Placeable);

public:
    // How far above and below its position a Placeable looks for the surface to land on.
    static constexpr float RayLift = 0.1f;
    static constexpr float RayLength = 0.4f;
    // Where above its position the look for that surface starts (see FindSurface).
    static constexpr float ProbeLift = 1.0f;

    bool isPlaced = false;
    Engine::Event<> OnPlaced;

    // Starts landing, or starts it again from where the item now is.
    void Place();
    Engine::Collider* GetCollider() const;

    void OnCreate() override;

private:
    Engine::Routine Placing();
    // The nearest surface within reach below `position` along -`up`.
    bool FindSurface(const glm::vec3& position, const glm::vec3& up, Engine::RaycastHit& outHit);

    Engine::Ref<Engine::Collider> _collider;
    Engine::RoutineHandle _placing;
    std::array<Engine::RaycastHit, 8> _hits{};
};
