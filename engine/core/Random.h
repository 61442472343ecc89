#pragma once
// One seedable generator for the whole game. Integer draws are half-open [min, max),
// float draws are closed [min, max].
#include <cstdint>
#include <glm/glm.hpp>

namespace Engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    static glm::vec3 InsideUnitSphere();
    static glm::vec3 OnUnitSphere();
    static glm::vec2 InsideUnitCircle();
    static uint32_t NextUInt();
};

}  // namespace Engine
