/*
 * Plays several clip states as one: AdvanceTime moves their clocks and Accumulate adds their
 * poses. Synchronised children follow the shared `_normalized`, while the others advance by their
 * own speed. `_children` and `_sync` are parallel, so they must grow together as in AddChild.
 * UpdateWeights runs before Length in each step because the length depends on the weights.
 */
#include "engine/anim/MixerState.h"

#include <algorithm>

#include "engine/anim/detail/PoseAccumulator.h"

namespace Engine {

ClipState& MixerState::AddChild(std::shared_ptr<AnimationClip> clip, bool synchronized) {
    auto child = std::make_unique<ClipState>(Player(), std::move(clip));
    child->_parent = this;
    child->_playing = true;
    // A synchronised clip joins in phase: with the blend at 0.25, a 1.2 s clip starts at 0.3 s.
    child->SetTimeRaw(synchronized ? _normalized * child->Length() : 0.0f);
    _children.push_back(std::move(child));
    _sync.push_back(synchronized);
    return *_children.back();
}

void MixerState::SetSynchronized(int index, bool synchronized) {
    if (index < 0 || index >= ChildCount()) return;
    _sync[static_cast<size_t>(index)] = synchronized;
}

void MixerState::SetChildWeightRaw(int index, float weight) {
    if (index < 0 || index >= ChildCount()) return;
    _children[static_cast<size_t>(index)]->SetWeight(weight);
}

float MixerState::Length() const {
    float sum = 0.0f, weight = 0.0f, firstSynced = 0.0f, heaviest = 0.0f, heaviestWeight = -1.0f;
    for (size_t i = 0; i < _children.size(); ++i) {
        const float w = _children[i]->Weight(), len = _children[i]->Length();
        if (_sync[i]) {
            if (firstSynced == 0.0f) firstSynced = len;
            sum += w * len;
            weight += w;
        }
        if (w > heaviestWeight) {
            heaviestWeight = w;
            heaviest = len;
        }
    }
    // A 1.0 s walk at 0.75 and a 0.6 s run at 0.25 give 0.9 s. With no synchronised weight, the
    // first synchronised length stands in, then the heaviest child's; the final 1.0 keeps
    // AdvanceTime from dividing by zero.
    if (weight > 0.0f) return sum / weight;
    if (firstSynced > 0.0f) return firstSynced;
    return heaviest > 0.0f ? heaviest : 1.0f;
}

bool MixerState::IsLooping() const {
    return std::any_of(_children.begin(), _children.end(), [](const auto& c) { return c->IsLooping(); });
}

void MixerState::AdvanceTime(float dt, AdvanceContext& ctx) {
    UpdateWeights();
    const float length = Length();
    bool anySynced = false;
    for (bool s : _sync) anySynced = anySynced || s;
    if (anySynced) {
        _normalized += dt / length;
        if (!IsLooping()) _normalized = std::clamp(_normalized, 0.0f, 1.0f);
    }
    float heaviest = -1.0f, unsyncedTime = 0.0f;
    for (size_t i = 0; i < _children.size(); ++i) {
        ClipState& c = *_children[i];
        if (_sync[i]) {
            // The step is whatever brings the child to the shared phase, so its own speed plays no
            // part.
            c.AdvanceTime(_normalized * c.Length() - c.Time(), ctx);
        } else {
            c.AdvanceTime(dt * c.Speed(), ctx);
            if (c.Weight() > heaviest) {
                heaviest = c.Weight();
                unsyncedTime = c.NormalizedTime() * length;
            }
        }
    }
    SetTimeRaw(anySynced ? _normalized * length : unsyncedTime);
}

void MixerState::Accumulate(PoseAccumulator& acc, float weight) {
    for (auto& c : _children) {
        const float w = c->Weight();
        // Weights multiply down the tree: a child at 0.3 in a blend at 0.5 adds 0.15.
        if (w > 0.0f) c->Accumulate(acc, weight * w);
    }
}

void MixerState::OnRestart() {
    _normalized = 0.0f;
    for (auto& c : _children) {
        c->SetTimeRaw(0.0f);
        c->OnRestart();
    }
}

void MixerState::OnStopped() { OnRestart(); }

void MixerState::OnTimeSet() {
    const float length = Length();
    _normalized = length > 0.0f ? Time() / length : 0.0f;
    // Unsynchronised children keep their own clocks when the blend is moved in time.
    for (size_t i = 0; i < _children.size(); ++i)
        if (_sync[i]) _children[i]->SetTimeRaw(_normalized * _children[i]->Length());
}

}  // namespace Engine
