#pragma once
// ClipBaker through the disk cache: a generated clip takes its generator's every frame to
// sample (inverse kinematics on each), while the same recipe always gives the same keys, so a
// start after the first reads them back. The keys are all the cache keeps; the clip's layout,
// curves and events come from the generator as on a fresh bake.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/synth/ClipGenerator.h"

namespace Engine::Synth {

class CachedClipBaker {
public:
    // `recipe` is the clip's whole (resolved) document: any change to it bakes afresh.
    static std::shared_ptr<AnimationClip> Bake(const ClipGenerator& generator, std::string name, float framesPerSecond,
                                               const nlohmann::json& recipe);
};

}  // namespace Engine::Synth
