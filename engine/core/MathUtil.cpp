/*
 * Does the vector, quaternion and angle arithmetic that smoothing, turning and interpolation rest
 * on. Nothing is stored here: the SmoothDamp overloads keep their state in the caller's velocity
 * argument. Angles are passed in degrees and turned into radians only around the trigonometric
 * calls. Rotations are built on AngleAxis and SafeNormalize, and the wrap-around angle helpers on
 * Repeat and DeltaAngle. Zero-length vectors get a fixed answer, such as identity or zero, instead
 * of a division by zero.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace Engine::Math {

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, SafeNormalize(axis));
}

// A quaternion product applies its rightmost factor first, so this order is what makes roll act
// before pitch and pitch before yaw. ToEuler relies on the same order.
glm::quat Euler(const glm::vec3& d) { return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward); }

// fmod keeps the sign, so -30 stays -30 and becomes 330 here. A tiny negative can round to exactly
// 360 after the addition; the last test turns that into 0.
static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

glm::vec3 ToEuler(const glm::quat& qIn) {
    // The matrix entries below are sines and cosines only for a unit quaternion, so scale is
    // removed first.
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row]. Pitch from the forward column's y.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // Pitch comes from asin and so lies within 90 degrees of level; a pitch of -30 is returned as
    // 330.
    float x = std::asin(sx);
    float y, z;
    // Near straight up or down (within about 0.8 degrees) the entries used for yaw and roll shrink
    // towards zero and atan2 would return noise.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

// Builds right, up and forward axes and converts them as matrix columns. `up` is only a hint: the
// real up is recomputed so the three axes are perpendicular. A zero forward gives identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 z = SafeNormalize(forward);
    if (glm::dot(z, z) < Epsilon) return glm::quat(1, 0, 0, 0);
    glm::vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < Epsilon) {
        // Looking straight along up: pick any perpendicular right.
        x = glm::cross(std::abs(z.y) < 0.99f ? Up : Forward, z);
    }
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 a = SafeNormalize(from), b = SafeNormalize(to);
    const float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return glm::quat(1, 0, 0, 0);
    // Opposite directions have a zero cross product, so the axis must be chosen: any perpendicular
    // to `a` serves for a half turn. Right fails when `a` lies along it, hence the second try with
    // Up.
    if (d <= -1.0f + 1e-6f) {
        glm::vec3 axis = glm::cross(Right, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Up, a);
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(a, b);
    // (1 + cos, sin * axis) points the same way as the half-angle quaternion, so normalizing is
    // enough. For 90 degrees, (1, axis) becomes (0.707, 0.707 * axis).
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the absolute value. Rotations closer than about 0.16
    // degrees count as equal.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Returning here also keeps the division below away from zero.
    if (angle <= 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would give NaN.
    return std::acos(std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

// The sign tells on which side of `axis` the turn goes: from Forward to Right about Up is +90, the
// reverse -90.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const float a = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Works for descending bounds too: a = 10, b = 0, v = 7.5 gives 0.25. Equal bounds give 0.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// floor, unlike fmod, brings negatives into range: Repeat(-30, 360) is 330.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
// A triangle wave with period 2 * length. For length 3, t = 4 gives 2 and t = -1 gives 1.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

// The shorter way round: 350 to 10 is +20 and 10 to 350 is -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aims at current + d rather than target, so the step takes the short way across 0. The result
    // may leave [0, 360).
    return MoveTowards(current, current + d, maxDelta);
}

// The caller must keep `velocity` between calls and pass it back unchanged, since it carries the
// motion from one frame to the next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Critically damped spring (the usual game-engine formulation).
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance still to cover limits the speed; `target` is then moved to match, and
    // `original` keeps the real goal.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // The step has passed the real goal: stop on it with zero velocity instead of swinging back.
    if ((original - current > 0.0f) == (output > original)) {
        output = original;
        velocity = deltaTime > 0 ? (output - original) / deltaTime : 0.0f;
    }
    return output;
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // 3t^2 - 2t^3 has zero slope at both ends. From 0 to 10, t = 0.25 gives about 1.56.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDistance || len < 1e-9f) return target;
    return current + d / len * maxDistance;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // The limit applies to the vector's length, not to each axis, so a capped move keeps its
    // direction.
    glm::vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const glm::vec3 original = target;
    const glm::vec3 t = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    glm::vec3 output = t + (change + temp) * exp;
    // A positive dot product means the output lies beyond the goal as seen from `current`.
    if (glm::dot(original - current, output - original) > 0.0f) {
        output = original;
        velocity = deltaTime > 0 ? (output - original) / deltaTime : glm::vec3(0);
    }
    return output;
}

// `n` need not be unit length, because the division by its squared length cancels the scale. A
// near-zero `n` gives zero, so ProjectOnPlane then returns `v` unchanged.
glm::vec3 Project(const glm::vec3& v, const glm::vec3& n) {
    const float d = glm::dot(n, n);
    return d < 1e-15f ? glm::vec3(0) : n * (glm::dot(v, n) / d);
}
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) { return v - Project(v, normal); }

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    const float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength && sq > 0) return v / std::sqrt(sq) * maxLength;
    return v;
}

// Anything up to 1e-5 long becomes zero, not a unit vector; callers must be ready for that.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0);
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    const glm::quat r = FromToRotation(a, b);
    // Direction and length are blended apart: (1, 0, 0) to (0, 3, 0) at 0.5 points 45 degrees
    // between them with length 2.
    return glm::slerp(glm::quat(1, 0, 0, 0), r, t) * (a / la) * LerpUnclamped(la, lb, t);
}

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace Engine::Math
