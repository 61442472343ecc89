// The sandbox executable driven the way QA drives it: a level, a script, a summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/BuildInfo.h"
#include "app/FrameProfiler.h"
#include "app/InputScript.h"
#include "app/RunSummary.h"
#include "app/ScriptPlayer.h"
#include "app/SessionRecorder.h"
#include "engine/core/Core.h"
#include "engine/core/DiskCache.h"
#include "engine/input/InputSystem.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A level of falling boxes and a capsule player, in a content folder of its own.
const char* g_kLevel = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "_size": [100, 1, 100]}]},
  {"name": "Box1", "position": [0.3, 2, 4], "rotation": [10, 20, 30],
   "components": [{"type": "Rigidbody", "_mass": 2}, {"type": "BoxCollider"}]},
  {"name": "Box2", "position": [-0.2, 4, 4.2], "rotation": [40, 0, 10],
   "components": [{"type": "Rigidbody", "_mass": 2}, {"type": "BoxCollider"}]},
  {"name": "Box3", "position": [0.1, 6, 3.9],
   "components": [{"type": "Rigidbody", "_mass": 1}, {"type": "SphereCollider", "_radius": 0.4}]},
  {"name": "Player", "components": [
     {"type": "Rigidbody", "_mass": 60},
     {"type": "CapsuleCollider", "_center": [0, 0.9, 0], "_height": 1.8, "_radius": 0.3},
     {"type": "UserControlThirdPerson"},
     {"type": "CharacterThirdPerson"}]}
]})";

// Times are in seconds: the stick is pushed forward from 0.5 to 2.5, and both taps of space fall
// while it is held. All four lines lie well inside the 4 seconds that Run() plays.
const char* g_kScript = R"(0.5 set <Gamepad>/leftStick 0 1
0.6 tap <Keyboard>/space
1.8 tap <Keyboard>/space
2.5 set <Gamepad>/leftStick 0 0
)";

// Each test gets a temporary folder named after the process id and the test, so test processes
// running side by side do not share files. The content root belongs to the whole process, so it is
// swapped in SetUp and put back in TearDown.
class Automation : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the root is changed: project.json is copied from this folder, and TearDown
        // returns to it.
        _saved = Engine::ContentRoot();
        _dir = fs::temp_directory_path() / ("sandbox-auto-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Makes `content` and `levels` in one go; an ofstream creates a file but not its folders.
        fs::create_directories(_dir / "content/levels");
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // run opens it.
        std::ofstream(_dir / "content/levels/auto.json") << g_kLevel;
        std::ofstream(_dir / "walk.txt") << g_kScript;
        // Layers and the collision matrix come from the real project file.
        fs::copy_file(fs::path(_saved) / "project.json", _dir / "content/project.json");
        // From here on "levels/auto.json" means the level written above.
        Engine::SetContentRoot((_dir / "content").string());
    }
    void TearDown() override {
        Engine::SetContentRoot(_saved);
        // The run's cache folder is removed with the rest: later tests of the process cache nothing.
        Engine::DiskCache::SetFolder({});
        fs::remove_all(_dir);
    }

    // Plays the level through the application's own entry point and returns the summary it wrote.
    // An empty `script` gives a run without input. A nonzero exit is recorded but does not stop
    // the function; if no summary was written either, json::parse throws and the test fails there.
    json Run(const std::string& summaryName, const std::string& script) {
        Sandbox::AppOptions o;
        o.level = "levels/auto.json";
        o.headless = true;
        o.seconds = 4.0;
        // With `seconds` this sets the length of the run: 4.0 s at 1/60 s is 240 frames, however
        // fast the machine is.
        o.fixedDt = 1.0f / 60.0f;
        o.seed = 3;
        o.dataDir = (_dir / "data").string();
        o.script = script;
        o.summary = (_dir / summaryName).string();
        EXPECT_EQ(Sandbox::RunWithOptions(o), 0);
        std::ifstream in(o.summary);
        return json::parse(in);
    }

    // Everything a test writes goes under this folder, so removing it cleans up all of it.
    fs::path _dir;
    std::string _saved;
};

}  // namespace

