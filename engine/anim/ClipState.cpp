/*
 * Plays one clip for an AnimationPlayer. AdvanceTime moves the time on without wrapping it, works
 * out the root motion between the old and new time and queues the events in that span. Accumulate
 * samples the clip at the wrapped time and adds the weighted result to the pose, along with the
 * root motion stored by the last step. Bind caches track slots, curve indices and the rig scale;
 * both paths refresh them when the player's bind version has changed.
 */
#include "engine/anim/ClipState.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/detail/PoseAccumulator.h"

namespace Engine {
namespace {

// A long frame (a hitch) still only reports a few loops' worth of events and motion.
constexpr int MaxLoopsPerStep = 8;

// Appends the step p2, q2 to p, q in place. The position must be updated first, because p2 is
// expressed in the frame that the old q has turned to. With p = (0, 0, 1), q a 90 degree turn
// about Y and p2 = (0, 0, 1), p becomes (1, 0, 1).
void Compose(glm::vec3& p, glm::quat& q, const glm::vec3& p2, const glm::quat& q2) {
    p = p + q * p2;
    q = glm::normalize(q * q2);
}

}  // namespace

ClipState::ClipState(AnimationPlayer* player, std::shared_ptr<AnimationClip> clip)
    : AnimationState(player), _clip(std::move(clip)) {
    // Bound on first use; the room is made now, so a state first played mid-game allocates nothing.
    if (_clip) _trackSlots.reserve(_clip->Tracks().size());
    if (player) _floatCurves.reserve(player->FloatNames().size() + 4);
}

void ClipState::AddEventHandler(std::string name, EventHandler handler) {
    _handlers.push_back({std::move(name), std::move(handler)});
}

// Removes every handler registered under the name, since AddEventHandler accepts the same name
// more than once.
void ClipState::RemoveEventHandlers(std::string_view name) {
    std::erase_if(_handlers, [&](const Handler& h) { return h.name == name; });
}

float ClipState::LocalTime() const {
    const float len = _clip->Length();
    if (_clip->IsLooping()) {
        float t = std::fmod(Time(), len);
        // fmod keeps the sign of the time, so a negative time needs one more length: -0.5 in a
        // clip of length 2 becomes 1.5.
        if (t < 0.0f) t += len;
        return t;
    }
    return std::clamp(Time(), 0.0f, len);
}

// Both lists run parallel to their source, one entry per track and one per player float, so
// Accumulate can use the same index for both.
void ClipState::Bind() {
    AnimationPlayer* p = Player();
    _trackSlots.clear();
    for (const AnimationClip::Track& t : _clip->Tracks()) _trackSlots.push_back(p->BindTrack(t));
    _floatCurves.clear();
    for (const std::string& name : p->FloatNames()) _floatCurves.push_back(_clip->FindCurve(name));
    _scale = p->RigScale(*_clip);
    _bindVersion = p->BindVersion();
}

void ClipState::AdvanceTime(float dt, AdvanceContext& ctx) {
    // Binding has to come first, because the root motion below is multiplied by _scale.
    if (_bindVersion != Player()->BindVersion()) Bind();
    const float from = Time();
    float to = from + dt;
    if (!_clip->IsLooping()) to = std::clamp(to, 0.0f, _clip->Length());
    RootBetween(from, to, _rootDeltaPosition, _rootDeltaRotation);
    _rootDeltaPosition *= _scale;
    // Events crossed at zero weight are dropped, not kept for later. QueueEvents still reads
    // _fresh, so the flag is cleared only after this call.
    if (_clip->HasEvents() && EffectiveWeight() > 0.0f) QueueEvents(from, to, ctx);
    SetTimeRaw(to);
    _fresh = false;
}

void ClipState::QueueEvents(float from, float to, AdvanceContext& ctx) {
    const auto& events = _clip->Events();
    const float len = _clip->Length();
    const float weight = EffectiveWeight();
    const bool forward = to >= from;
    const float lo = std::min(from, to), hi = std::max(from, to);
    // A step of zero length crosses nothing, except that a fresh start can still fire an event
    // lying exactly at the current time.
    if (lo == hi && !_fresh) return;
    // Forward, an event fires when the time passes it: from < t <= to (or from <= t on the
    // first step of a fresh start, so an event at 0 is not lost). Backward, mirrored.
    auto inside = [&](float t) {
        if (forward) return (t > lo || (_fresh && t == lo)) && t <= hi;
        return t >= lo && (t < hi || (_fresh && t == hi));
    };
    auto queue = [&](size_t i) { ctx.events.push_back({GetHandle(), static_cast<int>(i), weight}); };
    if (!_clip->IsLooping()) {
        if (forward)
            for (size_t i = 0; i < events.size(); ++i) {
                if (inside(events[i].time)) queue(i);
            }
        else
            for (size_t i = events.size(); i-- > 0;)
                if (inside(events[i].time)) queue(i);
        return;
    }
    // Times are unwrapped, so each event is tested once per loop it could fall in. With length 2
    // and a step from 1.9 to 2.3, k runs from 0 to 1, and an event at 0.1 is found at 2.1.
    const int k0 = static_cast<int>(std::floor(lo / len));
    const int k1 = std::min(static_cast<int>(std::floor(hi / len)), k0 + MaxLoopsPerStep);
    if (forward) {
        for (int k = k0; k <= k1; ++k)
            for (size_t i = 0; i < events.size(); ++i)
                if (inside(static_cast<float>(k) * len + events[i].time)) queue(i);
    } else {
        // Loops and events are both walked downwards, so events sorted by time are queued in the
        // order a backward step meets them.
        for (int k = k1; k >= k0; --k)
            for (size_t i = events.size(); i-- > 0;)
                if (inside(static_cast<float>(k) * len + events[i].time)) queue(i);
    }
}

void ClipState::RootBetween(float from, float to, glm::vec3& outPosition, glm::quat& outRotation) const {
    outPosition = glm::vec3(0);
    outRotation = glm::quat(1, 0, 0, 0);
    if (!_clip->HasRootMotion() || from == to) return;
    // A backward step is the inverse of the forward one: the rotation is inverted and the position
    // is negated in that inverted frame. Composing the two gives no motion.
    if (from > to) {
        glm::vec3 p;
        glm::quat q;
        RootBetween(to, from, p, q);
        outRotation = glm::inverse(q);
        outPosition = -(outRotation * p);
        return;
    }
    const float len = _clip->Length();
    if (!_clip->IsLooping()) {
        _clip->RootDelta(std::clamp(from, 0.0f, len), std::clamp(to, 0.0f, len), outPosition, outRotation);
        return;
    }
    const int k0 = static_cast<int>(std::floor(from / len));
    const int k1 = static_cast<int>(std::floor(to / len));
    if (k0 == k1) {
        _clip->RootDelta(from - k0 * len, to - k0 * len, outPosition, outRotation);
        return;
    }
    // The span is split into the rest of the first loop, the whole loops between and the start of
    // the last one. With length 2, going from 1.5 to 6.5 gives 1.5 to 2, two whole loops, then 0
    // to 0.5.
    glm::vec3 p;
    glm::quat q;
    _clip->RootDelta(from - k0 * len, len, outPosition, outRotation);
    const int loops = std::min(k1 - k0 - 1, MaxLoopsPerStep);
    if (loops > 0) {
        _clip->RootDelta(0.0f, len, p, q);
        for (int i = 0; i < loops; ++i) Compose(outPosition, outRotation, p, q);
    }
    _clip->RootDelta(0.0f, to - k1 * len, p, q);
    Compose(outPosition, outRotation, p, q);
}

void ClipState::Accumulate(PoseAccumulator& acc, float weight) {
    if (_bindVersion != Player()->BindVersion()) Bind();
    int frame;
    float a;
    _clip->Locate(LocalTime(), frame, a);
    // Sampling blends this frame with the next, so Locate has to return a frame that has a
    // successor, even at the end of the clip.
    const glm::quat* r0 = _clip->RotationFrame(frame);
    const glm::quat* r1 = _clip->RotationFrame(frame + 1);
    const glm::vec3* p0 = _clip->PositionFrame(frame);
    const glm::vec3* p1 = _clip->PositionFrame(frame + 1);
    const auto& tracks = _clip->Tracks();
    for (size_t k = 0; k < tracks.size(); ++k) {
        const int slot = _trackSlots[k];
        // A negative slot marks a track with no place in this player's pose.
        if (slot < 0) continue;
        const AnimationClip::Track& t = tracks[k];
        if (t.rotation >= 0) {
            // Neighbouring keys share a hemisphere (the baker sees to it), so a normalised
            // lerp is the short way and costs little.
            const glm::quat& q0 = r0[t.rotation];
            const glm::quat& q1 = r1[t.rotation];
            acc.AddRotation(static_cast<size_t>(slot), glm::normalize(q0 * (1.0f - a) + q1 * a), weight);
        }
        // Positions are scaled to the rig; rotations are joint angles and hold at any size.
        if (t.position >= 0)
            acc.AddPosition(static_cast<size_t>(slot), glm::mix(p0[t.position], p1[t.position], a) * _scale, weight);
    }
    // A clip without a bound curve counts as 0 for it, so blending towards it fades the value.
    for (size_t i = 0; i < _floatCurves.size(); ++i) {
        const int c = _floatCurves[i];
        float value = 0.0f;
        if (c >= 0) {
            const std::vector<float>& v = _clip->Curves()[static_cast<size_t>(c)].values;
            // With a = 0.25, keys of 2 and 4 give 2.5.
            value =
                v[static_cast<size_t>(frame)] + (v[static_cast<size_t>(frame) + 1] - v[static_cast<size_t>(frame)]) * a;
        }
        acc.AddCurve(i, value, weight);
    }
    // This is the motion of the last AdvanceTime, not a sample at the current time.
    acc.AddRoot(_rootDeltaPosition, _rootDeltaRotation, weight);
}

// Handlers with a matching name run in the order they were added.
void ClipState::Dispatch(const ClipEvent& e, float weight) {
    const AnimationEvent ev{e, *this, weight};
    // Index loop: a handler may add handlers.
    for (size_t i = 0; i < _handlers.size(); ++i)
        if (_handlers[i].name == e.name) _handlers[i].call(ev);
}

}  // namespace Engine
