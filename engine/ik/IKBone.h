#pragma once
// A bone of a solver chain with its share of the turn.
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class Transform;

struct IKBone {
    SANDBOX_REFLECT(IKBone);

public:
    Ref<Transform> bone;
    float weight = 1.0f;
};

}  // namespace Engine
