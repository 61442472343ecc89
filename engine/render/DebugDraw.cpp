/*
 * Breaks shapes down into single lines and keeps them in one list until Expire or Clear drops
 * them. Ray, Box and Sphere go through Line, so the limit is checked line by line and a shape can
 * be cut off partway.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace Engine {

float DebugDraw::Now() const { return static_cast<float>(_clock.unscaledTime); }

void DebugDraw::Line(const glm::vec3& a, const glm::vec3& b, const Color& color, float duration, bool depthTest) {
    auto& lines = _lines;
    if (static_cast<int>(lines.size()) >= MaxLines) return;
    // -1 is below a clock that counts from zero, so such a line goes at the next Expire. A
    // duration of 2 at time 10 lasts until now is past 12.
    lines.push_back({a, b, color, duration > 0.0f ? Now() + duration : -1.0f, depthTest});
}

void DebugDraw::Ray(const glm::vec3& origin, const glm::vec3& direction, const Color& color, float duration) {
    Line(origin, origin + direction, color, duration);
}

void DebugDraw::Box(const glm::vec3& c, const glm::vec3& h, const glm::quat& r, const Color& color, float duration) {
    glm::vec3 p[8];
    // Bit 0 of the index picks the side in x, bit 1 in y and bit 2 in z: corner 5 is +x, -y, +z.
    // The edges join corners whose numbers differ in one bit.
    for (int i = 0; i < 8; ++i)
        p[i] = c + r * glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    static constexpr int Edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& e : Edges) Line(p[e[0]], p[e[1]], color, duration);
}

void DebugDraw::Sphere(const glm::vec3& c, float radius, const Color& color, float duration) {
    constexpr int Segments = 24;
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 prev{};
        // Runs one step past the segment count, as the first step only sets prev: 24 lines a ring,
        // 72 in all.
        for (int i = 0; i <= Segments; ++i) {
            float a = static_cast<float>(i) / Segments * 6.2831853f;
            glm::vec2 cs(std::cos(a) * radius, std::sin(a) * radius);
            glm::vec3 p = axis == 0   ? glm::vec3(0, cs.x, cs.y)
                          : axis == 1 ? glm::vec3(cs.x, 0, cs.y)
                                      : glm::vec3(cs.x, cs.y, 0);
            if (i > 0) Line(c + prev, c + p, color, duration);
            prev = p;
        }
    }
}

void DebugDraw::Expire(float now) {
    std::erase_if(_lines, [now](const DebugDrawLine& l) { return l.expires < now; });
}

void DebugDraw::Clear() { _lines.clear(); }

}  // namespace Engine
