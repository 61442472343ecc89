/*
 * Turns the command line into options, builds a world from them and drives it frame by frame until
 * a quit, the window, the script or a time limit ends the run. RunApp parses and hands over to
 * RunWithOptions, whose local objects all work on one world. Set-up goes from services to world,
 * window, script and settings, and then the level, so the level opens with everything before it in
 * place. Each pass of the loop polls the window, picks a time step, requests the screenshots that
 * are due, steps the world and then tests the reasons to stop.
 */
#include "app/App.h"

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "app/Autopilot.h"
#include "app/BuildInfo.h"
#include "app/FrameProfiler.h"
#include "app/MouseCapture.h"
#include "app/ProfileOverlay.h"
#include "app/ProgressBar.h"
#include "app/RunSummary.h"
#include "app/ScriptPlayer.h"
#include "app/SessionRecorder.h"
#include "app/StartupTimer.h"
#include "engine/core/Core.h"
#include "engine/core/DiskCache.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/navview/NavDebugView.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsCapture.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/Services.h"
#include "engine/services/Storage.h"
#include "engine/ui/UISystem.h"
#include "game/Bots/RagdollBudget.h"
#include "game/GameModule.h"
#include "game/ui/GameSettings.h"
#include "game/ui/GameShell.h"
#include "game/ui/TouchHud.h"
#include "game/ui/UiAdPresenter.h"

