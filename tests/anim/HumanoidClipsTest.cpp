// The humanoid clips are content made by our generators; these checks catch the faults that
// make a body look wrong: feet that slide or sink while planted, knees bending backwards,
// feet passing through each other, sudden jumps between frames, broken loops.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/ClipLoader.h"
#include "engine/anim/synth/HumanPose.h"
#include "engine/core/AssetRegistry.h"
#include "support/TestWorld.h"

using namespace Engine;
using namespace Engine::Synth;

namespace Testing {
namespace {

class HumanoidClipsTest : public TestWorld {
protected:
    // Uses EXPECT because gtest's fatal assertions work only in functions returning void. A failed
    // load is therefore recorded and returned as null, and the caller must test the pointer before
    // using it.
    std::shared_ptr<AnimationClip> Load(const std::string& path) {
        std::string error;
        auto clip = ClipLoader::Load(path, error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    // Rebuilds a pose from one baked frame without interpolating. Bones that have no rotation
    // track keep the value a fresh HumanPose gives them.
    static HumanPose Frame(const AnimationClip& clip, int f) {
        HumanPose pose;
        for (const AnimationClip::Track& t : clip.Tracks()) {
            // Count marks a track that belongs to no humanoid bone, so it can't index the pose.
            if (t.bone == HumanBone::Count) continue;
            if (t.rotation >= 0) pose[t.bone] = clip.RotationFrame(f)[t.rotation];
            // A negative index means the track lacks that channel. Only the hips have a place for
            // a position in the pose.
            if (t.position >= 0 && t.bone == HumanBone::Hips) pose.hipsPosition = clip.PositionFrame(f)[t.position];
        }
        return pose;
    }
    // Frames include both ends of the clip, so there is one interval fewer than frames: with 31
    // frames over 1 s, frame 15 is at 0.5 s and frame 30 at 1 s. Needs a clip of at least two
    // frames.
    static float FrameTime(const AnimationClip& clip, int f) {
        return clip.Length() * static_cast<float>(f) / static_cast<float>(clip.FrameCount() - 1);
    }
    const HumanoidRig _rig = HumanoidRig::FromHeight();
};

// Lists the clips as paths relative to the content root, the form the loader is given elsewhere,
// sorted so that failures come in the same order from run to run.
std::vector<std::string> AllClips() {
    std::vector<std::string> paths;
    const std::filesystem::path root(ContentRoot());
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "clips"))
        if (e.path().extension() == ".anim") paths.push_back(std::filesystem::relative(e.path(), root).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Walks neighbouring frames and keeps the fastest turn and hip movement of the whole clip, so a
// failure reports the worst spot once and not every bad frame.
TEST_F(HumanoidClipsTest, EveryClipLoadsAndMovesWithoutJumps) {
    const std::vector<std::string> paths = AllClips();
    // Guards against passing on an empty or misplaced content folder.
    ASSERT_GE(paths.size(), 50u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto clip = Load(path);
        if (!clip) continue;
        ASSERT_TRUE(clip->IsHumanoid()) << "humanoid clips scale with the rig";
        const float dt = clip->Length() / static_cast<float>(clip->FrameCount() - 1);
        float worstTurn = 0.0f, worstMove = 0.0f, worstTime = 0.0f;
        HumanBone worstBone = HumanBone::Hips;
        HumanPose prev = Frame(*clip, 0);
        for (int f = 1; f < clip->FrameCount(); ++f) {
            const HumanPose pose = Frame(*clip, f);
            for (int b = 0; b < HumanBoneCount; ++b) {
                // Dividing by the frame time makes clips of different rates comparable. At 30
                // frames a second a 5 degree change is 150 degrees a second, and the limit of 1500
                // is reached at 50 degrees between two frames.
                const float turn =
                    Math::Angle(prev.local[static_cast<size_t>(b)], pose.local[static_cast<size_t>(b)]) / dt;
                if (turn > worstTurn) {
                    worstTurn = turn;
                    worstBone = HumanBones::At(b);
                    worstTime = FrameTime(*clip, f);
                }
            }
            // The same measure for the hips: at 30 frames a second the limit of 6 allows 0.2 m
            // between frames.
            worstMove = std::max(worstMove, glm::distance(prev.hipsPosition, pose.hipsPosition) / dt);
            prev = pose;
        }
        // A fast human limb turns a few hundred degrees a second; a pop is thousands.
        EXPECT_LT(worstTurn, 1500.0f) << HumanBones::Name(worstBone) << " turns too fast at " << worstTime << " s";
        EXPECT_LT(worstMove, 6.0f) << "the hips jump between two frames";
        // A looping clip repeats its first pose in its last frame. The frame loop above never
        // compares those two, so the seam needs its own check.
        if (clip->IsLooping()) {
            const HumanPose first = Frame(*clip, 0), last = Frame(*clip, clip->FrameCount() - 1);
            for (int b = 0; b < HumanBoneCount; ++b)
                EXPECT_LT(Math::Angle(first.local[static_cast<size_t>(b)], last.local[static_cast<size_t>(b)]), 0.5f)
                    << "loop seam at " << HumanBones::Name(HumanBones::At(b));
            EXPECT_LT(glm::distance(first.hipsPosition, last.hipsPosition), 0.002f);
        }
    }
}

// Walking and running: planted feet hold still in the world, nothing sinks into the floor,
// knees only bend forwards, and the two feet keep clear of each other.
TEST_F(HumanoidClipsTest, LocomotionPlantsFeetAndKeepsKneesAndFeetApart) {
    const char* gaits[] = {
        "clips/humanoid/walk.anim",      "clips/humanoid/run.anim",       "clips/humanoid/strafe_f.anim",
        "clips/humanoid/strafe_fr.anim", "clips/humanoid/strafe_r.anim",  "clips/humanoid/strafe_br.anim",
        "clips/humanoid/strafe_b.anim",  "clips/humanoid/strafe_bl.anim", "clips/humanoid/strafe_l.anim",
        "clips/humanoid/strafe_fl.anim", "clips/bot/walk.anim",           "clips/bot/run.anim",
        "clips/boss/walk.anim"};
    for (const char* path : gaits) {
        SCOPED_TRACE(path);
        auto clip = Load(path);
        if (!clip) continue;
        // The world position of a foot is built from the root motion below; without it a walking
        // foot would seem to slide backwards under the body.
        ASSERT_TRUE(clip->HasRootMotion());
        EXPECT_EQ(std::count_if(clip->Events().begin(), clip->Events().end(),
                                [](const ClipEvent& e) { return e.name == "Step"; }),
                  2);
        // FindCurve gives a negative index for a missing curve, which must not reach CurveAt.
        const int curves[2] = {clip->FindCurve("LeftFootIK"), clip->FindCurve("RightFootIK")};
        ASSERT_GE(curves[0], 0);
        ASSERT_GE(curves[1], 0);
        const HumanBone feet[2] = {HumanBone::LeftFoot, HumanBone::RightFoot};
        glm::vec3 plantedAt[2];
        bool planted[2] = {false, false};
        // The gap starts huge so that the first frame replaces it. The others start at zero, so
        // only real slide, depth or backward bend raises them.
        float slide = 0.0f, sink = 0.0f, minGap = 1e9f, backwardsKnee = 0.0f;
        for (int f = 0; f < clip->FrameCount(); ++f) {
            const HumanPose pose = Frame(*clip, f);
            const PoseSpace space(_rig, pose);
            glm::vec3 root;
            glm::quat rootRotation;
            clip->SampleRoot(FrameTime(*clip, f), root, rootRotation);
            for (int s = 0; s < 2; ++s) {
                // Only the root's translation is added, so this holds for gaits that travel
                // without turning.
                const glm::vec3 world = root + space.Position(feet[s]);
                const float weight = clip->CurveAt(curves[s], f);
                // Only a fully weighted foot counts as planted; while the weight fades in or out
                // the foot is free to move.
                if (weight > 0.999f) {
                    // The anchor is taken on the first planted frame and kept until the foot
                    // lifts. Measuring from it, not from the previous frame, lets slow drift add
                    // up: 2 mm a frame comes to 12 mm after six frames and breaks the 1 cm limit.
                    if (!planted[s]) plantedAt[s] = world;
                    planted[s] = true;
                    slide = std::max(slide, glm::distance(world, plantedAt[s]));
                } else {
                    planted[s] = false;
                }
                // Tests the heel and the point of the sole under the ball. The offset cancels the
                // ball's own height, leaving y at minus FootBottomHeight. The floor is y = 0 in
                // pose space, so negating y turns depth into a positive number.
                for (const glm::vec3& p :
                     {_rig.HeelPoint(),
                      _rig.BallPoint() + glm::vec3(0, -_rig.FootBottomHeight() - _rig.BallPoint().y, 0)})
                    sink = std::max(sink, -space.Point(feet[s], p).y);
                // The knee's bend is stored as the local rotation of the foot's parent bone.
                const glm::quat knee = pose[HumanBones::Parent(feet[s])];
                // The knee hinge turns about +X; a backwards bend shows as a negative angle.
                backwardsKnee = std::max(
                    backwardsKnee,
                    -glm::degrees(2.0f * std::asin(std::clamp(knee.x * (knee.w >= 0 ? 1.0f : -1.0f), -1.0f, 1.0f))));
            }
            // Both feet are taken in pose space, since adding the same root to each would not
            // change their distance.
            minGap = std::min(minGap, glm::distance(space.Position(feet[0]), space.Position(feet[1])));
        }
        EXPECT_LT(slide, 0.01f) << "a planted foot slides";
        EXPECT_LT(sink, 0.01f) << "a foot goes into the floor";
        EXPECT_LT(backwardsKnee, 1.0f) << "a knee bends backwards";
        EXPECT_GT(minGap, 0.11f) << "the feet pass through each other";
    }
}

// Clips that stand, kneel, sit or lie keep every body part on or above the floor (a part
// sinking through it shows at once). Airborne clips (jumps, falls) and climbing have no floor
// under them; a death's last moments are the ragdoll's business.
TEST_F(HumanoidClipsTest, GroundedClipsKeepTheBodyAboveTheFloor) {
    for (const std::string& path : AllClips()) {
        // The words are looked for in the whole path, so a new clip with one of them in its file
        // or folder name is left out of this check too.
        if (path.find("jump") != std::string::npos || path.find("fall") != std::string::npos ||
            path.find("climb") != std::string::npos || path.find("death") != std::string::npos)
            continue;
        SCOPED_TRACE(path);
        auto clip = Load(path);
        if (!clip) continue;
        // Keeps the single lowest point of the clip with its bone and time, so the message can say
        // where to look.
        float lowest = 1e9f, when = 0.0f;
        HumanBone which = HumanBone::Hips;
        for (int f = 0; f < clip->FrameCount(); ++f) {
            const HumanPose pose = Frame(*clip, f);
            const PoseSpace space(_rig, pose);
            for (int b = 0; b < HumanBoneCount; ++b) {
                // Body parts are indexed by bone number, so the list must stay in the order of the
                // bones.
                const BodyPart& part = _rig.Parts()[static_cast<size_t>(b)];
                const HumanBone bone = HumanBones::At(b);
                const glm::vec3 c = space.Point(bone, part.center);
                const glm::quat r = space.Rotation(bone);
                // A part that is neither capsule nor box keeps this huge value and can't become
                // the lowest.
                float y = 1e9f;
                if (part.shape == PartShape::Capsule) {
                    glm::vec3 axis(0);
                    axis[part.axis] = 1.0f;
                    const float radius = HumanoidRig::RoundRadius(part);
                    // Half the length less the radius reaches from the centre to the middle of a
                    // round end. An upright capsule 0.4 long with radius 0.05 and its centre at
                    // 0.2 has end centres at 0.35 and 0.05, so its lowest point is 0.05 - 0.05 =
                    // 0. Taking the lower of the two ends makes the direction of the axis
                    // irrelevant.
                    const glm::vec3 d = r * axis * (0.5f * part.size.y - radius);
                    y = std::min(c.y + d.y, c.y - d.y) - radius;
                } else if (part.shape == PartShape::Box) {
                    const glm::vec3 e = part.size * 0.5f;
                    // The three low bits of i pick the sign on x, y and z, which visits the eight
                    // corners; i = 5 is binary 101 and gives +x, -y, +z. The corners are rotated
                    // before their height is taken, because a tilted box touches the floor with a
                    // corner.
                    for (int i = 0; i < 8; ++i)
                        y = std::min(y,
                                     (c + r * glm::vec3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z)).y);
                }
                if (y < lowest) {
                    lowest = y;
                    which = bone;
                    when = FrameTime(*clip, f);
                }
            }
        }
        // Allows 3 cm of overlap. The message negates the height so that it reads as a depth.
        EXPECT_GT(lowest, -0.03f) << HumanBones::Name(which) << " is " << -lowest << " m into the floor at " << when
                                  << " s";
    }
}

// Compares the average root velocity axis by axis, so a clip with the right speed in the wrong
// direction fails too. Forward is +Z and right is +X. A diagonal strafe keeps the full 1.6 by
// splitting it: 1.6 * 0.7071 = 1.131 on each axis, whose combined length is 1.6 again.
TEST_F(HumanoidClipsTest, RootMotionMatchesTheGaitSpeedAndDirection) {
    struct Case {
        const char* path;
        glm::vec3 velocity;
    } cases[] = {
        {"clips/humanoid/walk.anim", {0, 0, 1.5f}},
        {"clips/humanoid/strafe_r.anim", {1.6f, 0, 0}},
        {"clips/humanoid/strafe_bl.anim", {-1.6f * 0.7071f, 0, -1.6f * 0.7071f}},
        {"clips/humanoid/climb_up.anim", {0, 0.5f, 0}},
        {"clips/humanoid/climb_down.anim", {0, -0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto clip = Load(c.path);
        if (!clip) continue;
        const glm::vec3 v = clip->AverageVelocity();
        EXPECT_NEAR(v.x, c.velocity.x, 0.01f);
        EXPECT_NEAR(v.y, c.velocity.y, 0.01f);
        EXPECT_NEAR(v.z, c.velocity.z, 0.01f);
    }
}

TEST_F(HumanoidClipsTest, ClipsCarryTheirEventsAndFootCurves) {
    auto throwClip = Load("clips/humanoid/throw.anim");
    ASSERT_TRUE(throwClip);
    EXPECT_TRUE(throwClip->HasEvent("ThrowEvent"));
    auto idle = Load("clips/humanoid/idle.anim");
    ASSERT_TRUE(idle);
    EXPECT_FLOAT_EQ(idle->SampleCurve(idle->FindCurve("LeftFootIK"), 2.0f), 1.0f);
    // Mirrored clips swap the sides of their curves.
    auto left = Load("clips/humanoid/jump_up_left.anim");
    auto right = Load("clips/humanoid/jump_up_right.anim");
    ASSERT_TRUE(left && right);
    // Mirroring left to right keeps a turn about X and reverses turns about Y and Z, hence the
    // negated y and z below. The left clip's right thigh must match the right clip's left thigh
    // treated this way, within 0.01.
    const HumanPose l = Frame(*left, 0), r = Frame(*right, 0);
    EXPECT_LT(Math::Angle(l[HumanBone::RightUpperLeg],
                          glm::quat(r[HumanBone::LeftUpperLeg].w, r[HumanBone::LeftUpperLeg].x,
                                    -r[HumanBone::LeftUpperLeg].y, -r[HumanBone::LeftUpperLeg].z)),
              0.01f);
}

// Each case is one faulty clip and a fragment its error must contain. The fragment names the
// field, or the limit that was broken, so the person editing the clip can find the place.
TEST_F(HumanoidClipsTest, BadClipFilesAreReportedWithTheField) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"generator": "Dance"})", "generator"},
        {R"({"generator": "Gait", "params": {"speeed": 2}})", "speeed"},
        {R"({"generator": "Gait", "params": {"speed": "fast"}})", "speed"},
        {R"({"generator": "KeyPoses", "params": {"length": 1, "keys": [{"time": 0, "bones": {"Tail": [0, 0, 0]}}]}})",
         "Tail"},
        {R"({"generator": "KeyPoses", "params": {"length": 1, "keys": [{"time": 3}]}})", "outside"},
        {R"({"generator": "Gait", "events": [{"time": 9, "name": "Step"}]})", "events[0]"},
        {R"({"generator": "Gait", "events": [{"time": 0.1}]})", "events[0]"},
        {R"({"generator": "Keyframes", "params": {"tracks": [{"path": "Lid", "rotation": [[0, 1]]}]}})", "rotation"},
        {R"({"extends": "clips/nowhere.anim"})", "extends"},
        {R"({"generator": "Gait", "colour": "red"})", "colour"},
        {R"([1, 2])", "object"},
        // Lengths and key times beyond ten minutes: an int cast out of range, or gigabytes of samples.
        {R"({"generator": "KeyPoses", "params": {"length": 1e39}})", "at most 600"},
        {R"({"generator": "KeyPoses", "params": {"length": 1e7}})", "at most 600"},
        {R"({"generator": "Keyframes", "params": {"length": 1e7, "tracks": [{"path": "Lid"}]}})", "params.length"},
        {R"({"generator": "Keyframes", "params": {"tracks": [{"path": "Lid", "position": [[1e39, 0, 0, 0]]}]}})",
         "beyond 600 seconds"},
        {R"({"generator": "Keyframes", "params": {"tracks": [{"path": "Lid", "position": [[1e7, 0, 0, 0]]}]}})",
         "beyond 600 seconds"},
        // Key angles a turn at a time from their neighbour's: beyond a float's precision (or range)
        // the loading never ended.
        {R"({"generator": "KeyPoses", "params": {"keys": [{"time": 0}, {"time": 1, "bones": {"Spine": [7e23, 0, 0]}}]}})",
         "keys[1].bones.Spine: expects 3 angles"},
        {R"({"generator": "KeyPoses", "params": {"keys": [{"time": 0}, {"time": 1, "hipsRotation": [0, 1e39, 0]}]}})",
         "keys[1].hipsRotation: expects 3 angles"},
        {R"({"generator": "KeyPoses", "params": {"keys": [{"time": 0, "leftHand": {"position": [1e39, 0, 0]}}]}})",
         "keys[0].leftHand.position"},
        {R"({"generator": "KeyPoses", "params": {"breathing": -1e39}})", "breathing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        // The path given here only has to come back in the message; the clip itself comes from the
        // parsed text.
        EXPECT_FALSE(ClipLoader::FromJson(nlohmann::json::parse(c.json), "clips/test.anim", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("clips/test.anim"), std::string::npos) << error;
    }
    // Within ten minutes, but so many tracks at the highest rate that the baked samples would fill memory.
    nlohmann::json many = {{"generator", "Keyframes"}, {"fps", 240}, {"params", {{"tracks", nlohmann::json::array()}}}};
    // Each key sits at 600 s, the longest time allowed, so no single track breaks a limit. At 240
    // frames a second that is about 144,000 samples a track and 5.76 million for the 40 together,
    // so the refusal has to come from the total.
    for (int i = 0; i < 40; ++i)
        many["params"]["tracks"].push_back({{"path", "Part" + std::to_string(i)}, {"position", {{600, 0, 0, 0}}}});
    std::string error;
    EXPECT_FALSE(ClipLoader::FromJson(many, "clips/many.anim", error));
    EXPECT_NE(error.find("samples"), std::string::npos) << error;
}

TEST_F(HumanoidClipsTest, ALoopOfOneKeyHoldsThatPose) {
    // The one key sits at the loop's end, so there is no second key to wrap round to.
    std::string error;
    auto clip = ClipLoader::FromJson(nlohmann::json::parse(R"({"generator": "KeyPoses", "params": {"length": 1,
        "loop": true, "keys": [{"time": 1, "leftFoot": {"position": [0.1, 0, 0], "rotation": [0, 20, 0]},
                                           "leftHand": {"position": [0.2, 1, 0.2], "rotation": [10, 0, 0]}}]}})"),
                                     "clips/still.anim", error);
    ASSERT_TRUE(clip) << error;
    // Every frame is checked, because the frames before the only key are the ones that depend on
    // wrapping round.
    for (int f = 0; f < clip->FrameCount(); ++f)
        for (size_t b = 0; b < clip->Tracks().size(); ++b) {
            // Uses the track number as the rotation index, which relies on the clip's tracks
            // having their rotations in the same order.
            const glm::quat q = clip->RotationFrame(f)[b];
            // The dot product sums the squares of the four components, so a NaN or infinity in one
            // of them makes the result non-finite.
            ASSERT_TRUE(std::isfinite(glm::dot(q, q))) << "frame " << f << " bone " << b;
        }
}

// Covers a clip for a plain object, whose tracks are named by path and not by bone, and then the
// sharing of loaded clips by the registry.
TEST_F(HumanoidClipsTest, KeyframedSceneClipPlaysThroughTheAssetRegistry) {
    std::string error;
    auto clip =
        ClipLoader::FromJson(nlohmann::json::parse(R"({"generator": "Keyframes", "params": {"length": 2, "loop": true,
        "tracks": [{"path": "Lid", "rotation": [[0, 0, 0, 0], [1, -80, 0, 0], [2, 0, 0, 0]], "position": [[0, 0, 1, 0]]}]}})"),
                             "clips/lid.anim", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FALSE(clip->IsHumanoid());
    EXPECT_TRUE(clip->IsLooping());
    int f;
    float a;
    // Gives the frame at or before the time and the fraction towards the next one. One second is
    // the middle of this two second clip, so frame f + 1 exists for the slerp, and the result
    // should be the key of -80 degrees about X.
    clip->Locate(1.0f, f, a);
    const AnimationClip::Track& t = clip->Tracks()[0];
    const glm::quat q = glm::slerp(clip->RotationFrame(f)[t.rotation], clip->RotationFrame(f + 1)[t.rotation], a);
    EXPECT_NEAR(Math::Angle(q, Math::Euler(-80, 0, 0)), 0.0f, 0.5f);
    // The track has a single position key, so its height of 1 must hold at later times too; no
    // blend between frames is needed.
    EXPECT_NEAR(clip->PositionFrame(f)[t.position].y, 1.0f, 1e-5f);

    auto fromRegistry = GetWorld().Assets().Load<AnimationClip>("clips/humanoid/walk.anim");
    ASSERT_TRUE(fromRegistry);
    // Compares addresses, not contents: a second load of the same path must return the clip
    // already held, not another copy.
    EXPECT_EQ(fromRegistry.get(), GetWorld().Assets().Load<AnimationClip>("clips/humanoid/walk.anim").get());
}

}  // namespace
}  // namespace Testing
