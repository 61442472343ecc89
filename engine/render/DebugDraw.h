#pragma once
// Lines, boxes and spheres for physics and navigation views. Shapes last for `duration`
// seconds of unscaled time (0: this frame only). Headless runs keep and expire them the
// same way, so tests can count what a view drew. Each World's RenderSystem has its own
// (RenderSystem::Debug()), timed by that World's clock.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"

namespace Engine {

struct DebugDrawLine {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    Color color;
    float expires = 0.0f;
    bool depthTest = true;
};

struct Clock;

class DebugDraw {
public:
    explicit DebugDraw(const Clock& clock) : _clock(clock) {}

    void Line(const glm::vec3& a, const glm::vec3& b, const Color& color = Color::White(), float duration = 0.0f,
              bool depthTest = true);
    void Ray(const glm::vec3& origin, const glm::vec3& direction, const Color& color = Color::White(),
             float duration = 0.0f);
    void Box(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
             const Color& color = Color::Green(), float duration = 0.0f);
    void Sphere(const glm::vec3& center, float radius, const Color& color = Color::Green(), float duration = 0.0f);

    const std::vector<DebugDrawLine>& Lines() const { return _lines; }
    int LineCount() const { return static_cast<int>(Lines().size()); }
    // Drops shapes that have expired by `now` (called once per frame after drawing).
    void Expire(float now);
    void Clear();
    // Past this many lines new ones are dropped (a runaway debug view must not eat memory).
    static constexpr int MaxLines = 65536;

private:
    float Now() const;
    const Clock& _clock;
    std::vector<DebugDrawLine> _lines;
};

}  // namespace Engine
