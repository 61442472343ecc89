/*
 * Turns a time into a ladder-climbing pose by closed formulas, keeping no state between samples.
 * The constructor clamps its own copy of the parameters; Sample wraps time into a phase, rocks the
 * trunk, then passes wrist and ankle targets to the limb solvers. Hips and targets are in the
 * body's frame, and the root alone carries the climb.
 */
#include "engine/anim/synth/ClimbGenerator.h"

#include "engine/anim/synth/LimbSolver.h"
#include "engine/anim/synth/Shape.h"
#include "engine/core/Reflection.h"

namespace Engine::Synth {

SANDBOX_DESCRIBE(ClimbParams) {
    t.Field("speed", &ClimbParams::speed)
        .Field("rungSpacing", &ClimbParams::rungSpacing)
        .Field("handDistance", &ClimbParams::handDistance)
        .Field("footDistance", &ClimbParams::footDistance)
        .Field("handWidth", &ClimbParams::handWidth)
        .Field("footWidth", &ClimbParams::footWidth)
        .Field("handHeight", &ClimbParams::handHeight)
        .Field("hipsHeight", &ClimbParams::hipsHeight)
        .Field("reachOff", &ClimbParams::reachOff)
        .Field("sway", &ClimbParams::sway);
}

ClimbGenerator::ClimbGenerator(const ClimbParams& params) : _p(params), _rig(HumanoidRig::FromHeight()) {
    // Both floors keep Length, twice the spacing over the speed, finite and above zero, since
    // Sample divides by it.
    _p.speed = std::max(_p.speed, 0.05f);
    _p.rungSpacing = std::max(_p.rungSpacing, 0.05f);
}

void ClimbGenerator::Sample(float time, HumanPose& out) const {
    const float length = Length();
    const float phase = Frac(time / length);
    const float s = _p.rungSpacing;
    out = HumanPose();
    // Uses unwrapped time, unlike the phase: at 0.5 m/s with 0.3 m rungs, a 1.2 s cycle ends 0.6 m
    // up, where the next one begins.
    out.rootPosition = glm::vec3(0.0f, _p.speed * time, 0.0f);

    // Height of a limb in the body's frame, and how far it is off the ladder, for a limb
    // that moves during the first half of its own phase.
    auto limb = [&](float offset, float& outY, float& outOff) {
        const float p = Frac(phase - offset);
        if (p < 0.5f) {
            // Two rungs up the ladder, less the one the body rises meanwhile: with 0.3 m rungs y
            // goes from -0.15 to 0.15. The holding half then lowers it at the body's own speed, so
            // the grip stays on its rung.
            outY = -0.5f * s + 2.0f * s * MinJerk(2.0f * p) - s * 2.0f * p;
            outOff = _p.reachOff * Bump(2.0f * p, 0.4f);
        } else {
            outY = 0.5f * s - s * (2.0f * p - 1.0f);
            outOff = 0.0f;
        }
    };

    // The pushing side (right foot rising with the left hand) draws the hips over it.
    const float rock = CycleSin(phase);
    out.hipsPosition = glm::vec3(-_p.sway * rock, _p.hipsHeight + 0.015f * Cycle(2.0f * phase), 0.0f);
    // Pitches add up from hips to head: 8 - 4 - 6 - 8 - 14 tips the head about 24 degrees up.
    out[HumanBone::Hips] = Euler(8.0f, 4.0f * rock, -3.0f * rock);
    out[HumanBone::Spine] = Euler(-4.0f, -3.0f * rock, 2.0f * rock);
    out[HumanBone::Chest] = Euler(-6.0f, -3.0f * rock, 1.5f * rock);
    out[HumanBone::Neck] = Euler(-8.0f, 0.0f, 0.0f);
    out[HumanBone::Head] = Euler(-14.0f, 6.0f * rock, 0.0f);

    const float fb = _rig.FootBottomHeight();
    for (const Side side : {Side::Left, Side::Right}) {
        const float sign = SideSign(side);
        float y, off;
        // Left hand and right foot move together, then the other pair.
        limb(side == Side::Left ? 0.0f : 0.5f, y, off);
        const glm::vec3 wrist(sign * _p.handWidth, _p.handHeight + y, _p.handDistance - off - 0.04f);
        const glm::quat grip = side == Side::Left ? Euler(0, 90, -169) : Euler(0, -90, 169);
        SolveArm(_rig, out, side, wrist, grip, glm::vec3(sign * 0.8f, -1.0f, -0.4f), {0.9f, 0.985f});

        limb(side == Side::Right ? 0.0f : 0.5f, y, off);
        const glm::vec3 ball(sign * _p.footWidth, y, _p.footDistance - off);
        const glm::vec3 ankle = ball + glm::vec3(0.0f, fb - 0.02f, -_rig.BallPoint().z);
        // Pitch follows the share of reachOff, not the distance itself; the floor avoids 0 / 0
        // when reachOff is zero.
        SolveLeg(_rig, out, side, ankle, Pitch(10.0f * off / std::max(_p.reachOff, 1e-3f)),
                 glm::vec3(sign * 0.3f, 0.2f, 1.0f), {0.965f, 0.999f});
    }
}

}  // namespace Engine::Synth