namespace Sandbox {

namespace {

#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
// RunWithOptions reads this to switch touch-first on and to choose the default settings. && binds
// tighter than ||, so Android is enough by itself, while an Apple target must also be an iOS one.
constexpr bool PhoneBuild = true;
#else
constexpr bool PhoneBuild = false;
#endif

bool ParseShot(const std::string& text, TimedShot& out) {
    const size_t at = text.rfind('@');
    out.file = text.substr(0, at);
    if (at == std::string::npos) return !out.file.empty();
    try {
        // stod stops at the first character it cannot use, so the count it reports must equal the
        // length of the text after the '@': "2s" uses 1 of 2 characters and is refused. Text with
        // no number at all throws and ends in the catch.
        size_t used = 0;
        out.time = std::stod(text.substr(at + 1), &used);
        return used == text.size() - at - 1 && std::isfinite(out.time) && out.time >= 0 && !out.file.empty();
    } catch (...) {
        return false;
    }
}

// The range checks let NaN through (every comparison with it is false), and a run of NaN seconds never
// ends; a number option takes only finite values.
const CLI::Validator FiniteNumber(
    [](std::string& text) {
        // CLI11 takes an empty string as success and other text as the error message. Text that is
        // no number passes here and is left to the option's other checks and its conversion.
        double v = 0;
        if (CLI::detail::lexical_cast(text, v) && !std::isfinite(v)) return "expects a finite number, got " + text;
        return std::string();
    },
    "FINITE");

// Returns 1 so that a caller can report and leave in one statement. A bad --screenshot or a log
// file that cannot be opened ends with 2 instead.
int Fail(const std::string& message) {
    Engine::Log::Error("{}", message);
    std::fprintf(stderr, "sandbox: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Options are bound straight to the fields of out, so the struct's defaults hold for whatever is
// not given. The values that depend on how options combine are settled after parsing. A level made
// up of lower-case letters, digits, '_' and '-' is expanded there, "board" to "levels/board.json",
// while a '/', a '.' or a capital leaves it as typed.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out) {
    CLI::App cli{"Ragdoll Sandbox: a physics sandbox with an active-ragdoll player"};
    // Kept as plain text while CLI11 parses; ParseShot splits them once the rest of the command
    // line is accepted.
    std::vector<std::string> shots;
    cli.add_option("--level", out.level, "Level file inside content/ to open")->capture_default_str();
    cli.add_flag("--headless", out.headless, "Run without window, GL or audio device");
    cli.add_option("--seconds", out.seconds, "Run this many game seconds, then exit")
        ->check(FiniteNumber)
        ->check(CLI::Range(0.0, 1.0e9));
    // The lower bound keeps the clock moving: with a step of zero a headless run would never reach
    // its --seconds.
    cli.add_option("--fixed-dt", out.fixedDt,
                   "Frame time in seconds of headless runs; given with a window, every frame steps it too "
                   "(a script's screenshots then come out alike on a slow display)")
        ->check(FiniteNumber)
        ->check(CLI::Range(0.0001, 1.0))
        ->capture_default_str();
    cli.add_option("--seed", out.seed, "Seed of the game's random numbers")->capture_default_str();
    cli.add_option("--data-dir", out.dataDir, "Folder for preferences, caches, analytics and crash reports");
    cli.add_option("--log-file", out.logFile, "Also write the whole developer log (debug lines too) to this file");
    auto* verbose = cli.add_flag("--verbose", out.verbose, "Show every log line on the console, debug lines too");
    // Giving both flags is a parse error, so the choice of console level never has to settle a
    // conflict from the command line.
    cli.add_flag("--quiet", out.quiet, "Show only warnings and errors on the console")->excludes(verbose);
    cli.add_option("--analytics-out", out.analyticsOut, "Write analytics events to this JSON Lines file");
    cli.add_option("--lang", out.lang, "Language code of the game's texts (en, ru, zh, ...)");
    cli.add_option("--ads", out.ads, "Ad network: local (house ads in the game) or off")
        ->check(CLI::IsMember({"local", "off"}))
        ->capture_default_str();
    cli.add_option("--sheet-host", out.sheetHost, "Scheme and host of the purchase-table spreadsheet service");
    cli.add_option("--width", out.width, "Window width in points")
        ->check(CLI::Range(160, 16384))
        ->capture_default_str();
    cli.add_option("--height", out.height, "Window height in points")
        ->check(CLI::Range(120, 16384))
        ->capture_default_str();
    cli.add_flag("--fullscreen", out.fullscreen, "Open the window full screen");
    cli.add_flag("--touch", out.touch, "Show the phone HUD; the mouse acts as one finger");
    // All four numbers or none; RunWithOptions applies the list when it holds exactly four.
    cli.add_option("--safe-area", out.safeArea, "Pixels the phone HUD keeps clear: LEFT BOTTOM RIGHT TOP")
        ->expected(4)
        ->check(CLI::Range(0.0, 4096.0));
    cli.add_flag("--nav-debug", out.navDebug, "Show the navigation debug view (mesh, agents, paths); F3 toggles it");
    cli.add_option("--script", out.script, "Play this input timeline (see the README)")->check(CLI::ExistingFile);
    cli.add_option("--record", out.record, "Record the live input of this session as a script");
    cli.add_option("--summary", out.summary, "Write a JSON run summary to this file at exit");
    cli.add_flag("--autopilot", out.autopilot, "Let the game play itself through the input devices");
    cli.add_flag("--profile", out.profile,
                 "Print the per-phase frame cost every 5 seconds; with a window, also show it and the ragdoll budget");
    // The range starts at 1, which leaves 0 in the options to mean "not given".
    cli.add_option("--corpse-cap", out.corpseCap,
                   "Dead bots' bodies left lying at once before the oldest fade (default: 12 on a phone, 32 else)")
        ->check(CLI::Range(1, Bots::RagdollBudget::MaxCorpseCap));
    cli.set_version_flag("--version", fmt::format("sandbox {} (commit {})", GameVersion(), BuildCommit()),
                         "Print the version and the commit of this build, then exit");
    cli.add_option("--screenshot", shots, "Save a screenshot: FILE (at the end) or FILE@SECONDS; repeatable");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive as exceptions too: exit prints their text and returns
        // 0, or prints the error and returns a non-zero code.
        return cli.exit(e);
    }
    // Counted, not compared with the default, so that naming the default level on the command line
    // still skips the start screen.
    out.levelGiven = cli.count("--level") > 0;
    out.fixedDtGiven = cli.count("--fixed-dt") > 0;
    // A level by its short name ("board") is one of the game's own, under levels/.
    if (!out.level.empty() &&
        out.level.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string::npos)
        out.level = "levels/" + out.level + ".json";
    for (const std::string& s : shots) {
        TimedShot shot;
        if (!ParseShot(s, shot)) {
            std::fprintf(stderr, "--screenshot: expects FILE or FILE@SECONDS, got \"%s\"\n", s.c_str());
            return 2;
        }
        out.screenshots.push_back(shot);
    }
    // A headless run has no window to close, so without a script to end it 10 game seconds are set
    // as its limit.
    if (!out.seconds && out.headless && out.script.empty()) out.seconds = 10.0;
    return std::nullopt;
}

// Returns 0 after a full run, 1 through Fail and 2 when the log file cannot be opened. Locals are
// destroyed in reverse order, so the objects that keep a reference to the world, such as the
// profiler that takes its observer off in its destructor, go before the world does.
int RunWithOptions(const AppOptions& options) {
    StartupTimer startup;
    Engine::Log::SetConsoleLevel(options.verbose ? Engine::LogLevel::Debug
                                 : options.quiet ? Engine::LogLevel::Warning
                                                 : Engine::LogLevel::Info);
    Game::RegisterModules();
    if (!options.logFile.empty() && !Engine::Log::SetFile(options.logFile)) return 2;

    // The environment supplies the base values, and a non-empty option replaces its own. The ad
    // mode is the exception: it is set from the options on every run, because its default is
    // already a real choice.
    Engine::ServiceSettings services = Engine::Services::FromEnvironment();
    if (!options.dataDir.empty()) services.dataDir = options.dataDir;
    if (!options.sheetHost.empty()) services.sheetHost = options.sheetHost;
    if (!options.analyticsOut.empty()) services.analyticsOut = options.analyticsOut;
    if (!options.lang.empty()) services.language = options.lang;
    services.ads = options.ads == "off" ? Engine::AdsMode::Off : Engine::AdsMode::Local;
    Engine::CrashReporter::SetBuildInfo(GameVersion(), BuildCommit());
    Engine::Services::Configure(services);
    // What the game makes the same way every run (the navigation mesh, the synthesised sounds)
    // is kept for the next start.
    Engine::DiskCache::SetFolder(Engine::Storage::DataPath() + "/cache");
    startup.Mark("registration and services");

    Engine::WorldOptions wo;
    wo.seed = options.seed;
    wo.headless = options.headless;
    Engine::World world(wo);
    // Lives through the whole run; its events are read back at the end and counted by name for the
    // summary.
    Engine::AnalyticsCapture analytics;
    startup.Mark("world");

    // Either system may be null, hence the tests below. A windowed run cannot do without the
    // renderer and fails; without input it goes on, with no SDL backend.
    auto* input = world.Get<Engine::InputSystem>();
    auto* render = world.Get<Engine::RenderSystem>();
    // Declared outside the window branch because the event handler captures it by reference and is
    // still called from the frame loop.
    std::unique_ptr<Engine::SdlInputBackend> sdlInput;
    MouseCapture mouse(input, world.Get<Engine::UISystem>());
    if (!options.headless) {
        Engine::WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        w.fullscreen = options.fullscreen;
        std::string error;
        if (!render || !render->OpenWindow(w, error))
            return Fail("cannot open a window (" + error + "); use --headless, or run under xvfb-run");
        if (input) {
            sdlInput = std::make_unique<Engine::SdlInputBackend>(*input);
            sdlInput->SetMouseAsTouch(options.touch);
            // Filter works on a copy: the backend must get the filtered event, while the handler
            // added further down still sees the event as it came.
            render->GetWindow()->OnEvent.Add([&](const SDL_Event& e) {
                SDL_Event filtered = e;
                mouse.Filter(filtered);
                sdlInput->HandleEvent(filtered);
            });
        }
        // House ads drawn over the game (headless runs let them play out by time).
        Engine::AdService::SetPresenterFactory([&world] { return std::make_unique<Engine::UiAdPresenter>(world); });
        // Desktop comforts: Escape frees the mouse and a click on the world takes it back
        // (MouseCapture); F11 or Alt+Enter switches full screen. A window that loses the focus
        // (or an app sent to the background) pauses the game.
        render->GetWindow()->OnEvent.Add([&](const SDL_Event& e) {
            const bool focusLost = (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                                                  e.window.event == SDL_WINDOWEVENT_MINIMIZED)) ||
                                   e.type == SDL_APP_WILLENTERBACKGROUND;
            // A script drives a window that may never have had the focus: it pauses when it says so.
            if (focusLost && options.script.empty() && !options.autopilot) ShellState::Of(world).OnFocusLost.Invoke();
            // Key repeats are skipped, or holding F11 would flip the screen back and forth.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                    render->GetWindow()->ToggleFullscreen();
            }
        });
    }

