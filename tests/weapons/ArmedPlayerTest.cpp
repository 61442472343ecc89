// The player template armed: the weapon rides in the right hand, aiming turns the muzzle to the
// aim target with the left hand on the grip, and weapons change safely while the body respawns.
#include "engine/anim/Humanoid.h"
#include "engine/ik/Recoil.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/CharacterThirdPerson.h"
#include "player/PlayerLevel.h"
#include "weapons/ArmedCharacter.h"

using namespace Engine;
using Testing::CountingWeapon;

namespace {

// The pointers below stay null until Arm has run, so each test calls it first and stops if it
// failed.
class ArmedPlayer : public Testing::PlayerLevel {
protected:
    void Arm() {
        Load(0.0f);
        // An ASSERT that fails inside Load returns only from Load, so without this check Arm would
        // go on with a player that may not exist.
        ASSERT_FALSE(HasFatalFailure());
        _controller = _player->GetComponent<WeaponController>();
        _animation = _player->GetComponent<WeaponAnimationSystem>();
        ASSERT_NE(_controller, nullptr);
        ASSERT_NE(_animation, nullptr);
        // A rifle-like stand-in: muzzle ahead of the hand, the grip under the barrel.
        const Json rifle = {
            {"name", "Rifle"},
            {"active", false},
            {"components",
             Json::array({{{"type", "CountingWeapon"},
                           {"InventoryName", "rifle"},
                           {"AimPoser", {{"ref", ""}}},
                           {"AimTransform", {{"ref", "Muzzle"}}},
                           {"LeftHandPosT", {{"ref", "Grip"}}}},
                          {{"type", "AimPoser"},
                           {"poses", Json::array({{{"name", "forward"},
                                                   {"Clip", {{"asset", "clips/humanoid/aim_rifle_forward.anim"}}}}})}},
                          {{"type", "MeshRenderer"}, {"mesh", "box"}}})},
            {"children", Json::array({{{"name", "Muzzle"}, {"position", {0, 0.03, 0.6}}},
                                      {{"name", "Grip"}, {"position", {-0.06, 0.02, 0.15}}}})}};
        std::string error;
        // The rifle is built inactive and serves as a template. CreateAndChangeWeapon puts a copy
        // of it in the hand, so _rifle is never the held weapon itself; use _controller->Weapon()
        // for that.
        GameObject* proto = SceneLoader::BuildObject(GetWorld(), rifle, "rifle", error);
        ASSERT_NE(proto, nullptr) << error;
        _rifle = proto->GetComponent<CountingWeapon>();
        _controller->CreateAndChangeWeapon(_rifle);
        _target = _world->Find("Player/AimTarget")->GetTransform();
    }

    WeaponController* _controller = nullptr;
    WeaponAnimationSystem* _animation = nullptr;
    CountingWeapon* _rifle = nullptr;
    Transform* _target = nullptr;
};

}  // namespace

