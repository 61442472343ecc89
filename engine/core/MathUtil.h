#pragma once
// World convention: Y up, +Z forward, +X right (left-handed, as in most game editors).
// Euler angles are degrees applied Z, then X, then Y (roll, pitch, yaw).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::Math {

constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;
constexpr float Epsilon = 1e-6f;

inline const glm::vec3 Forward{0, 0, 1};
inline const glm::vec3 Up{0, 1, 0};
inline const glm::vec3 Right{1, 0, 0};

glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) { return Euler({x, y, z}); }
glm::vec3 ToEuler(const glm::quat& q);  // degrees, each in [0, 360)
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Up);
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);  // t clamped to [0, 1]
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float Angle(const glm::quat& a, const glm::quat& b);      // degrees
float Angle(const glm::vec3& from, const glm::vec3& to);  // degrees, [0, 180]
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);  // degrees, in [-180, 180]
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
float SmoothStep(float from, float to, float t);
float Sign(float v);  // 1 for v >= 0, as game code expects

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = 1e30f);
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);
glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
glm::vec3 SafeNormalize(const glm::vec3& v);  // zero stays zero
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);

bool IsFinite(const glm::vec3& v);
bool IsFinite(const glm::quat& q);

}  // namespace Engine::Math
