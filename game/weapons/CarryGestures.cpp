/*
 * Turns each frame's touches into a pinch ratio and a flick velocity. Begin resets the state and
 * feeds the fingers already down, then Feed runs once per frame: it matches touches to finger
 * slots, records samples, marks lifts and finally keeps or forms the pinch pair. PinchRatio and
 * FlickVelocity only read those slots, so they reflect the last Feed.
 */
#include "game/weapons/CarryGestures.h"

using Engine::Touch;
using Engine::TouchPhase;

void CarryGestures::Finger::Add(glm::vec2 position, double time) {
    // The ring overwrites its oldest sample once full; head starts at -1, so the first sample
    // lands at index 0.
    head = (head + 1) % MaxSamples;
    samples[static_cast<std::size_t>(head)] = {position, time};
    if (count < MaxSamples) ++count;
}

void CarryGestures::Begin(std::span<const Touch> touches, double now) {
    _fingers = {};
    _pinchA = _pinchB = -1;
    _pinchStarted = false;
    // Must be set before Feed, which ignores touches while inactive.
    _active = true;
    Feed(touches, now);
    // Fingers already down when the carry began (the trigger, the look pad) only flick.
    for (Finger& f : _fingers) f.pinch = false;
    // With two fingers already down, Feed may just have paired them. That pair is dropped, or
    // fingers meant only to flick would scale the carry distance.
    _pinchA = _pinchB = -1;
    _pinchStarted = false;
}

CarryGestures::Finger* CarryGestures::FindOrTake(int touchId) {
    Finger* free = nullptr;
    for (Finger& f : _fingers) {
        if (f.touchId == touchId) return &f;
        // A finger still down never loses its slot; with all slots down the result is null and
        // Feed skips the touch.
        if (f.down) continue;
        // A finger that went up longest ago gives its place first.
        if (!free || f.touchId < 0 ||
            (free->touchId >= 0 && f.count > 0 && free->count > 0 && f.Newest().time < free->Newest().time))
            free = &f;
    }
    return free;
}

float CarryGestures::Spread(const Finger& a, const Finger& b) {
    return glm::distance(a.Newest().position, b.Newest().position);
}

void CarryGestures::Feed(std::span<const Touch> touches, double now) {
    if (!_active) return;
    std::array<bool, Engine::TouchControl::MaxTouches> seen{};
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::None) continue;
        Finger* f = FindOrTake(touch.touchId);
        if (!f) continue;
        // An id seen again after its lift is a new finger.
        if (f->touchId != touch.touchId || (!f->down && touch.phase == TouchPhase::Began)) {
            *f = {};
            f->touchId = touch.touchId;
            f->pinch = true;
            f->landed = now;
        }
        f->down = touch.IsInProgress();
        // A lift where the finger last was is no pause: the flick ends at the last motion.
        const bool liftInPlace =
            touch.phase == TouchPhase::Ended && f->count > 0 && f->Newest().position == touch.position;
        if (!liftInPlace) f->Add(touch.position, now);
        seen[static_cast<std::size_t>(f - _fingers.data())] = true;
    }
    // A finger absent from this frame's touches counts as lifted but keeps its samples, so it can
    // still throw.
    for (std::size_t i = 0; i < _fingers.size(); ++i)
        if (!seen[i]) _fingers[i].down = false;

    _pinchStarted = false;
    auto downById = [&](int id) -> const Finger* {
        for (const Finger& f : _fingers)
            if (f.down && f.touchId == id) return &f;
        return nullptr;
    };
    // A running pair stays until one of its fingers lifts, so a third finger landing does not
    // change the reference spread.
    if (_pinchA >= 0 && downById(_pinchA) && downById(_pinchB)) return;
    _pinchA = _pinchB = -1;
    const Finger* pinch = nullptr;
    // One finger of the pair must have landed during the carry; its partner may be any other
    // finger down.
    for (const Finger& f : _fingers)
        if (f.down && f.pinch && (!pinch || f.landed > pinch->landed)) pinch = &f;
    if (!pinch) return;
    const Finger* partner = nullptr;
    for (const Finger& f : _fingers)
        if (f.down && &f != pinch && (!partner || f.landed > partner->landed)) partner = &f;
    if (!partner) return;
    const float spread = Spread(*pinch, *partner);
    if (spread < MinSpread) return;  // tried again next frame, once the fingers are apart
    _pinchA = pinch->touchId;
    _pinchB = partner->touchId;
    _pinchSpread = spread;
    _pinchStarted = true;
}

std::optional<float> CarryGestures::PinchRatio() const {
    if (!_active || _pinchA < 0) return std::nullopt;
    const Finger* a = nullptr;
    const Finger* b = nullptr;
    for (const Finger& f : _fingers) {
        if (f.touchId == _pinchA) a = &f;
        if (f.touchId == _pinchB) b = &f;
    }
    if (!a || !b) return std::nullopt;
    // The starting spread is at least MinSpread, so this never divides by zero. 100 pixels at the
    // start and 150 now give 1.5.
    return Spread(*a, *b) / _pinchSpread;
}

glm::vec2 CarryGestures::FlickVelocity(double now) const {
    glm::vec2 best{0.0f};
    if (!_active) return best;
    for (const Finger& f : _fingers) {
        if (f.pinch || f.count < 2) continue;
        const Sample& last = f.Newest();
        if (!f.down && now - last.time > FlickWindow) continue;  // lifted too long ago to throw
        const Sample* from = nullptr;
        for (int k = 1; k < f.count; ++k) {
            const Sample& s = f.samples[static_cast<std::size_t>((f.head - k + MaxSamples) % MaxSamples)];
            // The window counts back from the finger's newest sample, not from now. With samples
            // at 1.00, 1.05 and 1.12 seconds, the first is 0.12 back and stops the search, so the
            // velocity spans 1.05 to 1.12.
            if (last.time - s.time > FlickWindow + 1e-6) break;
            from = &s;
        }
        // Samples sharing one timestamp would divide by zero.
        if (!from || !(last.time > from->time)) continue;
        const glm::vec2 v = (last.position - from->position) / static_cast<float>(last.time - from->time);
        if (glm::dot(v, v) > glm::dot(best, best)) best = v;
    }
    return best;
}
