#pragma once

namespace Engine {

// How AddForce and AddTorque read their vector.
//   Force          continuous, mass-scaled: spread over the next physics step (N).
//   Acceleration   continuous, ignores mass (m/s^2).
//   Impulse        instant, mass-scaled: the velocity changes by value / mass now (N*s).
//   VelocityChange instant, ignores mass: the velocity changes by the value now (m/s).
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

}  // namespace Engine
