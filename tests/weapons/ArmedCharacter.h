#pragma once
// A character reduced to what the weapon controller and the weapon animation meet: health, a
// humanoid model with its animation player, the two aim passes, a weapon holder with a
// counting weapon in it, two inactive weapons that stand in for templates, and a weapon
// cycler over them (with an empty entry between them). Every weapon
// call is written to one list, in order, with the weapon's inventory name.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "game/player/Health.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponController.h"
#include "support/TestWorld.h"

namespace Testing {

// Weapon calls and frame marks, in the order they happened.
std::vector<std::string>& WeaponCalls();

class CountingWeapon final : public AbstractWeapon {
    SANDBOX_REFLECT(CountingWeapon);

public:
    int starts = 0, holds = 0, ends = 0, setups = 0;
    // The World's physics step count at each HitHold.
    std::vector<int64_t> holdSteps;
    void HitStart() override;
    void HitHold() override;
    void HitEnd() override;
    void Setup(WeaponController& controller) override;
    void OnDestroy() override;

private:
    void Note(const char* what);
};

// Writes "late" into the call list in every late update, so a test can tell whether a weapon
// call came before or after the frame's late updates.
class FrameMark final : public Engine::Behaviour {
    SANDBOX_REFLECT(FrameMark);

public:
    void OnLateUpdate() override { WeaponCalls().push_back("late"); }
};

class ArmedCharacter : public TestWorld {
protected:
    // `poser`: an AimPoser for the held weapon (null: none); `markFrames` adds a FrameMark;
    // without `preAim` nothing bends the skeleton after the animation has posed it.
    void Load(const Engine::Json& poser = nullptr, bool markFrames = false, bool preAim = true);

    Engine::InputSystem& Input() { return *_world->Get<Engine::InputSystem>(); }
    void Press(const char* path = "<Keyboard>/leftCtrl") { Input().Press(path); }
    void Release(const char* path = "<Keyboard>/leftCtrl") { Input().Release(path); }
    void TearDown() override;

    CountingWeapon* Held() const { return dynamic_cast<CountingWeapon*>(_controller->Weapon()); }
    CountingWeapon* Template(const char* name) const;
    int Count(const std::string& entry) const;

    WeaponController* _controller = nullptr;
    WeaponAnimationSystem* _animation = nullptr;
    Health* _health = nullptr;
};

}  // namespace Testing
