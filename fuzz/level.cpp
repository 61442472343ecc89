// Levels and templates: any text either loads and runs a few frames of a small headless World,
// or is refused with a message, leaving nothing half-built. A document with "objects" is a
// level; any other is one object, as a template file holds it. Templates it names come from
// the content folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"
#include "engine/services/Services.h"
#include "game/GameModule.h"

namespace {

// Objects of the scenes; template prototypes stay loaded for the World's next use.
size_t LiveObjects(const Engine::World& world) {
    size_t n = 0;
    for (const Engine::GameObject* o : world.Objects()) n += o && !o->IsPrototype();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietStart();
    Fuzz::ThrowawayDataFolder();
    Game::RegisterModules();
    Engine::ServiceSettings services;
    services.ads = Engine::AdsMode::Off;
    services.language = "en";
    Engine::Services::Configure(services);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json document;
    std::string error;
    if (!Engine::ParseContentJson(text, "levels/fuzz.json", document, error)) return 0;

    Engine::WorldOptions options;
    options.headless = true;
    Engine::World world(options);
    const size_t before = LiveObjects(world);
    bool loaded = false;
    if (document.is_object() && document.contains("objects")) {
        const Engine::LoadResult result = Engine::SceneLoader::LoadLevelJson(world, document, "levels/fuzz.json");
        Fuzz::Check(result.ok == result.error.empty(), "a level is refused exactly when it says why");
        loaded = result.ok;
    } else {
        Engine::GameObject* object = Engine::SceneLoader::BuildObject(world, document, "templates/fuzz.json", error);
        Fuzz::Check(!object == !error.empty(), "a template is refused exactly when it says why");
        loaded = object != nullptr;
    }
    if (!loaded) {
        world.StepFrames(1, 1.0f / 60.0f);  // removals deferred to the end of a frame happen
        Fuzz::Check(LiveObjects(world) == before, "a refused level leaves nothing behind");
        return 0;
    }
    // A few frames reach the hooks: creation, start, updates, physics steps and the late ones.
    world.StepFrames(4, 1.0f / 60.0f);
    return 0;
}
