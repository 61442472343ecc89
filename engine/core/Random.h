#pragma once
// The game's seedable generator. Each World owns one, seeded from its options, and components
// draw from it through their object (GetRandom()), so two Worlds in one process never share a
// sequence. Integer draws are half-open [min, max), float draws are closed [min, max].
#include <cstdint>
#include <glm/glm.hpp>

namespace Engine {

class Random {
public:
    explicit Random(uint64_t seed = 0) { InitState(seed); }

    void InitState(uint64_t seed);
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();
    glm::vec2 InsideUnitCircle();
    uint32_t NextUInt();

private:
    // xoshiro128**: small, fast, and the same sequence on every platform and build.
    uint32_t _s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
};

}  // namespace Engine
