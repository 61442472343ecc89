/*
 * Gives the registry the puppet module's enum names, reflected types and its one subsystem.
 */
#include "engine/puppet/PuppetModule.h"

#include "engine/core/Registry.h"
#include "engine/puppet/BalanceState.h"
#include "engine/puppet/MuscleConfig.h"
#include "engine/puppet/MuscleContactRelay.h"
#include "engine/puppet/MuscleWeights.h"
#include "engine/puppet/Puppet.h"
#include "engine/puppet/PuppetBalance.h"
#include "engine/puppet/PuppetBehaviour.h"
#include "engine/puppet/PuppetBuildOptions.h"
#include "engine/puppet/PuppetState.h"
#include "engine/puppet/PuppetSystem.h"

namespace Engine {

void RegisterPuppetModule(Registry& r) {
    // The numbers repeat the enumerator values in PuppetState.h, so a change there has to be made
    // here too.
    r.AddEnum<PuppetState>({{"Alive", 0}, {"Dead", 1}, {"Frozen", 2}});
    r.AddEnum<PuppetMode>({{"Active", 0}, {"Kinematic", 1}});
    r.AddEnum<BalanceState>({{"Normal", 0}, {"Unpinned", 1}, {"GetUp", 2}});
    r.AddType<MuscleConfig>("MuscleConfig");
    r.AddType<MuscleContactRelay>("MuscleContactRelay");
    r.AddType<MuscleWeights>("MuscleWeights");
    r.AddType<Puppet>("Puppet");
    r.AddType<PuppetBalance>("PuppetBalance");
    r.AddType<PuppetBehaviour>("PuppetBehaviour");
    r.AddType<PuppetBuildOptions>("PuppetBuildOptions");
    // 410 is the order number that SANDBOX_SUBSYSTEM gives in PuppetSystem.cpp as well; keep the
    // two equal.
    r.AddSubsystem<PuppetSystem>(410);
}

}  // namespace Engine
