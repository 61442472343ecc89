#pragma once
// A clip: bone tracks sampled at a fixed rate, the model root's own motion (root motion),
// named float curves and named events. Samples are stored frame by frame so evaluating every
// track at one time reads one contiguous block. Clips come from ".anim" files, which either
// list keys (scene animations) or name one of our generators with its parameters (every
// humanoid clip); see ClipLoader.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/HumanBone.h"
#include "engine/core/Asset.h"
#include "engine/core/Value.h"

namespace Engine {

struct ClipEvent {
    float time = 0.0f;  // seconds from the start of the clip
    std::string name;
    // Passed to methods reached by name when set; handlers see it too.
    Value argument;
};

class AnimationClip final : public Asset {
public:
    struct Track {
        std::string path;  // bone name, or a path below the animated object ("Door/Hinge")
        HumanBone bone = HumanBone::Count;
        int rotation = -1;  // index among rotation tracks, or -1
        int position = -1;  // index among position tracks, or -1
    };
    struct Curve {
        std::string name;
        std::vector<float> values;  // one per frame
    };

    AnimationClip() = default;

    // Sizes the clip: `frames` samples (>= 2) spread evenly over `length` seconds, the last
    // at `length` (a looping clip's last frame repeats its first).
    void Allocate(std::string name, float length, int frames, std::vector<Track> tracks, bool rootMotion);
    void SetLooping(bool loop) { _loop = loop; }
    // Humanoid clips are authored for a rig of this height; positions scale with the rig.
    void SetReferenceHeight(float height) { _referenceHeight = height; }
    int AddCurve(std::string name);
    void AddEvent(ClipEvent e);

    glm::quat& RotationAt(int frame, int rotationTrack) {
        return _rotations[static_cast<size_t>(frame * _rotationCount + rotationTrack)];
    }
    glm::vec3& PositionAt(int frame, int positionTrack) {
        return _positions[static_cast<size_t>(frame * _positionCount + positionTrack)];
    }
    glm::vec3& RootPositionAt(int frame) { return _rootPositions[static_cast<size_t>(frame)]; }
    glm::quat& RootRotationAt(int frame) { return _rootRotations[static_cast<size_t>(frame)]; }
    float& CurveAt(int curve, int frame) {
        return _curves[static_cast<size_t>(curve)].values[static_cast<size_t>(frame)];
    }

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    bool IsLooping() const { return _loop; }
    int FrameCount() const { return _frames; }
    float FrameRate() const { return _length > 0 ? static_cast<float>(_frames - 1) / _length : 0.0f; }
    float ReferenceHeight() const { return _referenceHeight; }
    bool HasRootMotion() const { return !_rootPositions.empty(); }
    bool IsHumanoid() const { return _referenceHeight > 0.0f; }

    const std::vector<Track>& Tracks() const { return _tracks; }
    int RotationTrackCount() const { return _rotationCount; }
    int PositionTrackCount() const { return _positionCount; }
    const std::vector<ClipEvent>& Events() const { return _events; }
    bool HasEvents() const { return !_events.empty(); }
    bool HasEvent(std::string_view name) const;
    const std::vector<Curve>& Curves() const { return _curves; }
    int FindCurve(std::string_view name) const;

    // Frame index and blend fraction for a time (clamped into the clip).
    void Locate(float time, int& outFrame, float& outAlpha) const;
    const glm::quat* RotationFrame(int frame) const { return _rotations.data() + frame * _rotationCount; }
    const glm::vec3* PositionFrame(int frame) const { return _positions.data() + frame * _positionCount; }
    float SampleCurve(int curve, float time) const;
    // The model root's pose at a time (identity for clips without root motion).
    void SampleRoot(float time, glm::vec3& outPosition, glm::quat& outRotation) const;
    // Root motion from `from` to `to` seconds (to >= from, both within the clip), in the
    // root's frame at `from`.
    void RootDelta(float from, float to, glm::vec3& outPosition, glm::quat& outRotation) const;
    // Root travel over the whole clip, in the frame of its first pose.
    glm::vec3 RootTravel() const;
    glm::vec3 AverageVelocity() const { return _length > 0 ? RootTravel() / _length : glm::vec3(0); }

    // Checks the data after loading or building (sizes, finite values, event times).
    bool Validate(std::string& outError) const;

private:
    std::string _name;
    float _length = 0.0f;
    int _frames = 0;
    bool _loop = false;
    float _referenceHeight = 0.0f;
    std::vector<Track> _tracks;
    int _rotationCount = 0;
    int _positionCount = 0;
    std::vector<glm::quat> _rotations;
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _rootPositions;
    std::vector<glm::quat> _rootRotations;
    std::vector<Curve> _curves;
    std::vector<ClipEvent> _events;  // sorted by time
};

}  // namespace Engine
