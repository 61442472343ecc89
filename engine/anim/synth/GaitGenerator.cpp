#include "engine/anim/synth/GaitGenerator.h"

#include "engine/anim/synth/LimbSolver.h"
#include "engine/anim/synth/Shape.h"
#include "engine/core/Reflection.h"

namespace Engine::Synth {

SANDBOX_DESCRIBE(GaitParams) {
    t.Field("speed", &GaitParams::speed)
        .Field("direction", &GaitParams::direction)
        .Field("cycle", &GaitParams::cycle)
        .Field("duty", &GaitParams::duty)
        .Field("running", &GaitParams::running)
        .Field("hipsHeight", &GaitParams::hipsHeight)
        .Field("bob", &GaitParams::bob)
        .Field("sway", &GaitParams::sway)
        .Field("surge", &GaitParams::surge)
        .Field("stepWidth", &GaitParams::stepWidth)
        .Field("footForward", &GaitParams::footForward)
        .Field("lift", &GaitParams::lift)
        .Field("liftPeak", &GaitParams::liftPeak)
        .Field("swingEase", &GaitParams::swingEase)
        .Field("swingReach", &GaitParams::swingReach)
        .Field("heelStrike", &GaitParams::heelStrike)
        .Field("toeOff", &GaitParams::toeOff)
        .Field("footFlat", &GaitParams::footFlat)
        .Field("heelOff", &GaitParams::heelOff)
        .Field("toeOut", &GaitParams::toeOut)
        .Field("pelvisYaw", &GaitParams::pelvisYaw)
        .Field("pelvisRoll", &GaitParams::pelvisRoll)
        .Field("pelvisTilt", &GaitParams::pelvisTilt)
        .Field("pelvisTiltSwing", &GaitParams::pelvisTiltSwing)
        .Field("lean", &GaitParams::lean)
        .Field("leanSwing", &GaitParams::leanSwing)
        .Field("trunkSway", &GaitParams::trunkSway)
        .Field("chestYaw", &GaitParams::chestYaw)
        .Field("strafeTurn", &GaitParams::strafeTurn)
        .Field("strafeWiden", &GaitParams::strafeWiden)
        .Field("armSwing", &GaitParams::armSwing)
        .Field("armForward", &GaitParams::armForward)
        .Field("armOut", &GaitParams::armOut)
        .Field("elbow", &GaitParams::elbow)
        .Field("elbowSwing", &GaitParams::elbowSwing)
        .Field("armLag", &GaitParams::armLag)
        .Field("handLag", &GaitParams::handLag)
        .Field("handSwing", &GaitParams::handSwing)
        .Field("shoulderSwing", &GaitParams::shoulderSwing)
        .Field("shrug", &GaitParams::shrug)
        .Field("headStabilize", &GaitParams::headStabilize)
        .Field("headPitch", &GaitParams::headPitch)
        .Field("kneeOut", &GaitParams::kneeOut);
}

namespace {

// Toes bend at the ball up to this angle before the whole foot tips over the toe tips.
constexpr float MaxToeBend = 28.0f;

}  // namespace

GaitGenerator::GaitGenerator(const GaitParams& params) : _p(params), _rig(HumanoidRig::FromHeight()) {
    _p.cycle = std::max(_p.cycle, 0.1f);
    _p.duty = std::clamp(_p.duty, 0.2f, 0.9f);
    _p.footFlat = std::clamp(_p.footFlat, 0.01f, 0.9f);
    _p.heelOff = std::clamp(_p.heelOff, _p.footFlat, 0.99f);
    _p.swingEase = std::clamp(_p.swingEase, 0.4f, 1.5f);
    _p.swingReach = std::clamp(_p.swingReach, 0.8f, 1.0f);
    const float a = _p.direction * Math::Deg2Rad;
    _dir = glm::vec3(std::sin(a), 0.0f, std::cos(a));
    BuildCorrection();
}

float GaitGenerator::Overreach(float phase) const {
    // How far above the highest point the planted legs allow the planned pelvis is.
    HumanPose pose;
    PlanPelvis(phase, pose);
    const float reach = _rig.LegLength() * 0.9985f;
    float over = 0.0f;
    const HumanBone hipBones[2] = {HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg};
    for (int i = 0; i < 2; ++i) {
        const float ph = Frac(phase + (i == 1 ? 0.5f : 0.0f));
        const Foot foot = PlaceFoot(ph, i == 0 ? -1.0f : 1.0f);
        // Planted feet must be reached; so must a swing foot just after lift-off and just
        // before contact, where its own reach limit has faded out.
        const float share = foot.stance ? 1.0f : 1.0f - SwingLimit(ph);
        if (share <= 0.0f) continue;
        const glm::vec3 hip = pose.hipsPosition + pose[HumanBone::Hips] * _rig.RestLocalPosition(hipBones[i]);
        const glm::vec3 delta = foot.ankle - hip;
        const float horizontal2 = delta.x * delta.x + delta.z * delta.z;
        const float maxHipY = foot.ankle.y + std::sqrt(std::max(0.0f, reach * reach - horizontal2));
        over = std::max(over, share * (hip.y - maxHipY));
    }
    return over;
}

void GaitGenerator::BuildCorrection() {
    // Widen every needed drop a little either side, then blur it: the blurred curve stays
    // at or above the need everywhere, and has no corners.
    constexpr int N = static_cast<int>(CorrectionSamples);
    std::array<float, CorrectionSamples> need{}, wide{};
    for (int i = 0; i < N; ++i) need[i] = Overreach(static_cast<float>(i) / N);
    const int radius = N / 24;
    for (int i = 0; i < N; ++i) {
        float m = 0.0f;
        for (int k = -radius; k <= radius; ++k) m = std::max(m, need[(i + k + N) % N]);
        wide[i] = m;
    }
    for (int i = 0; i < N; ++i) {
        float sum = 0.0f, weight = 0.0f;
        for (int k = -radius; k <= radius; ++k) {
            const float w = 1.0f + std::cos(Pi * static_cast<float>(k) / static_cast<float>(radius + 1));
            sum += wide[(i + k + N) % N] * w;
            weight += w;
        }
        _correction[i] = sum / weight;
    }
}

float GaitGenerator::SwingLimit(float footPhase) const {
    if (footPhase < _p.duty) return 0.0f;
    const float w = (footPhase - _p.duty) / (1.0f - _p.duty);
    return Window(w, 0.0f, 0.15f, 0.85f, 1.0f);
}

float GaitGenerator::Correction(float phase) const {
    constexpr int N = static_cast<int>(CorrectionSamples);
    const float f = Frac(phase) * N;
    const int i = static_cast<int>(f) % N;
    return Mix(_correction[i], _correction[(i + 1) % N], f - std::floor(f));
}

float GaitGenerator::StrafeTurn() const {
    // Sideways, the hips turn towards the way they go so the legs walk a diagonal instead of
    // crossing; going backwards-sideways they turn the other way, towards walking backwards.
    const float a = _p.direction * Math::Deg2Rad;
    const float s = std::sin(a);
    return _p.strafeTurn * (std::cos(a) >= -0.02f ? s : -s);
}

GaitGenerator::Foot GaitGenerator::PlaceFoot(float phase, float side) const {
    const float turn = StrafeTurn();
    const glm::quat legFrame = Yaw(turn);
    const float stride = _p.speed * _p.cycle;
    const float d = _p.duty;
    const float fb = _rig.FootBottomHeight();

    // Stepping sideways, the feet keep wider apart so the swinging foot clears the other.
    const float sideways = std::abs(std::sin((_p.direction - turn) * Math::Deg2Rad));
    const float width = _p.stepWidth * (1.0f + _p.strafeWiden * sideways);
    const glm::vec3 nominal = legFrame * glm::vec3(side * width, fb, 0.0f) + _dir * _p.footForward;
    const bool stance = phase < d;
    const float u = phase / d;
    const float w = (phase - d) / (1.0f - d);

    // The flat-foot ankle point: fixed in the world during stance (it moves back at the
    // walking speed in the root's frame), carried forward by a minimum-jerk swing.
    glm::vec3 flat;
    if (stance) flat = nominal + _dir * (d * stride * (0.5f - u));
    else {
        // Eased at both ends: the foot gets going soon after toe off and keeps moving until
        // just before contact, so it does not reach far out and pull back (which would need
        // a longer leg than the body has).
        const float e = _p.swingEase;
        const float g = Mix(std::pow(w, e), 1.0f - std::pow(1.0f - w, e), Smooth(w));
        flat = nominal + _dir * (-0.5f * d * stride + stride * MinJerk(g) - stride * (1.0f - d) * w);
    }

    // Foot pitch, toe up positive: heel strike, roll to flat, heel rise, toe off, swing.
    float pitch;
    if (stance) {
        if (u < _p.footFlat) pitch = _p.heelStrike * (1.0f - Smooth(u / _p.footFlat));
        else if (u < _p.heelOff) pitch = 0.0f;
        else pitch = -_p.toeOff * Smooth((u - _p.heelOff) / (1.0f - _p.heelOff));
    } else if (w < 0.45f) {
        pitch = Mix(-_p.toeOff, 3.0f, Smooth(w / 0.45f));
    } else {
        pitch = Mix(3.0f, _p.heelStrike, Smooth((w - 0.45f) / 0.5f));
    }
    // The roll follows the walking direction: none sideways, reversed (and smaller) backwards.
    const float along = std::cos((_p.direction - turn) * Math::Deg2Rad);
    pitch *= along >= 0.0f ? along : 0.6f * along;

    const glm::quat yawFrame = Yaw(turn + side * _p.toeOut);
    Foot foot;
    foot.stance = stance;
    foot.rotation = glm::normalize(yawFrame * Pitch(-pitch));
    if (pitch >= 0.0f) {
        const glm::vec3 heel = flat + yawFrame * _rig.HeelPoint();
        foot.ankle = heel + foot.rotation * -_rig.HeelPoint();
        foot.toes = 0.0f;
    } else {
        const float tip = -pitch;
        const float bend = std::min(tip, MaxToeBend);
        const glm::vec3 ball = _rig.BallPoint();
        const glm::vec3 tipFromBall(0.0f, -(fb + ball.y), 0.074f * _rig.Scale());
        const glm::vec3 tipPoint = flat + yawFrame * (ball + tipFromBall);
        const glm::quat toesWorld = yawFrame * Pitch(tip - bend);
        const glm::vec3 ballWorld = tipPoint - toesWorld * tipFromBall;
        foot.ankle = ballWorld - foot.rotation * ball;
        foot.toes = -bend;
    }
    if (!stance) {
        foot.ankle.y += _p.lift * Bump(w, _p.liftPeak);
        // Once off the ground the toes relax back to straight.
        foot.toes *= 1.0f - Smooth(w / 0.35f);
    }
    return foot;
}

void GaitGenerator::PlanPelvis(float phase, HumanPose& out) const {
    const float d = _p.duty;
    const glm::quat legFrame = Yaw(StrafeTurn());
    const float bobSign = _p.running ? -1.0f : 1.0f;
    const float standing = _rig.RestPosition(HumanBone::Hips).y;
    const float hipsY = standing * _p.hipsHeight + bobSign * 0.5f * _p.bob * Cycle(2.0f * (phase - 0.5f * d));
    const float lateral = -_p.sway * CycleSin(phase + 0.25f - 0.5f * d);
    const float surge = -_p.surge * CycleSin(2.0f * (phase - 0.5f * d));
    out.hipsPosition = glm::vec3(0.0f, hipsY, 0.0f) + legFrame * glm::vec3(lateral, 0.0f, 0.0f) + _dir * surge;
    const float pelvisYaw = _p.pelvisYaw * Cycle(phase);
    const float pelvisRoll = -_p.pelvisRoll * CycleSin(phase + 0.25f - 0.17f);
    const float pelvisTilt = _p.pelvisTilt + _p.pelvisTiltSwing * Cycle(2.0f * (phase - 0.5f * d));
    out[HumanBone::Hips] = Euler(pelvisTilt, StrafeTurn() + pelvisYaw, pelvisRoll);
}

void GaitGenerator::Pose(float time, HumanPose& out, float* outCorrection) const {
    const float phase = Frac(time / _p.cycle);
    const float d = _p.duty;
    const float turn = StrafeTurn();

    out = HumanPose();
    out.rootPosition = _dir * (_p.speed * time);
    out.rootYaw = 0.0f;

    PlanPelvis(phase, out);
    const float pelvisYaw = _p.pelvisYaw * Cycle(phase);
    const float pelvisRoll = -_p.pelvisRoll * CycleSin(phase + 0.25f - 0.17f);
    const float pelvisTilt = _p.pelvisTilt + _p.pelvisTiltSwing * Cycle(2.0f * (phase - 0.5f * d));

    // Feet.
    const Foot left = PlaceFoot(phase, -1.0f);
    const Foot right = PlaceFoot(Frac(phase + 0.5f), 1.0f);
    const float reach = _rig.LegLength() * 0.9985f;
    // The pelvis comes down where the plan would overstretch a planted leg, by the smoothed
    // correction worked out for the whole cycle (a hard clamp would jolt it).
    const float lower = Correction(phase);
    out.hipsPosition.y -= lower;
    if (outCorrection) *outCorrection = lower;
    // A swing foot out of reach is drawn in towards the hip, as a bending knee draws it.
    Foot feet[2] = {left, right};
    const HumanBone hipBones[2] = {HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg};
    for (int i = 0; i < 2; ++i) {
        if (feet[i].stance) continue;
        const glm::vec3 hip = out.hipsPosition + out[HumanBone::Hips] * _rig.RestLocalPosition(hipBones[i]);
        // A soft limit, so the knee keeps some bend at full stretch and the limit has no corner.
        const glm::vec3 delta = feet[i].ankle - hip;
        const float dist = glm::length(delta);
        const float full = reach * _p.swingReach, knee = full - 0.1f * reach;
        // It fades out towards lift-off and touch-down, where the path meets the planted foot.
        const float k = SwingLimit(Frac(phase + (i == 1 ? 0.5f : 0.0f)));
        if (dist > knee && k > 0.0f) {
            const float limited = knee + (full - knee) * std::tanh((dist - knee) / (full - knee));
            feet[i].ankle = hip + delta * (Mix(dist, limited, k) / dist);
        }
    }

    // Trunk: counter-rotation against the pelvis, forward lean, leaning over the stance foot.
    const float chestWorldYaw = -_p.chestYaw * Cycle(phase - 0.02f);
    const float twist = chestWorldYaw - (turn + pelvisYaw);
    const float trunkPitch = _p.lean + _p.leanSwing * Cycle(2.0f * (phase - 0.5f * d - 0.05f));
    const float trunkRoll = -0.5f * pelvisRoll + _p.trunkSway * CycleSin(phase + 0.25f - 0.5f * d);
    const float spinePitch = 0.5f * (trunkPitch - pelvisTilt);
    const float spineRoll = 0.5f * (trunkRoll - pelvisRoll);
    out[HumanBone::Spine] = Euler(spinePitch, 0.4f * twist, spineRoll);
    out[HumanBone::Chest] = Euler(spinePitch, 0.6f * twist, spineRoll);

    // Arms against the legs: the left arm is forward when the right leg is.
    for (const float side : {-1.0f, 1.0f}) {
        const Side s = side < 0 ? Side::Left : Side::Right;
        const float f = -side * Cycle(phase - _p.armLag);
        const float fHand = -side * Cycle(phase - _p.armLag - _p.handLag);
        out[Bone(s, HumanBone::LeftShoulder)] = Euler(0.0f, side * -_p.shoulderSwing * f, side * _p.shrug);
        out[Bone(s, HumanBone::LeftUpperArm)] =
            Euler(-(_p.armForward + _p.armSwing * f), 0.0f, side * (_p.armOut - 3.0f * std::max(f, 0.0f)));
        out[Bone(s, HumanBone::LeftLowerArm)] = Euler(-(_p.elbow + _p.elbowSwing * (0.5f + 0.5f * f)), 0.0f, 0.0f);
        out[Bone(s, HumanBone::LeftHand)] = Euler(-4.0f - _p.handSwing * 2.5f * (fHand - f), 0.0f, 0.0f);
    }

    // Legs by their ankles; knees point ahead and a little out.
    for (const auto& [foot, s] : {std::pair{&feet[0], Side::Left}, std::pair{&feet[1], Side::Right}}) {
        const float side = SideSign(s);
        const glm::vec3 knee =
            Yaw(turn + side * _p.toeOut * 0.7f) * glm::normalize(glm::vec3(side * _p.kneeOut, 0.0f, 1.0f));
        SolveLeg(_rig, out, s, foot->ankle, foot->rotation, knee);
        out[Bone(s, HumanBone::LeftToes)] = Pitch(foot->toes);
    }

    // Head: keeps level and looking ahead, so it undoes most of the trunk's motion.
    const PoseSpace space(_rig, out);
    const glm::quat chest = space.Rotation(HumanBone::Chest);
    const glm::quat wanted = glm::slerp(chest, Pitch(_p.headPitch), _p.headStabilize);
    const glm::quat delta = glm::normalize(glm::inverse(chest) * wanted);
    const glm::quat neck = glm::slerp(glm::quat(1, 0, 0, 0), delta, 0.4f);
    out[HumanBone::Neck] = neck;
    out[HumanBone::Head] = glm::normalize(glm::inverse(neck) * delta);
}

void GaitGenerator::Sample(float time, HumanPose& outPose) const { Pose(time, outPose, nullptr); }

float GaitGenerator::ReachCorrection(float time) const {
    HumanPose pose;
    float c = 0.0f;
    Pose(time, pose, &c);
    return c;
}

void GaitGenerator::SampleCurves(float time, float* outValues) const {
    // The foot IK weight: full while the sole lies flat, fading over heel strike and heel rise.
    const float phase = Frac(time / _p.cycle);
    for (int i = 0; i < 2; ++i) {
        const float ph = Frac(phase + (i == 1 ? 0.5f : 0.0f));
        const float u = ph / _p.duty;
        outValues[i] =
            u < 1.0f ? Window(u, 0.0f, _p.footFlat, _p.heelOff, _p.heelOff + 0.3f * (1.0f - _p.heelOff)) : 0.0f;
    }
}

std::vector<ClipEvent> GaitGenerator::Events() const {
    return {ClipEvent{0.0f, "Step", {}}, ClipEvent{0.5f * _p.cycle, "Step", {}}};
}

}  // namespace Engine::Synth
