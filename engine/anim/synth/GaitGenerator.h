#pragma once
// Walking and running, in any direction, as a person does it: each foot is planted and rolls
// heel, flat, ball and toe while the pelvis travels over it (no sliding: the planted point is
// fixed in the world); the swing foot moves with a minimum-jerk path and clears the ground;
// the pelvis rises over the stance leg when walking and drops into it when running, sways
// towards it, turns with the swinging leg and drops on the swing side; the chest turns
// against the pelvis, the arms swing against the legs with a little lag, the elbows bend more
// on the forward swing, and the head stays level and looking ahead. Legs are placed by their
// ankles, so the knees bend at contact by themselves.
//
// Phase 0 is the left heel strike and 0.5 the right one, for every gait, so clips blended
// with synchronised time keep their feet in step.
#include <array>

#include "engine/anim/synth/ClipGenerator.h"
#include "engine/core/ReflectMacros.h"

namespace Engine::Synth {

struct GaitParams {
    SANDBOX_REFLECT(GaitParams);

public:
    float speed = 1.5f;          // m/s for the reference rig
    float direction = 0.0f;      // degrees from forward, positive to the right
    float cycle = 1.05f;         // seconds per stride (two steps)
    float duty = 0.60f;          // share of the stride a foot is on the ground
    bool running = false;        // pelvis lowest (not highest) over the stance foot
    float hipsHeight = 0.975f;   // hips height at mid-stance, share of the standing height
    float bob = 0.040f;          // pelvis rise and fall, metres
    float sway = 0.022f;         // pelvis travel towards the stance foot, metres
    float surge = 0.008f;        // forward speed wobble of the pelvis, metres
    float stepWidth = 0.085f;    // distance of each foot line from the centre, metres
    float footForward = -0.12f;  // foot path centre ahead (+) or behind (-) the hip
    float lift = 0.09f;          // extra swing clearance of the ankle, metres
    float liftPeak = 0.22f;      // where in the swing the ankle is highest (0..1)
    float swingEase = 0.75f;     // below 1 the swing foot gets going sooner after toe off
    float swingReach = 0.998f;   // how straight the swing leg may get, share of the leg length
    float heelStrike = 16.0f;    // toe-up at contact, degrees
    float toeOff = 60.0f;        // heel-up at lift-off, degrees
    float footFlat = 0.18f;      // share of stance until the sole is flat
    float heelOff = 0.55f;       // share of stance when the heel rises
    float toeOut = 6.0f;         // degrees
    float pelvisYaw = 5.0f;      // degrees each way
    float pelvisRoll = 4.0f;     // swing side drop, degrees
    float pelvisTilt = 4.0f;     // forward tilt, degrees
    float pelvisTiltSwing = 1.5f;
    float lean = 3.0f;  // trunk forward lean, degrees
    float leanSwing = 1.2f;
    float trunkSway = 1.5f;      // trunk lean towards the stance foot, degrees
    float chestYaw = 6.0f;       // chest turn against the pelvis, degrees (world)
    float strafeTurn = 35.0f;    // hips turn towards a sideways direction, degrees
    float strafeWiden = 0.6f;    // wider feet when stepping sideways (share of stepWidth)
    float armSwing = 18.0f;      // shoulder swing each way, degrees
    float armForward = 3.0f;     // mean forward carry of the arms, degrees
    float armOut = 7.0f;         // arms away from the body, degrees
    float elbow = 16.0f;         // mean elbow bend, degrees
    float elbowSwing = 14.0f;    // extra bend on the forward swing
    float armLag = 0.04f;        // arms trail the legs, share of a stride
    float handLag = 0.07f;       // hands trail the forearms
    float handSwing = 8.0f;      // wrist follow-through, degrees
    float shoulderSwing = 3.0f;  // shoulder girdle forward with the arm, degrees
    float shrug = 0.0f;          // shoulders raised, degrees (running)
    float headStabilize = 0.85f;
    float headPitch = 0.0f;  // degrees, positive looks down
    float kneeOut = 0.08f;   // knees point slightly outwards
};

class GaitGenerator final : public ClipGenerator {
public:
    explicit GaitGenerator(const GaitParams& params);

    float Length() const override { return _p.cycle; }
    bool Loop() const override { return true; }
    bool RootMotion() const override { return true; }
    void Sample(float time, HumanPose& outPose) const override;
    std::vector<std::string> CurveNames() const override { return {"LeftFootIK", "RightFootIK"}; }
    void SampleCurves(float time, float* outValues) const override;
    std::vector<ClipEvent> Events() const override;

    const GaitParams& Params() const { return _p; }
    // How far the pelvis had to come down below its planned height at `time` so the legs
    // reach the ground (0 when the plan fits the legs).
    float ReachCorrection(float time) const;

private:
    struct Foot {
        glm::vec3 ankle;
        glm::quat rotation;
        float toes;  // toe bend, degrees (up is negative)
        bool stance;
    };
    static constexpr size_t CorrectionSamples = 240;

    Foot PlaceFoot(float phase, float side) const;
    float StrafeTurn() const;
    void PlanPelvis(float phase, HumanPose& out) const;
    float Overreach(float phase) const;
    void BuildCorrection();
    float Correction(float phase) const;
    // How much of the swing leg's soft reach limit applies at a foot's phase (0 in stance).
    float SwingLimit(float footPhase) const;
    void Pose(float time, HumanPose& out, float* outCorrection) const;

    GaitParams _p;
    HumanoidRig _rig;
    glm::vec3 _dir;
    std::array<float, CorrectionSamples> _correction{};
};

}  // namespace Engine::Synth
