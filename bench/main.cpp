/*
 * Silences the console log, registers the game's modules, then runs the benchmarks the command
 * line selects; unrecognized arguments end it with 1.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "game/GameModule.h"

int main(int argc, char** argv) {
    Engine::Log::SetConsoleEnabled(false);
    Game::RegisterModules();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
