/*
 * Samples a generator at evenly spaced times and stores the poses as clip keys. Layout sizes the
 * clip and sets its tracks, curves and flags; Bake calls it first, fills the keys frame by frame
 * and adds the events last. Layout adds no events, so a caller that fills the keys itself has to
 * add them too.
 */
#include <cmath>

#include "engine/anim/synth/ClipGenerator.h"
#include "engine/anim/synth/Shape.h"

namespace Engine::Synth {

std::shared_ptr<AnimationClip> ClipBaker::Layout(const ClipGenerator& generator, std::string name,
                                                 float framesPerSecond) {
    auto clip = std::make_shared<AnimationClip>();
    const float length = generator.Length();
    // One key more than intervals: 0.99 s at 60 per second is 59.4, rounded up to 60 intervals and
    // 61 keys, 16.5 ms apart. The minimum of two keeps Bake from dividing by zero at frames - 1.
    const int frames = std::max(2, static_cast<int>(std::ceil(length * framesPerSecond)) + 1);
    std::vector<AnimationClip::Track> tracks;
    tracks.reserve(HumanBoneCount);
    for (int i = 0; i < HumanBoneCount; ++i) {
        AnimationClip::Track t;
        t.path = std::string(HumanBones::Name(HumanBones::At(i)));
        t.bone = HumanBones::At(i);
        t.rotation = 0;
        // Bone 0 is the hips, the one bone with position keys; -1 marks a track without them.
        t.position = i == 0 ? 0 : -1;
        tracks.push_back(std::move(t));
    }
    for (const std::string& c : generator.CurveNames()) clip->AddCurve(c);
    clip->Allocate(std::move(name), length, frames, std::move(tracks), generator.RootMotion());
    clip->SetLooping(generator.Loop());
    clip->SetReferenceHeight(HumanoidRig::ReferenceHeight);
    return clip;
}

std::shared_ptr<AnimationClip> ClipBaker::Bake(const ClipGenerator& generator, std::string name,
                                               float framesPerSecond) {
    std::shared_ptr<AnimationClip> clip = Layout(generator, std::move(name), framesPerSecond);
    const float length = generator.Length();
    const int frames = clip->FrameCount();
    const size_t curveCount = generator.CurveNames().size();

    std::vector<float> curveValues(curveCount);
    HumanPose pose;
    glm::quat previous[HumanBoneCount];
    for (int f = 0; f < frames; ++f) {
        // A looping clip's last frame is its first, so the seam is exact.
        const bool seam = generator.Loop() && f == frames - 1;
        const float t = seam ? 0.0f : length * static_cast<float>(f) / static_cast<float>(frames - 1);
        generator.Sample(t, pose);
        for (int b = 0; b < HumanBoneCount; ++b) {
            glm::quat q = glm::normalize(pose.local[static_cast<size_t>(b)]);
            // Keep neighbouring keys in one hemisphere so interpolation takes the short way.
            if (f > 0 && glm::dot(q, previous[b]) < 0.0f) q = -q;
            // Keeps the sign as stored, so flips chain from key to key. The seam key may end up as
            // the first one negated, which is the same rotation.
            previous[b] = q;
            clip->RotationAt(f, b) = q;
        }
        clip->PositionAt(f, 0) = pose.hipsPosition;
        if (generator.RootMotion()) {
            glm::vec3 root = pose.rootPosition;
            float yaw = pose.rootYaw;
            if (seam) {
                // The root keeps travelling across the seam: take the end pose itself.
                HumanPose end;
                // Time 0 would send the last root key back to the start: a climb of 0.6 m per
                // cycle would fall all that way in its final interval.
                generator.Sample(length, end);
                root = end.rootPosition;
                yaw = end.rootYaw;
            }
            clip->RootPositionAt(f) = root;
            clip->RootRotationAt(f) = Yaw(yaw);
        }
        if (!curveValues.empty()) {
            generator.SampleCurves(t, curveValues.data());
            for (size_t c = 0; c < curveValues.size(); ++c) clip->CurveAt(static_cast<int>(c), f) = curveValues[c];
        }
    }
    for (ClipEvent& e : generator.Events()) clip->AddEvent(std::move(e));
    return clip;
}

}  // namespace Engine::Synth