    startup.Mark("window");

    std::unique_ptr<ScriptPlayer> script;
    // A shot that fails is logged and the run goes on, with no effect on the exit code. The script
    // player is handed this same function, which refers to locals and so must not be called after
    // they are gone.
    auto screenshot = [&](const std::string& file) {
        std::string error;
        if (!render || !render->HasGraphics())
            Engine::Log::Warning("screenshot {}: no renderer in a headless run", file);
        else if (!render->SaveScreenshot(file, error)) Engine::Log::Error("screenshot {}: {}", file, error);
    };
    if (!options.script.empty()) {
        InputScript parsed;
        std::vector<std::string> errors;
        // Every error is printed before the run is given up, so a script can be corrected in one
        // go. A file that cannot be opened also counts as one entry.
        if (!LoadInputScript(options.script, parsed, errors)) {
            for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
            return Fail("the script has " + std::to_string(errors.size()) + " bad line(s); nothing was run");
        }
        script = std::make_unique<ScriptPlayer>(world, std::move(parsed), screenshot);
    }
    std::unique_ptr<SessionRecorder> recorder;
    // The recorder takes the input system by reference, so it is made only when there is one.
    if (!options.record.empty() && input) {
        recorder = std::make_unique<SessionRecorder>(world, *input, options.record);
        if (!recorder->Ok()) return Fail("cannot write the recording " + options.record);
    }

