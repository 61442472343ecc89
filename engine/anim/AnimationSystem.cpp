#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Transform.h"
#include "engine/core/ViewVolume.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
template <class T>
void InsertByCreation(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) != list.end()) return;
    auto at = std::upper_bound(list.begin(), list.end(), item,
                               [](const T* a, const T* b) { return a->InstanceId() < b->InstanceId(); });
    list.insert(at, item);
}
}  // namespace

AnimationSystem::AnimationSystem(World& world) : _world(world) {
    _players.reserve(256);
    _controllers.reserve(128);
}

void AnimationSystem::AddLoopSteps(PlayerLoopSystem& loop) {
    loop.InsertStep(LoopPhase::Animation, {std::string(StepName), [this] { Step(_world.GetClock().deltaTime); }});
}

void AnimationSystem::Add(AnimationPlayer* player) {
    if (_stepping) _addedPlayers.push_back(player);
    else InsertByCreation(_players, player);
}

void AnimationSystem::Add(AnimatorController* controller) {
    if (_stepping) _addedControllers.push_back(controller);
    else InsertByCreation(_controllers, controller);
}

// Removal during a step leaves a hole that the step skips and closes afterwards.
void AnimationSystem::Remove(AnimationPlayer* player) {
    std::erase(_addedPlayers, player);
    auto it = std::find(_players.begin(), _players.end(), player);
    if (it == _players.end()) return;
    if (_stepping) {
        *it = nullptr;
        _dirty = true;
    } else {
        _players.erase(it);
    }
}

void AnimationSystem::Remove(AnimatorController* controller) {
    std::erase(_addedControllers, controller);
    auto it = std::find(_controllers.begin(), _controllers.end(), controller);
    if (it == _controllers.end()) return;
    if (_stepping) {
        *it = nullptr;
        _dirty = true;
    } else {
        _controllers.erase(it);
    }
}

// The view is last frame's: a model that walks into the edge of the picture this frame is caught
// by the margin, which also covers a quick turn of the camera and shadows cast from just outside.
bool AnimationSystem::WantsPose(const AnimationPlayer& player) const {
    if (!_view->Valid() || !player.MayHoldPose()) return true;
    // The world matrix the position needs anyway gives the scale too, without a walk up the parents.
    const glm::mat4& m = player.GetTransform()->LocalToWorldMatrix();
    const float scale =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    const float radius = player.CullRadius() * scale;
    const glm::vec3 centre = glm::vec3(m[3]) + glm::vec3(0.0f, radius, 0.0f);
    if (!_view->SeesSphere(centre, radius * 1.5f + 1.0f)) return false;
    const float d2 = _view->DistanceSquaredTo(centre);
    constexpr float Near = PoseEveryOtherFrameDistance;
    if (d2 <= Near * Near) return true;
    // Spread the far models' frames over the crowd so no frame takes them all.
    const uint32_t every = d2 <= 4.0f * Near * Near ? 2u : 4u;
    return (_frame + static_cast<uint32_t>(player.InstanceId())) % every == 0;
}

bool AnimationSystem::HeldTurn(const AnimationPlayer& player) const {
    return (_frame + static_cast<uint32_t>(player.InstanceId())) % HeldEvaluationInterval == 0;
}

void AnimationSystem::Step(float deltaTime) {
    _stepping = true;
    _view = &_world.Local<ViewVolume>();
    ++_frame;
    _heldPoses = 0;
    for (size_t i = 0; i < _controllers.size(); ++i)
        if (AnimatorController* c = _controllers[i]) {
            // A trigger set on an unseen model waits at most a few frames for its transition.
            const AnimationPlayer* p = c->Player();
            if (p && p->IsHolding() && !HeldTurn(*p)) continue;
            c->UpdateGraph(deltaTime);
        }
    for (size_t i = 0; i < _players.size(); ++i)
        if (AnimationPlayer* p = _players[i]) {
            const bool pose = WantsPose(*p);
            if (!pose) {
                ++_heldPoses;
                if (!HeldTurn(*p)) {
                    p->SaveTime(deltaTime);
                    continue;
                }
            }
            p->Evaluate(deltaTime, pose);
        }
    _stepping = false;
    if (_dirty) {
        std::erase(_players, nullptr);
        std::erase(_controllers, nullptr);
        _dirty = false;
    }
    for (AnimationPlayer* p : _addedPlayers) InsertByCreation(_players, p);
    for (AnimatorController* c : _addedControllers) InsertByCreation(_controllers, c);
    _addedPlayers.clear();
    _addedControllers.clear();
}

}  // namespace Engine
