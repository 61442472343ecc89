/*
 * Describes the ragdoll's build options to reflection under the key names content uses. The keys
 * are capitalised and the members are not, so renaming a key breaks content that sets it.
 */
#include "engine/puppet/PuppetBuildOptions.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicMaterial.h"

namespace Engine {

SANDBOX_DESCRIBE(PuppetBuildOptions) {
    t.Field("TotalMass", &PuppetBuildOptions::totalMass)
        .Field("Layer", &PuppetBuildOptions::layer)
        .Field("Drag", &PuppetBuildOptions::drag)
        .Field("AngularDrag", &PuppetBuildOptions::angularDrag)
        .Field("Interpolate", &PuppetBuildOptions::interpolate)
        .Field("ContinuousCollision", &PuppetBuildOptions::continuousCollision)
        .Field("Material", &PuppetBuildOptions::material);
}

}  // namespace Engine
