#pragma once
// Climbing a ladder: hands and feet move in diagonal pairs (left hand with right foot, then
// right hand with left foot), each gripping limb holds its rung (so it slides down in the
// body's frame as the body rises), each moving limb eases off the ladder, up two rungs and
// back on. The body hangs a little from the hands, rocks towards the side that pushes, and
// the head looks up the ladder. Played backwards it climbs down.
#include "engine/anim/synth/ClipGenerator.h"
#include "engine/core/ReflectMacros.h"

namespace Engine::Synth {

struct ClimbParams {
    SANDBOX_REFLECT(ClimbParams);

public:
    float speed = 0.5f;  // metres climbed per second
    float rungSpacing = 0.3f;
    float handDistance = 0.34f;  // ladder rails ahead of the hips, where hands grip
    float footDistance = 0.22f;  // rungs ahead of the hips, where the balls of the feet stand
    float handWidth = 0.2f;
    float footWidth = 0.13f;
    float handHeight = 1.72f;  // mean hand height above the feet
    float hipsHeight = 0.86f;  // mean hips height above the feet
    float reachOff = 0.07f;    // how far a moving limb swings off the ladder
    float sway = 0.025f;
};

class ClimbGenerator final : public ClipGenerator {
public:
    explicit ClimbGenerator(const ClimbParams& params);

    float Length() const override { return 2.0f * _p.rungSpacing / _p.speed; }
    bool Loop() const override { return true; }
    bool RootMotion() const override { return true; }
    void Sample(float time, HumanPose& outPose) const override;

private:
    ClimbParams _p;
    HumanoidRig _rig;
};

}  // namespace Engine::Synth
