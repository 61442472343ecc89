#pragma once
// Composites build one value from several part controls:
//   TwoAxis(normalize=true)  parts up, down, left, right: (right - left, up - down), limited to unit
//                            length when normalize is on, so W+D is no faster than W.
//   OneAxis(min=-1,max=1)    parts negative, positive: positive * max + negative * min.
// A part may be bound to several controls; the strongest counts.
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/InputCall.h"

namespace Engine {

enum class CompositeType : uint8_t { None, TwoAxis, OneAxis };
enum class CompositePart : uint8_t { Up, Down, Left, Right, Negative, Positive };

struct InputComposite {
    CompositeType type = CompositeType::None;
    bool normalize = true;
    float min = -1.0f;
    float max = 1.0f;

    int Dimensions() const { return type == CompositeType::TwoAxis ? 2 : 1; }
    // `parts` holds the strongest value of each part, indexed by CompositePart.
    glm::vec2 Combine(const float* parts) const;
    bool HasPart(CompositePart part) const;

    static bool Create(const InputCall& call, InputComposite& out, std::string* outError);
    static bool ParsePart(std::string_view name, CompositePart& out);
    static std::string_view PartName(CompositePart part);
};

}  // namespace Engine
