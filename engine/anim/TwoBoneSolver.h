#pragma once
// The closed-form two-bone solve shared by the limb solver, the animation player's IK goals,
// the body solver and our clip generators. A target beyond reach straightens the chain
// towards it; one closer than |upper - lower| folds the chain as far as it goes.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {
class Transform;
}

namespace Engine::IK {

// Where the middle joint goes so the chain from `root` reaches `target`, bending towards
// `bendHint` (a direction; its part along root->target is ignored).
glm::vec3 TwoBoneMid(const glm::vec3& root, const glm::vec3& target, float upperLength, float lowerLength,
                     const glm::vec3& bendHint);

// The bend direction the chain shows now (mid joint away from the root->end line), or
// `fallback` when the chain is straight.
glm::vec3 CurrentBend(const glm::vec3& root, const glm::vec3& mid, const glm::vec3& end, const glm::vec3& fallback);

// Turns `upper` and `lower` (by the shortest swing, keeping their twist) so `end` reaches
// `target` blended in by `weight`. Bones are any three transforms in a parent chain.
void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                  const glm::vec3& bendHint, float weight = 1.0f);

}  // namespace Engine::IK
