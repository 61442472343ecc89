#pragma once
// Procedural flinch: a force on one of the body's shapes turns the bone it belongs to and a
// few bones above it away from the force, quickly, then lets them ease back. Hits add up; a
// few run at once (the oldest gives way). The shape is matched to a bone by name (the
// ragdoll's shapes are named after their bones) or, failing that, by the nearest bone.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ik/IKSolver.h"

namespace Engine {

class Humanoid;
class Transform;

class HitReaction : public IKSolver {
    SANDBOX_REFLECT(HitReaction);

public:
    static constexpr int MaxHits = 8;

    void SetHumanoid(Humanoid* humanoid) { _humanoid = humanoid; }
    // A push of `force` on `shape` (a collider) at `point`.
    void Hit(const Component& shape, const glm::vec3& force, const glm::vec3& point);
    // The same on a bone directly.
    void HitBone(Transform& bone, const glm::vec3& force, const glm::vec3& point);
    int ActiveHits() const;
    // The push of the newest hit still running; zero when none runs.
    glm::vec3 LatestForce() const;

    void OnCreate() override;

protected:
    bool Ready() override;
    void OnSolve() override;
    void Tick(float deltaTime) override;

private:
    struct Active {
        Ref<Transform> bone;
        glm::vec3 force{0};
        glm::vec3 point{0};
        float time = -1.0f;  // below 0: free
    };
    float Envelope(float time) const;

    Ref<Humanoid> _humanoid;
    float _strength = 18.0f;  // degrees per unit of force
    float _maxAngle = 28.0f;
    float _rise = 0.07f;
    float _duration = 0.6f;
    float _falloff = 0.55f;  // share passed on to each bone further up
    int _chain = 3;
    std::array<Active, MaxHits> _hits{};
};

}  // namespace Engine
