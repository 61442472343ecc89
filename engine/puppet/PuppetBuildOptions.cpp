#include "engine/puppet/PuppetBuildOptions.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicMaterial.h"

namespace Engine {

SANDBOX_REGISTER(PuppetBuildOptions) {
    t.Field("TotalMass", &PuppetBuildOptions::TotalMass)
        .Field("Layer", &PuppetBuildOptions::Layer)
        .Field("Drag", &PuppetBuildOptions::Drag)
        .Field("AngularDrag", &PuppetBuildOptions::AngularDrag)
        .Field("Interpolate", &PuppetBuildOptions::Interpolate)
        .Field("ContinuousCollision", &PuppetBuildOptions::ContinuousCollision)
        .Field("Material", &PuppetBuildOptions::Material);
}

}  // namespace Engine
