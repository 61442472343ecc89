/*
 * Plays a wrapped generator from its end: poses, curves and events all map time t to Length() - t,
 * while length, looping, root motion and curve names pass through unchanged.
 */
#pragma once
// Another generator's motion played backwards (climbing down is climbing up in reverse).
#include <memory>

#include "engine/anim/synth/ClipGenerator.h"

namespace Engine::Synth {

class ReversedGenerator final : public ClipGenerator {
public:
    explicit ReversedGenerator(std::unique_ptr<ClipGenerator> source) : _source(std::move(source)) {}

    float Length() const override { return _source->Length(); }
    bool Loop() const override { return _source->Loop(); }
    bool RootMotion() const override { return _source->RootMotion(); }
    void Sample(float time, HumanPose& outPose) const override { _source->Sample(Length() - time, outPose); }
    std::vector<std::string> CurveNames() const override { return _source->CurveNames(); }
    void SampleCurves(float time, float* outValues) const override {
        _source->SampleCurves(Length() - time, outValues);
    }
    std::vector<ClipEvent> Events() const override {
        std::vector<ClipEvent> events = _source->Events();
        // Events use the same mapping as the poses, so each stays with its moment of motion: in a
        // 2 s clip, 0.5 s becomes 1.5 s.
        for (ClipEvent& e : events) e.time = Length() - e.time;
        return events;
    }

private:
    std::unique_ptr<ClipGenerator> _source;
};

}  // namespace Engine::Synth
