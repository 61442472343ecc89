#pragma once
// What the fingers do while the tool gun carries something on a phone. A finger that lands
// while the carry runs pinches against the latest other finger down: the spread over the spread
// at the pinch's start scales the carry distance. The other fingers (the one on the trigger, the
// one on the look pad) can flick: their motion over the last FlickWindow seconds, up to their
// lift, is the throw a release adds. Fixed storage, so a frame's bookkeeping allocates nothing.
#include <array>
#include <optional>
#include <span>

#include <glm/glm.hpp>

#include "engine/input/Touchscreen.h"

class CarryGestures {
public:
    static constexpr double FlickWindow = 0.1;
    // Two fingers closer than this (pixels) at the start make no pinch: the ratio would jump.
    static constexpr float MinSpread = 24.0f;

    // The carry started: every finger already down is a flick finger, never a pinch finger.
    void Begin(std::span<const Engine::Touch> touches, double now);
    void End() { _active = false; }
    bool IsActive() const { return _active; }
    // This frame's touches at `now` (seconds, the input clock).
    void Feed(std::span<const Engine::Touch> touches, double now);

    // The spread now over the spread when the pinch started; none while no pinch runs.
    std::optional<float> PinchRatio() const;
    // True in the frame a new pinch pair formed (the holder takes its start distance then).
    bool PinchStarted() const { return _pinchStarted; }
    // The fastest flick finger's velocity (pixels per second, y up) over its last FlickWindow
    // seconds, for fingers still down or lifted no longer than FlickWindow before `now`.
    glm::vec2 FlickVelocity(double now) const;

private:
    static constexpr int MaxSamples = 32;
    struct Sample {
        glm::vec2 position{0.0f};
        double time = 0.0;
    };
    struct Finger {
        int touchId = -1;
        bool down = false;
        bool pinch = false;  // landed while carrying
        double landed = 0.0;
        int count = 0;  // samples held (the newest at head)
        int head = -1;
        std::array<Sample, MaxSamples> samples{};
        void Add(glm::vec2 position, double time);
        const Sample& Newest() const { return samples[static_cast<std::size_t>(head)]; }
    };
    Finger* FindOrTake(int touchId);
    static float Spread(const Finger& a, const Finger& b);

    bool _active = false;
    std::array<Finger, Engine::TouchControl::MaxTouches> _fingers{};
    int _pinchA = -1;  // the landed pinch finger's touch id
    int _pinchB = -1;
    float _pinchSpread = 0.0f;
    bool _pinchStarted = false;
};
