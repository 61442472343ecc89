/*
 * Collects weighted samples of a pose and, beside each sum, the total weight behind it, so that a
 * mean is the sum over its total. Rotations are summed as plain four-vectors and become unit
 * quaternions through ToQuat. Resize must come before the Add calls, which do not check their
 * index, and Clear must run between evaluations or the old pose leaks into the new one.
 */
#pragma once
// Scratch buffers of one evaluation: weighted sums per animated transform and per bound
// float, sized once when the player binds, so evaluating allocates nothing.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace Engine {

struct PoseAccumulator {
    std::vector<glm::vec4> rotation;
    std::vector<float> rotationWeight;
    std::vector<glm::vec3> position;
    std::vector<float> positionWeight;
    std::vector<float> curve;
    std::vector<float> curveWeight;
    glm::vec3 rootPosition{0};
    glm::vec4 rootRotation{0};
    float rootWeight = 0.0f;

    // Leaves the root sums alone; only Clear resets those.
    void Resize(size_t slots, size_t floats) {
        rotation.assign(slots, glm::vec4(0));
        rotationWeight.assign(slots, 0.0f);
        position.assign(slots, glm::vec3(0));
        positionWeight.assign(slots, 0.0f);
        curve.assign(floats, 0.0f);
        curveWeight.assign(floats, 0.0f);
    }
    void Clear() {
        std::fill(rotation.begin(), rotation.end(), glm::vec4(0));
        std::fill(rotationWeight.begin(), rotationWeight.end(), 0.0f);
        std::fill(position.begin(), position.end(), glm::vec3(0));
        std::fill(positionWeight.begin(), positionWeight.end(), 0.0f);
        std::fill(curve.begin(), curve.end(), 0.0f);
        std::fill(curveWeight.begin(), curveWeight.end(), 0.0f);
        rootPosition = glm::vec3(0);
        rootRotation = glm::vec4(0);
        rootWeight = 0.0f;
    }
    // Quaternions are summed in one hemisphere (the first one added), then normalised.
    void AddRotation(size_t slot, const glm::quat& q, float w) {
        glm::vec4 v(q.x, q.y, q.z, q.w);
        // q and -q are the same rotation but would cancel in a sum, so a sample facing away from
        // the sum is negated. The first one is taken as it is.
        if (rotationWeight[slot] > 0.0f && glm::dot(rotation[slot], v) < 0.0f) v = -v;
        rotation[slot] += v * w;
        rotationWeight[slot] += w;
    }
    void AddPosition(size_t slot, const glm::vec3& p, float w) {
        // 2 at weight 0.25 and 4 at 0.75 sum to 3.5 over a total of 1.
        position[slot] += p * w;
        positionWeight[slot] += w;
    }
    void AddCurve(size_t index, float value, float w) {
        curve[index] += value * w;
        curveWeight[index] += w;
    }
    void AddRoot(const glm::vec3& p, const glm::quat& q, float w) {
        glm::vec4 v(q.x, q.y, q.z, q.w);
        // No weight test is needed: the first dot product is with zero and never flips.
        if (glm::dot(rootRotation, v) < 0.0f) v = -v;
        rootPosition += p * w;
        rootRotation += v * w;
        rootWeight += w;
    }
    static glm::quat ToQuat(const glm::vec4& v) {
        const float len = glm::length(v);
        // The quaternion constructor takes w first, while the vector keeps it last. A sum close to
        // zero has no direction and gives the identity.
        return len > 1e-8f ? glm::quat(v.w / len, v.x / len, v.y / len, v.z / len) : glm::quat(1, 0, 0, 0);
    }
};

// Events crossed and ends reached while advancing, dispatched after the pose is written.
struct AdvanceContext {
    struct PendingEvent {
        Handle state;
        int index;
        float weight;
    };
    std::vector<PendingEvent> events;
    std::vector<Handle> ends;
    // Clearing a vector keeps its capacity, so a reused context stops allocating once it has
    // grown.
    void Clear() {
        events.clear();
        ends.clear();
    }
};

}  // namespace Engine
