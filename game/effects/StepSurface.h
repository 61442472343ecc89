#pragma once
// What a footstep sounds like on what is underfoot: grass is soft and low, stone hard and
// bright, wood hollow, metal ringing, water splashy. The surface is read from the material of
// what lies below (its physics material first, then how it is drawn), so new level pieces
// sound right by what they are made of.
#include <string_view>

#include <glm/glm.hpp>

namespace Engine {
class World;
}

namespace Effects {

struct StepTone {
    float volume = 1.0f;
    float pitch = 1.0f;
};

class StepSurface {
public:
    // The tone of a step at `feet`: the surface up to a metre and a half below. Plain (1, 1)
    // when there is none.
    static StepTone ToneBelow(Engine::World& world, const glm::vec3& feet);
    // By a material's content path ("materials/level_grass.json").
    static StepTone ForMaterial(std::string_view assetPath);
};

}  // namespace Effects