    TouchSettings& touch = TouchSettings::Of(world);
    touch.touchFirst = options.touch || PhoneBuild;
    if (options.safeArea.size() == 4)
        touch.safeArea = {options.safeArea[0], options.safeArea[1], options.safeArea[2], options.safeArea[3]};

    // The player's settings, before the level so that it opens with them.
    GameSettings& settings = GameSettings::Of(world);
    // Load comes first: Apply and the touch layout scale below use the values it brings in. The
    // device's defaults are passed to it, and Apply is told whether --lang already chose the
    // language.
    settings.Load(GameSettings::Defaults(PhoneBuild));
    settings.Apply(world, !options.lang.empty());
    touch.layoutScale = settings.touchLayoutSize;
    if (options.corpseCap > 0) Bots::RagdollBudget::Of(world).SetCorpseCap(options.corpseCap);
    ShellState& shell = ShellState::Of(world);
    shell.level = options.level;
    // One of the three is enough to mark a run that no person starts by hand, and that rules out
    // the start screen below.
    shell.automation = options.headless || !options.script.empty() || options.autopilot;
    // A player who starts the game sees the start screen; a level asked for, or a run that
    // automation drives, goes straight in.
    shell.startScreen = !shell.automation && !options.levelGiven;

    startup.Mark("script and settings");
    const Engine::LoadResult loaded = Engine::LoadScene(world, options.level);
    startup.Mark("level");
    if (!loaded) return Fail("cannot start: " + loaded.error);
    if (options.navDebug) {
        if (auto* view = world.Get<Engine::NavDebugView>()) view->SetVisible(true);
    }

    std::unique_ptr<Autopilot> autopilot;
    if (options.autopilot) autopilot = std::make_unique<Autopilot>(world);

    // The summary needs the profiler's figures as much as --profile does. The places below that
    // use the profiler without a null test rely on this condition.
    const bool measure = !options.summary.empty() || options.profile;
    std::unique_ptr<FrameProfiler> profiler;
    if (measure) profiler = std::make_unique<FrameProfiler>(world);
    std::unique_ptr<ProfileOverlay> overlay;
    if (options.profile && !options.headless) overlay = std::make_unique<ProfileOverlay>(world, *profiler);

