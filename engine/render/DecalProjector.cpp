#include "engine/render/DecalProjector.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameBuilder.h"

namespace Engine {

bool DecalProjector::HideMeshes = false;

SANDBOX_REGISTER(DecalProjector) {
    t.Base<Renderer>()
        .Field("size", &DecalProjector::size)
        .Field("surfaceOffset", &DecalProjector::surfaceOffset)
        .Field("fadeFactor", &DecalProjector::fadeFactor)
        .Field("drawDistance", &DecalProjector::drawDistance);
}

DecalProjector::DecalProjector() { castShadows = false; }

void DecalProjector::PlaceOnSurface(const glm::vec3& point, const glm::vec3& normal, float angleDegrees) {
    glm::vec3 n = Math::SafeNormalize(normal);
    if (n == glm::vec3(0.0f)) n = glm::vec3(0, 1, 0);
    glm::vec3 up = std::abs(n.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::quat rot = Math::AngleAxis(angleDegrees, n) * Math::LookRotation(-n, up);
    transform()->SetPositionAndRotation(point, rot);
}

Bounds DecalProjector::bounds() const {
    return Bounds(glm::vec3(0.0f), size).Transformed(transform()->localToWorldMatrix());
}

void DecalProjector::CollectDraws(FrameBuilder& builder) const {
    if (HideMeshes || fadeFactor <= 0.0f || sharedMaterials().empty() || !sharedMaterials()[0]) return;
    builder.AddDecal(*this, *sharedMaterials()[0]);
}

}  // namespace Engine
