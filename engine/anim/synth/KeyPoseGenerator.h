#pragma once
// Motion from a few key poses, the way an animator blocks a shot: each key gives joint angles
// (only those that change), the hips, optionally where a foot or hand must be (it is then
// placed by IK, so contacts stay put), and the model root for clips that travel. Between keys
// every value follows a smooth spline that passes through the keys without stopping, except
// where a value holds still between two keys (it then holds exactly, so a planted foot does
// not drift) or where a key is marked "stop". Groups of bones may trail the body by a short
// lag ("overlap"), which gives the follow-through of arms and head, and a slow breath can be
// laid over everything.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/synth/ClipGenerator.h"

namespace Engine::Synth {

enum class Limb : uint8_t { LeftFoot, RightFoot, LeftHand, RightHand, Count };
inline constexpr int LimbCount = static_cast<int>(Limb::Count);

struct PoseKey {
    float time = 0.0f;
    bool stop = false;
    std::optional<glm::vec3> root;
    std::optional<float> rootYaw;
    std::optional<glm::vec3> hips;                               // position in the root's space
    std::optional<glm::vec3> hipsRotation;                       // Euler degrees
    std::array<std::optional<glm::vec3>, HumanBoneCount> bones;  // Euler degrees
    struct Target {
        std::optional<glm::vec3> position;
        std::optional<glm::vec3> rotation;  // Euler degrees, root space (hands: their space)
        std::optional<glm::vec3> bend;      // knee / elbow direction
    };
    std::array<Target, LimbCount> limbs;
};

struct KeyPoseSettings {
    float length = 1.0f;
    bool loop = false;
    bool rootMotion = false;
    float breathing = 0.0f;  // degrees of chest rise
    float breathPeriod = 3.6f;
    std::array<float, static_cast<int>(BodyRegion::Count)> overlap{};  // seconds of lag
    bool handsInChestSpace = false;  // hand targets move with the chest (held weapons)
    glm::vec3 rootTravel{0};         // how far a looping clip's root moves per loop
};

class KeyPoseGenerator final : public ClipGenerator {
public:
    KeyPoseGenerator(KeyPoseSettings settings, std::vector<PoseKey> keys);
    // Reads {"length", "loop", "rootMotion", "breathing", "overlap": {region: seconds},
    // "handSpace": "chest", "keys": [...]}. Errors name the key and field.
    static std::unique_ptr<KeyPoseGenerator> FromJson(const nlohmann::json& params, std::string& outError);

    float Length() const override { return _settings.length; }
    bool Loop() const override { return _settings.loop; }
    bool RootMotion() const override { return _settings.rootMotion; }
    void Sample(float time, HumanPose& outPose) const override;

private:
    // Every value of a key as one flat list of channels, so splines treat them alike.
    static constexpr int ChannelCount = 3 + 1 + 3 + 3 + 3 * HumanBoneCount + 9 * LimbCount;
    using Frame = std::array<float, ChannelCount>;

    void Complete(std::vector<PoseKey>& keys);
    float ValueAt(int channel, float time) const;
    void Build(const Frame& values, const Frame& lagged, HumanPose& out, bool withIK, float time) const;
    glm::quat LimbRotation(int limb, float time) const;

    KeyPoseSettings _settings;
    HumanoidRig _rig;
    std::vector<float> _times;
    std::vector<Frame> _frames;
    std::vector<bool> _stops;
    std::array<bool, LimbCount> _ik{};
};

}  // namespace Engine::Synth
