#pragma once
// A list of floats set in the asset.
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/ReflectMacros.h"

class FloatArrayVariable : public Engine::Asset {
    SANDBOX_REFLECT(FloatArrayVariable);

public:
    std::vector<float> values;
};
