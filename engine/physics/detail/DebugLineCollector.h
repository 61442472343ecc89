/*
 * Turns Bullet's debug-draw callbacks into line segments appended to a vector the caller owns, and
 * drops whatever exceeds a line budget fixed at construction.
 */
#pragma once
// Receives the engine's debug drawing and keeps it as plain line segments for our renderer.
#include <vector>

#include "engine/physics/DebugLine.h"
#include "engine/physics/detail/BulletMath.h"

namespace Engine::detail {

class DebugLineCollector final : public btIDebugDraw {
public:
    // The limit counts from what the vector already holds: with 10 lines present and maxLines 100,
    // lines are dropped once it holds 110.
    DebugLineCollector(std::vector<DebugLine>& out, int mode, size_t maxLines)
        : _out(out), _mode(mode), _limit(out.size() + maxLines) {}

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { _mode = mode; }
    int getDebugMode() const override { return _mode; }

private:
    // Held by reference, so the vector must outlive the collector.
    std::vector<DebugLine>& _out;
    int _mode;
    size_t _limit;
};

}  // namespace Engine::detail
