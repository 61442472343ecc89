/*
 * Sums squared speeds and spins between two End calls and compares the totals with the squared
 * limits times the body count.
 */
#include "engine/physics/RestWatch.h"

#include <glm/glm.hpp>

#include "engine/physics/Rigidbody.h"

namespace Engine {

void RestWatch::Add(const Rigidbody& body) {
    const glm::vec3 v = body.Velocity(), w = body.AngularVelocity();
    _v2 += glm::dot(v, v);
    _w2 += glm::dot(w, w);
    ++_count;
}

bool RestWatch::End(float dt, float speed, float spin, float seconds) {
    const float v2 = _v2, w2 = _w2;
    const int count = _count;
    _v2 = _w2 = 0.0f;
    _count = 0;
    if (count == 0) return false;
    const float n = static_cast<float>(count);
    // This tests a root mean square: bodies at 0 and 0.3 with a limit of 0.2 give 0.09 against
    // 0.08, so the watch restarts.
    if (v2 > speed * speed * n || w2 > spin * spin * n) {
        Reset();
        return false;
    }
    if (_atRest) return false;
    _timer += dt;
    if (_timer < seconds) return false;
    _atRest = true;
    return true;
}

void RestWatch::Reset() {
    _timer = 0.0f;
    _atRest = false;
}

}  // namespace Engine
