#include "app/App.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "engine/core/Core.h"

namespace Sandbox {

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out) {
    CLI::App cli{"Ragdoll Sandbox: a physics sandbox with an active-ragdoll player"};
    cli.add_option("--level", out.level, "Level file inside content/ to open")->capture_default_str();
    cli.add_flag("--headless", out.headless, "Run without window, GL or audio device");
    cli.add_option("--seconds", out.seconds, "Run this many game seconds, then exit")->check(CLI::NonNegativeNumber);
    cli.add_option("--fixed-dt", out.fixedDt, "Frame time in seconds for headless runs")
        ->check(CLI::Range(0.0001, 1.0))
        ->capture_default_str();
    cli.add_option("--seed", out.seed, "Seed of the game's random numbers")->capture_default_str();
    cli.add_option("--log-file", out.logFile, "Also write the developer log to this file");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

int RunWithOptions(const AppOptions& options) {
    if (!options.logFile.empty() && !Engine::Log::SetFile(options.logFile)) return 2;
    Engine::WorldOptions wo;
    wo.seed = options.seed;
    wo.headless = true;
    Engine::World world(wo);
    const Engine::LoadResult loaded = Engine::LoadScene(options.level);
    if (!loaded) {
        Engine::Log::Error("{}", loaded.error);
        std::fprintf(stderr, "sandbox: cannot start: %s\n", loaded.error.c_str());
        return 1;
    }
    const double seconds = options.seconds.value_or(10.0);
    world.RunFor(static_cast<float>(seconds), options.fixedDt);
    Engine::Log::Info("ran {} frames, {:.2f} s of game time", world.clock().frameCount, world.clock().time);
    return 0;
}

int RunApp(int argc, char** argv) {
    AppOptions options;
    if (auto code = ParseCommandLine(argc, argv, options)) return *code;
    return RunWithOptions(options);
}

}  // namespace Sandbox
