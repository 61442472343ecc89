#include "engine/physics/detail/DebugLineCollector.h"

namespace Engine::detail {

void DebugLineCollector::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
    if (_out.size() >= _limit) return;
    _out.push_back({ToGlm(from), ToGlm(to), Color(color.x(), color.y(), color.z(), 1)});
}

void DebugLineCollector::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int,
                                          const btVector3&) {
    // A short red stroke along the normal; long enough to read at character scale.
    drawLine(point, point + normal * btScalar(0.25), btVector3(1, 0.1f, 0.1f));
}

}  // namespace Engine::detail
