/*
 * Registers the IK solver types, the IKBone struct and the IKSystem subsystem with the engine's
 * registry, each type under its own name.
 */
#include "engine/ik/IKModule.h"

#include "engine/core/Registry.h"
#include "engine/ik/AimIK.h"
#include "engine/ik/BodyIK.h"
#include "engine/ik/HandOffset.h"
#include "engine/ik/HitReaction.h"
#include "engine/ik/IKBone.h"
#include "engine/ik/IKSolver.h"
#include "engine/ik/IKSystem.h"
#include "engine/ik/LimbIK.h"
#include "engine/ik/LookAtIK.h"
#include "engine/ik/Recoil.h"

namespace Engine {

void RegisterIKModule(Registry& r) {
    r.AddType<AimIK>("AimIK");
    r.AddType<BodyIK>("BodyIK");
    r.AddType<HandOffset>("HandOffset");
    r.AddType<HitReaction>("HitReaction");
    r.AddType<IKBone>("IKBone");
    r.AddType<IKSolver>("IKSolver");
    r.AddType<LimbIK>("LimbIK");
    r.AddType<LookAtIK>("LookAtIK");
    r.AddType<Recoil>("Recoil");
    // The number matches the one IKSystem.cpp gives for the same subsystem; change both together.
    r.AddSubsystem<IKSystem>(415);
}

}  // namespace Engine
