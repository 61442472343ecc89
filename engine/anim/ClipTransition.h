#pragma once
// Clips and blends as content sets them on a component: what to play and how to fade to it.
//   "_runClip": {"clip": {"asset": "clips/humanoid/run.anim"}, "fadeDuration": 0.25}
//   "_groundBlend": {"children": [{"clip": "clips/humanoid/idle.anim", "threshold": 0,
//                    "synchronize": false}, {"clip": "clips/humanoid/walk.anim", "threshold": 0.5}]}
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Blend2DState.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

struct ClipTransition {
    SANDBOX_REFLECT(ClipTransition);

public:
    std::shared_ptr<AnimationClip> clip;
    float fadeDuration = 0.25f;
    FadeMode fadeMode = FadeMode::FixedSpeed;
    float speed = 1.0f;
    // Where playing starts (0..1); below 0 the state carries on from where it is.
    float startTime = -1.0f;
};

struct Blend1DChild {
    SANDBOX_REFLECT(Blend1DChild);

public:
    std::shared_ptr<AnimationClip> clip;
    float threshold = 0.0f;
    bool synchronize = true;
    float speed = 1.0f;
};

struct Blend1DTransition {
    SANDBOX_REFLECT(Blend1DTransition);

public:
    std::vector<Blend1DChild> children;
    float fadeDuration = 0.25f;
    FadeMode fadeMode = FadeMode::FixedSpeed;
    float speed = 1.0f;
    float parameter = 0.0f;
};

struct Blend2DChild {
    SANDBOX_REFLECT(Blend2DChild);

public:
    std::shared_ptr<AnimationClip> clip;
    glm::vec2 position{0};
    bool synchronize = true;
    float speed = 1.0f;
};

struct Blend2DTransition {
    SANDBOX_REFLECT(Blend2DTransition);

public:
    std::vector<Blend2DChild> children;
    Blend2DMode mode = Blend2DMode::Cartesian;
    float fadeDuration = 0.25f;
    FadeMode fadeMode = FadeMode::FixedSpeed;
    float speed = 1.0f;
    glm::vec2 parameter{0};
};

}  // namespace Engine
