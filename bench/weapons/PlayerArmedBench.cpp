// The whole player frame armed, aimed and firing (player_armed_frame_us) beside the same frame
// unarmed (player_frame_us): one level, the same bodies (the rifle's prototype sits in both),
// the same walk and the same number of frames (and the heap allocations of each frame, *_allocs). The armed player
// holds a rifle with its five aim poses, aims (weapon layer, both aim passes, look-at, the left arm on the grip), holds
// the trigger (the hold check every physics step) and shoots ten times a second (the recoil); a hitscan weapon's own
// rays are measured with the weapons. CPU time of this thread; each repetition builds its World afresh.
#include <benchmark/benchmark.h>
#include <time.h>

#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponController.h"

using namespace Engine;

namespace {

double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

Json RiflePose(const char* name, glm::vec3 direction, float yaw, float pitch) {
    return {{"name", name},
            {"Clip", {{"asset", std::string("clips/humanoid/aim_rifle_") + name + ".anim"}}},
            {"direction", {direction.x, direction.y, direction.z}},
            {"yaw", yaw},
            {"pitch", pitch}};
}

Json Level() {
    const Json rifle = {
        {"name", "Rifle"},
        {"active", false},
        {"components",
         Json::array(
             {{{"type", "AbstractWeapon"},
               {"AimPoser", {{"ref", "Prototypes/Rifle"}}},
               {"AimTransform", {{"ref", "Prototypes/Rifle/Muzzle"}}},
               {"LeftHandPosT", {{"ref", "Prototypes/Rifle/Grip"}}},
               {"InventoryName", "rifle"}},
              {{"type", "AimPoser"},
               {"poses", Json::array({RiflePose("up", {0, 1, 1}, 90, 25), RiflePose("down", {0, -1, 1}, 90, 25),
                                      RiflePose("left", {-1, 0, 1}, 25, 90), RiflePose("right", {1, 0, 1}, 25, 90),
                                      RiflePose("forward", {0, 0, 1}, 180, 180)})}},
              {{"type", "MeshRenderer"}, {"mesh", "box"}}})},
        {"children", Json::array({{{"name", "Muzzle"}, {"position", {0, 0.03, 0.6}}},
                                  {{"name", "Grip"}, {"position", {-0.06, 0.02, 0.15}}, {"rotation", {0, -68, 90}}}})}};
    return {{"objects", Json::array({
                            {{"name", "Ground"},
                             {"layer", "Ground"},
                             {"position", {0, -0.5, 0}},
                             {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {400, 1, 400}}}})}},
                            {{"name", "Prototypes"}, {"children", Json::array({rifle})}},
                            {{"template", "templates/player.json"}},
                        })}};
}

void PlayerFrame(benchmark::State& state, bool armed, const char* counter) {
    World world;
    if (const LoadResult r = SceneLoader::LoadLevelJson(world, Level(), "bench-player-armed.json"); !r) {
        state.SkipWithError(("the level did not load: " + r.error).c_str());
        return;
    }
    auto& input = *world.Get<InputSystem>();
    GameObject* character = world.Find("Player/Character");
    GameObject* rifle = world.Find("Prototypes/Rifle");
    auto* controller = character ? character->GetComponent<WeaponController>() : nullptr;
    auto* animation = character ? character->GetComponent<WeaponAnimationSystem>() : nullptr;
    if (!controller || !animation || !rifle) {
        state.SkipWithError("the player has no weapon controller, or the rifle is missing");
        return;
    }
    GameObject* aimTarget = world.Find("Player/AimTarget");
    if (armed) {
        controller->CreateAndChangeWeapon(rifle->GetComponent<AbstractWeapon>());
        animation->AimSetEnable(true);
        input.Press("<Keyboard>/leftCtrl");
    }
    input.SetValue("<Gamepad>/leftStick", {0.2f, 1.0f});
    uint64_t frames = 0;
    auto frame = [&] {
        if (frames % 120 == 0) input.SetValue("<Gamepad>/leftStick", {frames % 240 ? 0.6f : -0.6f, 0.8f});
        // No camera in a bench: the aim point swings ahead of the body as a player's would.
        if (aimTarget) {
            const Transform* body = character->GetTransform();
            const float swing = static_cast<float>(frames % 180) / 180.0f - 0.5f;
            aimTarget->GetTransform()->SetPosition(body->Position() + body->Forward() * 10.0f +
                                                   body->Right() * (6.0f * swing) + glm::vec3(0, 1.5f + swing, 0));
        }
        if (armed && frames % 6 == 0)
            if (AbstractWeapon* w = controller->Weapon()) {
                const Transform* muzzle = w->AimTransform();
                w->OnShoot.Invoke(muzzle->Position(), muzzle->Rotation());
            }
        world.Step(1.0f / 60);
        ++frames;
    };
    for (int i = 0; i < 240; ++i) frame();  // warm-up: blends made, pools and lists at size
    double micros = 0;
    uint64_t allocs = 0;
    const uint64_t measured = frames;
    for (auto _ : state) {
        const uint64_t a0 = AllocCounter::Count();
        const double t0 = ThreadMicros();
        frame();
        micros += ThreadMicros() - t0;
        allocs += AllocCounter::Count() - a0;
    }
    const double n = static_cast<double>(frames - measured);
    state.counters[std::string(counter) + "_us"] = micros / n;
    state.counters[std::string(counter) + "_allocs"] = static_cast<double>(allocs) / n;
}

void BmPlayerFrameUnarmed(benchmark::State& state) { PlayerFrame(state, false, "player_frame"); }
void BmPlayerFrameArmed(benchmark::State& state) { PlayerFrame(state, true, "player_armed_frame"); }

}  // namespace

BENCHMARK(BmPlayerFrameUnarmed)->Iterations(1200);
BENCHMARK(BmPlayerFrameArmed)->Iterations(1200);
