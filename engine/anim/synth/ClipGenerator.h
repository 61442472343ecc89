#pragma once
// A source of motion for the reference humanoid: a pose for any time, plus the curves and
// events that belong to that motion. ClipBaker samples one into an AnimationClip.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/synth/HumanPose.h"

namespace Engine::Synth {

class ClipGenerator {
public:
    virtual ~ClipGenerator() = default;
    virtual float Length() const = 0;
    virtual bool Loop() const = 0;
    virtual bool RootMotion() const { return false; }
    virtual void Sample(float time, HumanPose& outPose) const = 0;
    virtual std::vector<std::string> CurveNames() const { return {}; }
    // One value per name of CurveNames, written to `outValues`.
    virtual void SampleCurves(float /*time*/, float* /*outValues*/) const {}
    virtual std::vector<ClipEvent> Events() const { return {}; }
};

class ClipBaker {
public:
    // Samples `generator` on the reference rig at about `framesPerSecond`; the result has
    // one rotation track per humanoid bone and a position track for the hips.
    static std::shared_ptr<AnimationClip> Bake(const ClipGenerator& generator, std::string name,
                                               float framesPerSecond = 60.0f);
    // The clip Bake fills, laid out but not sampled: its tracks, curves, frames and flags (a
    // cache fills it from disk instead).
    static std::shared_ptr<AnimationClip> Layout(const ClipGenerator& generator, std::string name,
                                                 float framesPerSecond = 60.0f);
};

}  // namespace Engine::Synth