TEST_F(Automation, AScriptedRunMovesThePlayerAndRepeatsExactly) {
    const json a = Run("a.json", (_dir / "walk.txt").string());
    for (const char* key :
         {"frames", "game_time", "real_time", "player", "counts", "events", "phases", "allocs_per_frame", "world_hash"})
        EXPECT_TRUE(a.contains(key)) << key;
    // `a` is const, and operator[] on a const json object needs a key that exists, so a missing
    // phase stops the test before it is indexed.
    for (const char* phase : {"input", "physics", "update", "animation", "late_update", "puppet", "render"}) {
        ASSERT_TRUE(a["phases"].contains(phase)) << phase;
        EXPECT_TRUE(a["phases"][phase].contains("mean"));
        EXPECT_TRUE(a["phases"][phase].contains("p99"));
    }
    // 4 seconds at 60 frames a second.
    EXPECT_EQ(a["frames"].get<int>(), 240);
    const auto pos = a["player"]["position"];
    ASSERT_TRUE(pos.is_array());
    // Index 2 is z, the forward direction here. The stick is held for two seconds, so one unit is
    // a loose bound that tuning the walking speed should not upset.
    EXPECT_GT(pos[2].get<float>(), 1.0f) << "jumping with the stick forward carries the player forward";

    // Only the summary's name differs. The data folder is the one the first run used, so anything
    // left there must not change the world either.
    const json b = Run("b.json", (_dir / "walk.txt").string());
    EXPECT_EQ(a["world_hash"], b["world_hash"]) << "same level, seed, frame time and script";
    // The control: without it, a hash that came out the same for every world would pass the check
    // above.
    const json still = Run("c.json", "");
    EXPECT_NE(a["world_hash"], still["world_hash"]) << "the hash sees the difference the input made";
}

TEST_F(Automation, ARecordedSessionReplaysToTheSameWorld) {
    const fs::path recording = _dir / "session.txt";
    // Declared outside the block because the recorder and its world are destroyed at the block's
    // end, before the recording is loaded.
    std::string recordedHash;
    {
        Engine::World world;
        ASSERT_TRUE(Engine::LoadScene(world, "levels/auto.json"));
        auto& input = *world.Get<Engine::InputSystem>();
        Sandbox::SessionRecorder recorder(world, input, recording.string());
        ASSERT_TRUE(recorder.Ok());
        // What a person's hands did, as the hardware backend reports it.
        for (int frame = 0; frame < 200; ++frame) {
            // Marked as Backend input, so it reaches the recorder as a device's would rather than
            // as a script's.
            if (frame == 20) input.SetValue("<Gamepad>/leftStick", {0.3f, 1.0f}, Engine::InputSource::Backend);
            // Released one frame later, so exactly one step runs with the key down.
            if (frame == 40) input.Press("<Keyboard>/space", Engine::InputSource::Backend);
            if (frame == 41) input.Release("<Keyboard>/space", Engine::InputSource::Backend);
            if (frame == 120) input.SetValue("<Gamepad>/leftStick", {0, 0}, Engine::InputSource::Backend);
            world.Step(1.0f / 60.0f);
        }
        recordedHash = Sandbox::WorldHash(world);
    }
    Sandbox::InputScript script;
    std::vector<std::string> errors;
    // The message is evaluated only on failure, so errors.front() is not called on the empty list
    // of a good parse.
    ASSERT_TRUE(Sandbox::LoadInputScript(recording.string(), script, errors)) << errors.front();
    // At least one command for each change above: stick on, key down, key up, stick off.
    EXPECT_GE(script.commands.size(), 4u);
    Engine::World world;
    ASSERT_TRUE(Engine::LoadScene(world, "levels/auto.json"));
    Sandbox::ScriptPlayer player(world, std::move(script), nullptr);
    // Must match the recording's 200 frames and frame time; a different count would compare worlds
    // of different ages.
    world.StepFrames(200, 1.0f / 60.0f);
    EXPECT_EQ(Sandbox::WorldHash(world), recordedHash);
}

// A script is what the player's hands do: it goes on while a pause or an ad holds the game.
TEST_F(Automation, AScriptRunsOnWhileTheGameStandsStill) {
    Sandbox::InputScript script;
    std::vector<std::string> errors;
    ASSERT_TRUE(Sandbox::ParseInputScript("1 down <Keyboard>/e\n", "still", script, errors));
    Engine::World world;
    Sandbox::ScriptPlayer player(world, std::move(script), nullptr);
    world.GetClock().SetTimeScale(0.0f);
    // 61 frames are about 1.017 s of real frame time, just past the command at 1 s. Game time
    // stays at 0, so the key goes down only if the player counts unscaled time.
    world.StepFrames(61, 1.0f / 60.0f);
    world.GetClock().SetTimeScale(1.0f);
    EXPECT_TRUE(world.Get<Engine::InputSystem>()->GetKeyboard().IsPressed(Engine::Key::E));
}

