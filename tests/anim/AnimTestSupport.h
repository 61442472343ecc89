#pragma once
// Small clips made in code for exact checks, and a model with a player on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Core.h"
#include "engine/core/MathUtil.h"

namespace Testing {

// A clip turning each named transform about Y by `degrees(t)`, sampled densely.
inline std::shared_ptr<Engine::AnimationClip> TurnClip(const std::string& name, float length, bool loop,
                                                       const std::vector<std::string>& bones,
                                                       std::function<float(float)> degrees, int frames = 61) {
    std::vector<Engine::AnimationClip::Track> tracks;
    for (const std::string& b : bones) {
        Engine::AnimationClip::Track t;
        t.path = b;
        t.rotation = 0;
        tracks.push_back(t);
    }
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Allocate(name, length, frames, tracks, false);
    clip->SetLooping(loop);
    for (int f = 0; f < frames; ++f) {
        const float t = length * static_cast<float>(f) / static_cast<float>(frames - 1);
        for (int k = 0; k < static_cast<int>(bones.size()); ++k)
            clip->RotationAt(f, k) = Engine::Math::AngleAxis(degrees(t), {0, 1, 0});
    }
    return clip;
}

// A clip whose root walks along +Z at `speed` with the bone held still.
inline std::shared_ptr<Engine::AnimationClip> WalkClip(float length, float speed, bool loop = true) {
    Engine::AnimationClip::Track t;
    t.path = "Bone";
    t.rotation = 0;
    auto clip = std::make_shared<Engine::AnimationClip>();
    const int frames = 31;
    clip->Allocate("Walk", length, frames, {t}, true);
    clip->SetLooping(loop);
    for (int f = 0; f < frames; ++f) {
        const float time = length * static_cast<float>(f) / static_cast<float>(frames - 1);
        clip->RootPositionAt(f) = {0.0f, 0.0f, speed * time};
    }
    return clip;
}

inline float YawOf(const Engine::Transform* t) {
    const glm::quat q = t->LocalRotation();
    return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

// "Model" with children "Bone" and "Other" and a player.
struct SimpleModel {
    Engine::GameObject* root;
    Engine::Transform* bone;
    Engine::Transform* other;
    Engine::AnimationPlayer* player;

    explicit SimpleModel(Engine::World& world) {
        root = world.CreateObject("Model");
        bone = world.CreateObject("Bone", root->GetTransform())->GetTransform();
        other = world.CreateObject("Other", root->GetTransform())->GetTransform();
        player = root->AddComponent<Engine::AnimationPlayer>();
    }
};

}  // namespace Testing
