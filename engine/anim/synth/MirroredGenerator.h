#pragma once
// Another generator's motion seen in a mirror (left and right swapped), for the clips that
// come in pairs: a jump off either leg, a death to either side.
#include <memory>

#include "engine/anim/synth/ClipGenerator.h"

namespace Engine::Synth {

void MirrorPose(HumanPose& pose);

class MirroredGenerator final : public ClipGenerator {
public:
    explicit MirroredGenerator(std::unique_ptr<ClipGenerator> source) : _source(std::move(source)) {}

    float Length() const override { return _source->Length(); }
    bool Loop() const override { return _source->Loop(); }
    bool RootMotion() const override { return _source->RootMotion(); }
    void Sample(float time, HumanPose& outPose) const override;
    std::vector<std::string> CurveNames() const override;
    void SampleCurves(float time, float* outValues) const override { _source->SampleCurves(time, outValues); }
    std::vector<ClipEvent> Events() const override { return _source->Events(); }

private:
    std::unique_ptr<ClipGenerator> _source;
};

}  // namespace Engine::Synth