TEST_F(Automation, TheAllocationCounterCountsFramesAndTheWarmUpApart) {
    Engine::World world;
    Sandbox::FrameProfiler profiler(world);
    // A hundred allocations in the first frame (its set-up), then `each` in every frame.
    struct Allocator : Engine::Behaviour {
        // Allocations per frame once `kept` has something in it; an empty `kept` marks the first
        // frame, which makes 100.
        int each = 0;
        std::vector<std::unique_ptr<int>> kept;
        void OnUpdate() override {
            for (int i = 0, n = kept.empty() ? 100 : each; i < n; ++i) kept.push_back(std::make_unique<int>(1));
        }
    };
    auto* allocator = world.CreateObject("A")->AddComponent<Allocator>();
    // Room for all the pointers (100, then 9 times 2), so the vector's own growth never adds an
    // allocation to a measured frame.
    allocator->kept.reserve(1000);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            profiler.BeginFrame();
            world.Step(1.0f / 60.0f);
            profiler.EndFrame();
        }
    };
    frames(10);
    EXPECT_GE(profiler.WarmupAllocations(), 100u);
    // Ten frames ran, and the first is counted as warm-up.
    EXPECT_EQ(profiler.Allocations().Count(), 9u);
    EXPECT_DOUBLE_EQ(profiler.Allocations().Max(), 0.0) << "the steady frames allocate nothing";
    allocator->each = 2;
    frames(9);
    // Nine frames of 0 and nine of at least 2 give 18 allocations over 18 frames, a mean of 1.0 or
    // more.
    EXPECT_GE(profiler.Allocations().Mean(), 1.0);
}

TEST(AutomationCommandLine, BadOptionsAndBadScriptsStopWithAClearMessage) {
    struct Case {
        const char* option;
        const char* value;
        const char* message;
    } cases[] = {
        {"--seconds", "-3", "not in range"}, {"--seconds", "nan", "finite"},   {"--seconds", "inf", "finite"},
        {"--fixed-dt", "nan", "finite"},     {"--fixed-dt", "-inf", "finite"}, {"--fixed-dt", "2", "not in range"},
        {"--width", "nan", "--width"},
    };
    for (const Case& c : cases) {
        const char* bad[] = {"sandbox", c.option, c.value};
        Sandbox::AppOptions o;
        testing::internal::CaptureStderr();
        // An empty result means the program should carry on; value_or(0) turns it into 0, so
        // accepting a bad value fails here just as a successful exit would.
        EXPECT_NE(Sandbox::ParseCommandLine(3, const_cast<char**>(bad), o).value_or(0), 0)
            << c.option << " " << c.value;
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.option << " " << c.value << ": " << printed;
    }
    Sandbox::AppOptions o;
    for (const char* s : {"a.png@soon", "a.png@inf", "a.png@nan"}) {
        const char* shot[] = {"sandbox", "--screenshot", s};
        testing::internal::CaptureStderr();
        EXPECT_EQ(Sandbox::ParseCommandLine(3, const_cast<char**>(shot), o).value_or(0), 2) << s;
        // The text is not needed, but the capture has to be ended: gtest allows one stderr capture
        // at a time, and the next turn starts another.
        testing::internal::GetCapturedStderr();
    }
}

TEST(AutomationCommandLine, VersionAndConsoleLevels) {
    Sandbox::AppOptions o;
    const char* version[] = {"sandbox", "--version"};
    testing::internal::CaptureStdout();
    // -1 keeps "no exit code, carry on" apart from a successful exit with 0.
    EXPECT_EQ(Sandbox::ParseCommandLine(2, const_cast<char**>(version), o).value_or(-1), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, fmt::format("sandbox {} (commit {})\n", Sandbox::GameVersion(), Sandbox::BuildCommit()));
    EXPECT_STRNE(Sandbox::BuildCommit(), "") << "\"unknown\" when built outside git";

    const char* both[] = {"sandbox", "--verbose", "--quiet"};
    testing::internal::CaptureStderr();
    EXPECT_NE(Sandbox::ParseCommandLine(3, const_cast<char**>(both), o).value_or(0), 0);
    testing::internal::GetCapturedStderr();
    const char* quiet[] = {"sandbox", "--quiet"};
    // Fresh options, so the flags checked below can come only from this command line.
    Sandbox::AppOptions q;
    EXPECT_FALSE(Sandbox::ParseCommandLine(2, const_cast<char**>(quiet), q).has_value());
    EXPECT_TRUE(q.quiet);
    EXPECT_FALSE(q.verbose);
}
