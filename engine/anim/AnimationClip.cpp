/*
 * Stores a clip's sampled keys and answers what they are at a given time. Allocate fixes the frame
 * and track counts that size the key arrays, so it comes before keys are written, events are added
 * or the clip is sampled. Locate turns a time into a pair of neighbouring frames and a fraction,
 * and SampleCurve and SampleRoot blend that pair. Root motion between two times is the difference
 * of two root samples.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"

namespace Engine {

void AnimationClip::Allocate(std::string name, float length, int frames, std::vector<Track> tracks, bool rootMotion) {
    _name = std::move(name);
    // A length above zero keeps Locate's division defined, and two frames give it a pair to blend
    // between.
    _length = std::max(length, 1e-4f);
    _frames = std::max(frames, 2);
    _tracks = std::move(tracks);
    _rotationCount = _positionCount = 0;
    for (Track& t : _tracks) {
        if (t.bone == HumanBone::Count) t.bone = HumanBones::FromName(t.path);
        // On the way in, zero or more only means that the track has this kind of key; here it
        // becomes a dense index. Rotations given as 0, -1, 0 come out as 0, -1, 1.
        if (t.rotation >= 0) t.rotation = _rotationCount++;
        if (t.position >= 0) t.position = _positionCount++;
    }
    _rotations.assign(static_cast<size_t>(_frames * _rotationCount), glm::quat(1, 0, 0, 0));
    _positions.assign(static_cast<size_t>(_frames * _positionCount), glm::vec3(0));
    _rootPositions.assign(rootMotion ? static_cast<size_t>(_frames) : 0, glm::vec3(0));
    _rootRotations.assign(rootMotion ? static_cast<size_t>(_frames) : 0, glm::quat(1, 0, 0, 0));
    // Curves added before this call survive it, but are resized to the new frame count and zeroed.
    for (Curve& c : _curves) c.values.assign(static_cast<size_t>(_frames), 0.0f);
}

int AnimationClip::AddCurve(std::string name) {
    // A name already in use gives back its existing curve, with its values untouched.
    if (int i = FindCurve(name); i >= 0) return i;
    _curves.push_back({std::move(name), std::vector<float>(static_cast<size_t>(_frames), 0.0f)});
    return static_cast<int>(_curves.size()) - 1;
}

void AnimationClip::AddEvent(ClipEvent e) {
    e.time = std::clamp(e.time, 0.0f, _length);
    // upper_bound places an event after those of equal time, so events at the same moment keep the
    // order they were added in.
    auto at = std::upper_bound(_events.begin(), _events.end(), e.time,
                               [](float t, const ClipEvent& x) { return t < x.time; });
    _events.insert(at, std::move(e));
}

bool AnimationClip::HasEvent(std::string_view name) const {
    return std::any_of(_events.begin(), _events.end(), [&](const ClipEvent& e) { return e.name == name; });
}

int AnimationClip::FindCurve(std::string_view name) const {
    for (size_t i = 0; i < _curves.size(); ++i)
        if (_curves[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimationClip::Locate(float time, int& outFrame, float& outAlpha) const {
    // With 5 frames over 2 seconds, time 0.75 gives 0.375 * 4 = 1.5: frame 1, alpha 0.5.
    const float f = std::clamp(time / _length, 0.0f, 1.0f) * static_cast<float>(_frames - 1);
    int i = static_cast<int>(f);
    // At the very end the frame steps back by one and alpha becomes 1, so callers can read frame i
    // + 1 without a check. In the same clip, time 2 gives frame 3, alpha 1.
    if (i >= _frames - 1) i = _frames - 2;
    outFrame = i;
    outAlpha = f - static_cast<float>(i);
}

float AnimationClip::SampleCurve(int curve, float time) const {
    if (curve < 0 || curve >= static_cast<int>(_curves.size())) return 0.0f;
    int i;
    float a;
    Locate(time, i, a);
    const auto& v = _curves[static_cast<size_t>(curve)].values;
    return v[static_cast<size_t>(i)] + (v[static_cast<size_t>(i) + 1] - v[static_cast<size_t>(i)]) * a;
}

void AnimationClip::SampleRoot(float time, glm::vec3& outPosition, glm::quat& outRotation) const {
    if (_rootPositions.empty()) {
        outPosition = glm::vec3(0);
        outRotation = glm::quat(1, 0, 0, 0);
        return;
    }
    int i;
    float a;
    Locate(time, i, a);
    const size_t k = static_cast<size_t>(i);
    outPosition = glm::mix(_rootPositions[k], _rootPositions[k + 1], a);
    outRotation = glm::slerp(_rootRotations[k], _rootRotations[k + 1], a);
}

void AnimationClip::RootDelta(float from, float to, glm::vec3& outPosition, glm::quat& outRotation) const {
    glm::vec3 p0, p1;
    glm::quat r0, r1;
    SampleRoot(from, p0, r0);
    SampleRoot(to, p1, r1);
    // Undoing the starting rotation gives the motion relative to where the root faced at `from`,
    // so it can be applied to a model facing any way.
    const glm::quat inv = glm::inverse(r0);
    outPosition = inv * (p1 - p0);
    outRotation = glm::normalize(inv * r1);
}

glm::vec3 AnimationClip::RootTravel() const {
    glm::vec3 p;
    glm::quat r;
    RootDelta(0.0f, _length, p, r);
    return p;
}

bool AnimationClip::Validate(std::string& outError) const {
    // The negated comparison also catches NaN, which fails every ordered comparison.
    if (!(_length > 0.0f) || !std::isfinite(_length)) {
        outError = "length must be a positive number of seconds";
        return false;
    }
    for (const glm::quat& q : _rotations)
        if (!Math::IsFinite(q)) {
            outError = "a rotation key is not a number";
            return false;
        }
    for (const glm::vec3& p : _positions)
        if (!Math::IsFinite(p)) {
            outError = "a position key is not a number";
            return false;
        }
    for (const glm::vec3& p : _rootPositions)
        if (!Math::IsFinite(p)) {
            outError = "a root motion key is not a number";
            return false;
        }
    for (const Curve& c : _curves)
        for (float v : c.values)
            if (!std::isfinite(v)) {
                outError = "curve \"" + c.name + "\" has a value that is not a number";
                return false;
            }
    for (const ClipEvent& e : _events)
        if (e.name.empty()) {
            outError = "an event has no name";
            return false;
        }
    return true;
}

}  // namespace Engine
