/*
 * Hands the registry everything the physics module offers in one call: enum names, reflected types
 * and the PhysicsWorld subsystem.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/JointDrive.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsLevelSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TrajectoryPredictor.h"

namespace Engine {

void RegisterPhysicsModule(Registry& r) {
    // The names and numbers are literals, so an enumerator that is added or renumbered in its
    // header has to be changed here as well.
    r.AddEnum<PhysicMaterialCombine>({{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}});
    r.AddEnum<RigidbodyInterpolation>({{"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2}});
    r.AddEnum<CollisionDetectionMode>({{"Discrete", 0}, {"Continuous", 1}});
    // ForceMode is not numbered in sequence: Acceleration is 5, while Impulse and VelocityChange
    // are 1 and 2. An entry's place in the list therefore says nothing about its value.
    r.AddEnum<ForceMode>({{"Force", 0}, {"Acceleration", 5}, {"Impulse", 1}, {"VelocityChange", 2}});
    r.AddType<BoxCollider>("BoxCollider");
    r.AddType<CapsuleCollider>("CapsuleCollider");
    r.AddType<Collider>("Collider");
    r.AddType<JointDrive>("JointDrive");
    r.AddType<ConfigurableJoint>("ConfigurableJoint");
    r.AddType<MeshCollider>("MeshCollider");
    r.AddType<PhysicMaterial>("PhysicMaterial");
    r.AddType<PhysicsLevelSettings>("PhysicsLevelSettings");
    r.AddType<Rigidbody>("Rigidbody");
    r.AddType<SphereCollider>("SphereCollider");
    r.AddType<TrajectoryPredictor>("TrajectoryPredictor");
    r.AddSubsystem<PhysicsWorld>(20);
}

}  // namespace Engine