TEST_F(ArmedPlayer, AimingTurnsTheMuzzleToTheTargetWithTheLeftHandOnTheGripAndTheBodyStrafes) {
    Arm();
    ASSERT_FALSE(HasFatalFailure());
    Step();  // the weapon key's first-frame equip has run: the stand-in is held again below
    _controller->CreateAndChangeWeapon(_rifle);
    EXPECT_EQ(_controller->WeaponHolder()->Parent()->GetGameObject()->Name(), "RightHand");
    RunFor(0.5f);
    auto* character = _player->GetComponent<CharacterThirdPerson>();
    Humanoid* humanoid = _player->GetComponentInChildren<Humanoid>();
    _animation->AimSetEnable(true);
    // There is no step between the switch and this check, so aiming must reach the character
    // within the call itself.
    EXPECT_TRUE(character->IsAiming()) << "the puppet strafes while aiming";

    // The stand-in first, then every weapon the player can hold.
    std::vector<AbstractWeapon*> weapons{_rifle};
    for (const char* path : {"templates/weapons/pistol.json", "templates/weapons/rifle.json",
                             "templates/weapons/shotgun.json", "templates/weapons/laser_rifle.json"}) {
        GameObject* proto = GetWorld().Assets().LoadTemplate(path);
        ASSERT_NE(proto, nullptr) << path;
        weapons.push_back(proto->GetComponent<AbstractWeapon>());
    }
    for (AbstractWeapon* weaponTemplate : weapons) {
        _controller->CreateAndChangeWeapon(weaponTemplate);
        const std::string name = weaponTemplate->InventoryName();
        for (const glm::vec3 offset : {glm::vec3(0, 1.4f, 10), glm::vec3(3, 1.0f, 10), glm::vec3(-2, 3.0f, 8)}) {
            // The target is fixed once per offset, from where the player stands at that moment.
            // The offsets go straight ahead, then low to one side, then high to the other.
            const glm::vec3 target = _player->GetTransform()->Position() + offset;
            for (int i = 0; i < 60; ++i) {
                // The aim target is a child of the player and would be carried along as the body
                // moves or turns. Setting its world position before every step keeps it still
                // while the aim settles over the 60 steps.
                _target->SetPosition(target);
                Step();
            }
            const Transform* muzzle = _controller->Weapon()->AimTransform();
            // The wanted direction starts at the muzzle, not at the player, so the weapon's offset
            // from the body does not count as an aiming error.
            const float off = Math::Angle(muzzle->Forward(), target - muzzle->Position());
            EXPECT_LT(off, 3.0f) << name << " aimed at offset " << offset.x << ", " << offset.y << ", " << offset.z;
            // A weapon may have no grip for the left hand, and then only its muzzle is checked.
            if (const Transform* grip = _controller->Weapon()->LeftHandPosT()) {
                EXPECT_LT(glm::distance(humanoid->Bone(HumanBone::LeftHand)->Position(), grip->Position()), 0.02f)
                    << name << ": the left hand is on the grip";
            }
        }
    }
    _controller->CreateAndChangeWeapon(_rifle);

    // Every shot of the held weapon kicks the recoil; a weapon not held kicks nothing.
    auto* recoil = _player->GetComponentInChildren<Recoil>();
    ASSERT_NE(recoil, nullptr);
    RunFor(0.5f);
    // glm::quat takes w first, so this is the identity rotation. The event belongs to the
    // template, and the recoil must listen only to the held copy, hence the exact comparison with
    // zero.
    _rifle->OnShoot.Invoke(glm::vec3(0), glm::quat(1, 0, 0, 0));
    Step();
    EXPECT_EQ(recoil->Amount(), 0.0f);
    // The same shot from the held copy has to raise the amount, which also shows that the recoil
    // was connected again after the weapon changes above.
    _controller->Weapon()->OnShoot.Invoke(glm::vec3(0), glm::quat(1, 0, 0, 0));
    Step();
    EXPECT_GT(recoil->Amount(), 0.0f);

    _animation->AimSetEnable(false);
    EXPECT_FALSE(character->IsAiming());
}

TEST_F(ArmedPlayer, WeaponsChangedDuringARespawnAreHeldInTheHandAfterIt) {
    Arm();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.5f);
    _health->Kill();
    // Eight changes, half a second apart, cover the four seconds after the kill, so they fall at
    // different moments of the death and respawn. The further four seconds below give the respawn
    // time to finish after the last change.
    for (int i = 0; i < 8; ++i) {
        RunFor(0.5f);
        _controller->CreateAndChangeWeapon(_rifle);
    }
    RunFor(4.0f);
    EXPECT_FALSE(_health->IsDead()) << "respawned";
    ASSERT_NE(_controller->Weapon(), nullptr);
    EXPECT_EQ(_controller->Weapon()->GetTransform()->Parent(), _controller->WeaponHolder());
    // Each change must remove the weapon it replaces, even when it comes while the body is dead. A
    // copy left behind would make this count larger than one.
    EXPECT_EQ(_controller->WeaponHolder()->GetComponentsInChildren<CountingWeapon>().size(), 1u);
    EXPECT_TRUE(_controller->IsArmed());
    // The renderer is the box declared beside the weapon in Arm, so it belongs to the held copy. A
    // weapon that was created while the body was hidden must not stay invisible.
    EXPECT_TRUE(_controller->Weapon()->GetComponent<MeshRenderer>()->Enabled()) << "shown again after the respawn";
}
