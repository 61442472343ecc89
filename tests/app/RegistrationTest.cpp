#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>

#include "engine/core/Reflection.h"
#include "engine/core/Subsystem.h"
#include "game/GameModule.h"

using namespace Engine;

namespace {

// The app, the test main and the benchmark main each call RegisterModules; a second call must
// add nothing, or every World would get each subsystem twice.
TEST(Registration, RegisteringAgainAddsNothing) {
    const size_t subsystems = SubsystemRegistry().size();
    const size_t types = TypeRegistry::All().size();
    Game::RegisterModules();
    EXPECT_EQ(SubsystemRegistry().size(), subsystems);
    EXPECT_EQ(TypeRegistry::All().size(), types);

    std::set<std::type_index> seen;
    for (const SubsystemEntry& e : SubsystemRegistry()) EXPECT_TRUE(seen.insert(e.type).second) << e.type.name();
}

// One type from each module's function and from the game's: a module left out of
// RegisterEngineModules shows here by name, not as a level that fails to load.
TEST(Registration, EveryModuleAddsItsTypes) {
    for (const char* name :
         {"Transform", "Rigidbody", "AnimationPlayer", "MeshRenderer", "OnScreenStick", "AudioSource", "LimbIK",
          "Puppet", "Canvas", "VirtualCamera", "FeedbackPlayer", "Health", "Grounder"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
}

}  // namespace