    // A working copy, as the options are const and a shot is erased once requested. Left over
    // after the loop are the shots without a time and those whose time the run did not reach.
    std::vector<TimedShot> pendingShots = options.screenshots;
    std::optional<ProgressBar> progress;
    // A bar needs a known length, so a headless run that ends with its script shows none.
    if (options.headless && options.seconds && ProgressBar::WantedOn(stderr))
        progress.emplace(stderr, *options.seconds);
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    double nextProfile = 5.0;
    for (;;) {
        // Polled before the step, so that this frame already sees the events that came in. A false
        // result ends the run without another step.
        if (render && render->GetWindow() && !render->GetWindow()->PollEvents()) break;
        const auto now = std::chrono::steady_clock::now();
        const bool fixedStep = options.headless || options.fixedDtGiven;
        float dt = fixedStep ? options.fixedDt : std::chrono::duration<float>(now - last).count();
        last = now;
        // Real time is capped so that a stall does not become one huge step: after a pause of 2 s
        // the game advances by 0.1 s. Fixed steps stay as given, however long the frame took.
        if (!fixedStep) dt = std::min(dt, 0.1f);
        // On the script's clock, so a shot can catch what shows while the game stands still.
        const double t = world.GetClock().unscaledTime;
        // A shot is requested just before the step that reaches its time: with a step of 0.25 s,
        // one set for 1.0 is requested when the clock stands at 0.75. Negative times wait for the
        // end of the run. erase returns the next element, so the iterator moves on only when
        // nothing was erased.
        for (auto it = pendingShots.begin(); it != pendingShots.end();) {
            if (it->time >= 0 && it->time <= t + dt) {
                screenshot(it->file);
                it = pendingShots.erase(it);
            } else ++it;
        }
        // Only the step lies between the two calls, so event polling and the frame cap's sleep
        // stay out of the figures.
        if (profiler) profiler->BeginFrame();
        world.Step(dt);
        if (profiler) profiler->EndFrame();
        // The count is 1 only after the first step, so the start-up report is made once and
        // includes that frame.
        if (world.GetClock().frameCount == 1) {
            startup.Mark("first frame");
            startup.Report();
        }
        if (overlay) overlay->Update();
        if (render && render->GetWindow()) {
            // The mouse is a finger under --touch: never the camera's.
            const bool lock = mouse.AfterFrame() && !options.touch;
            // One request acts once, as the flag is cleared right after. The value of lock is
            // already fixed, so the comparison below does not take this call into account until
            // the next frame.
            if (shell.mouseBack) mouse.TakeBack();
            shell.mouseBack = false;
            // Compared with the mode SDL reports, so SDL is called only when something has to
            // change.
            if (static_cast<bool>(SDL_GetRelativeMouseMode()) != lock)
                SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
        }
        const double gameTime = world.GetClock().time;
        // The next mark moves by a fixed 5 s, not from the current time, so the tables do not
        // drift away from multiples of 5. The histograms are not reset, so each table covers the
        // run so far.
        if (options.profile && gameTime >= nextProfile) {
            std::fprintf(stderr, "\n-- frame cost at %.0f s\n%s", gameTime, profiler->Table().c_str());
            nextProfile += 5.0;
        }
        if (progress)
            progress->Update(gameTime, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (script && script->QuitRequested()) break;
        if (shell.quitRequested) break;
        // Without vsync the settings' frame cap keeps the frame rate (and the fans) down.
        if (!options.headless && settings.frameCap > 0 &&
            !(render && render->GetWindow() && render->GetWindow()->Vsync())) {
            // The deadline counts from the start of the frame, so work already done is part of it:
            // at a cap of 50 a frame lasts 20 ms, and after 12 ms of work the sleep takes the
            // other 8. A frame that is already late does not sleep.
            const auto frame = std::chrono::duration<double>(1.0 / settings.frameCap);
            const auto next = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
            if (next > std::chrono::steady_clock::now()) std::this_thread::sleep_until(next);
        }
        // The small allowance absorbs rounding: a sum of many steps can end a hair below the limit
        // and would otherwise cost one more frame.
        if (options.seconds && gameTime + 1e-9 >= *options.seconds) break;
        // Running out of commands ends only a headless run without --seconds. With a time limit
        // the run goes on to it, and a window stays open.
        if (options.headless && !options.seconds && script && script->Finished()) break;
    }
    // End-of-run screenshots need one more presented frame.
    if (!pendingShots.empty()) {
        for (auto& s : pendingShots) screenshot(s.file);
        // This step lies outside BeginFrame and EndFrame, so the profiler's histograms leave it
        // out, while the world's frame count includes it.
        world.Step(options.headless ? options.fixedDt : 1.0f / 60.0f);
    }
    if (progress) progress->Finish(world.GetClock().time);
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!options.summary.empty()) {
        std::map<std::string, int> counts;
        // A name seen for the first time starts at 0, so the increment needs no test.
        for (const auto& e : analytics.Events()) ++counts[e.name];
        const nlohmann::json summary = BuildRunSummary(world, *profiler, realSeconds, counts);
        std::string error;
        // A summary that cannot be written ends the run with code 1, even though the game ran
        // through.
        if (!WriteJsonFile(options.summary, summary, error)) return Fail(error);
    }
    Engine::Log::Info("ran {} frames, {:.2f} s of game time in {:.2f} s", world.GetClock().frameCount,
                      world.GetClock().time, realSeconds);
    return 0;
}

int RunApp(int argc, char** argv) {
    AppOptions options;
    // The test asks whether a code is held, not whether it is non-zero, so the 0 of --help stops
    // the program too.
    if (auto code = ParseCommandLine(argc, argv, options)) return *code;
    return RunWithOptions(options);
}

}  // namespace Sandbox
