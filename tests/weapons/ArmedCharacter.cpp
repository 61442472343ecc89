/*
 * Builds a small armed character from JSON and logs the calls its weapons receive. Load empties
 * the log, assembles the level, passes it to SceneLoader and looks up the components the fixture
 * works with, so it has to run before the controller, animation or health pointers are used. The
 * weapons and the frame marker append to one shared list, which keeps the order of calls across
 * objects, and Count searches it. The level names its component types by string, so the test types
 * must be registered before it is loaded.
 */
#include "weapons/ArmedCharacter.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "support/TestTypes.h"

using namespace Engine;

namespace Testing {

std::vector<std::string>& WeaponCalls() {
    // One list serves the whole process and outlives each test's world, so entries stay until the
    // next Load clears them.
    static std::vector<std::string> calls;
    return calls;
}

// CountingWeapon describes no fields of its own; the base link is what lets the JSON set
// InventoryName and AimPoser on it.
SANDBOX_DESCRIBE(CountingWeapon) { t.Base<AbstractWeapon>(); }
SANDBOX_DESCRIBE(FrameMark) {}

// An entry reads like "gun:HitStart". Objects with the same inventory name write identical
// entries, so telling a template from its copy takes the counters on the object.
void CountingWeapon::Note(const char* what) { WeaponCalls().push_back(InventoryName() + ":" + what); }
void CountingWeapon::HitStart() {
    ++starts;
    Note("HitStart");
}
void CountingWeapon::HitHold() {
    ++holds;
    // One step number is stored per hold, so holdSteps and holds stay the same length.
    holdSteps.push_back(GetWorld().FixedStepCount());
    Note("HitHold");
}
void CountingWeapon::HitEnd() {
    ++ends;
    Note("HitEnd");
}
void CountingWeapon::Setup(WeaponController&) {
    ++setups;
    Note("Setup");
}
// Destruction has no counter because the counters go away with the object, while the log remains.
void CountingWeapon::OnDestroy() { Note("Destroy"); }

void RegisterWeaponTestTypes(Registry& r) {
    r.AddType<CountingWeapon>("CountingWeapon");
    r.AddType<FrameMark>("FrameMark");
}

void ArmedCharacter::Load(const Json& poser, bool markFrames, bool preAim) {
    // Clearing comes before the level is built, so calls made during loading are kept.
    WeaponCalls().clear();
    Json gun = {{"type", "CountingWeapon"}, {"InventoryName", "gun"}};
    Json gunObject = {{"name", "Gun"}, {"components", Json::array({gun})}};
    if (!poser.is_null()) {
        // The gun refers to its own object, where the poser is added as the second component.
        // Index 0 is the weapon itself.
        gunObject["components"][0]["AimPoser"] = {{"ref", "Character/Model/Holder/Gun"}};
        gunObject["components"].push_back(poser);
    }
    auto ref = [](const char* path) { return Json{{"ref", path}}; };
    // Several fields refer to the same path, "Character", and each gets the component of its own
    // type there. Renaming an object means changing every path through it, including those in
    // Template and in the lookup below.
    const Json level = {
        {"objects",
         Json::array({
             {{"name", "Character"},
              {"components",
               Json::array({
                   {{"type", "Health"}, {"HP", 100}},
                   {{"type", "WeaponController"},
                    {"_weaponHolder", ref("Character/Model/Holder")},
                    {"_preIkAim", ref("Character/PreAim")},
                    {"_postIkAim", ref("Character/PostAim")},
                    {"_health", ref("Character")},
                    {"WeaponAnimationSystem", ref("Character")}},
                   {{"type", "WeaponCycler"},
                    {"_equipFirst", false},
                    {"_weapons", Json::array({ref("Templates/Rifle"), nullptr, ref("Templates/Pistol")})}},
                   {{"type", "WeaponAnimationSystem"},
                    {"_aimTarget", ref("AimTarget")},
                    {"_animator", ref("Character/Model")},
                    {"_weaponController", ref("Character")},
                    {"_preIkAim", ref("Character/PreAim")},
                    {"_postIkAim", ref("Character/PostAim")}},
               })},
              {"children",
               Json::array({
                   {{"name", "Model"},
                    {"components",
                     Json::array({{{"type", "Humanoid"}, {"_height", 1.8}}, {{"type", "AnimationPlayer"}}})},
                    {"children", Json::array({{{"name", "Holder"}, {"children", Json::array({gunObject})}}})}},
                   {{"name", "PreAim"}, {"components", Json::array({{{"type", "AimIK"}}})}},
                   {{"name", "PostAim"}, {"components", Json::array({{{"type", "AimIK"}}})}},
               })}},
             {{"name", "AimTarget"}, {"position", {0, 1.4, 10}}},
             {{"name", "Templates"},
              {"children",
               Json::array({
                   {{"name", "Rifle"},
                    {"active", false},
                    {"components", Json::array({{{"type", "CountingWeapon"}, {"InventoryName", "rifle"}}})}},
                   {{"name", "Pistol"},
                    {"active", false},
                    {"components", Json::array({{{"type", "CountingWeapon"}, {"InventoryName", "pistol"}}})}},
               })}},
         })}};
    Json all = level;
    // Only the references are removed, from the controller and the animation system; the PreAim
    // object stays in the level. Components without the key are unaffected. Character has to
    // remain the first object for this index to hold.
    if (!preAim)
        for (Json& c : all["objects"][0]["components"]) c.erase("_preIkAim");
    if (markFrames)
        all["objects"].push_back({{"name", "Marks"}, {"components", Json::array({{{"type", "FrameMark"}}})}});
    LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), all, "armed-character.json");
    // A failed ASSERT leaves only this function, so a caller must check HasFatalFailure before
    // using the pointers.
    ASSERT_TRUE(r.ok) << r.error;
    GameObject* character = _world->Find("Character");
    ASSERT_NE(character, nullptr);
    _controller = character->GetComponent<WeaponController>();
    _animation = character->GetComponent<WeaponAnimationSystem>();
    _health = character->GetComponent<Health>();
    ASSERT_NE(_controller, nullptr);
    ASSERT_NE(_animation, nullptr);
}

void ArmedCharacter::TearDown() {
    // The keys are released before the base tears the world down, because Input() reads through
    // _world, which may be null if the set-up failed.
    if (_world) {
        Input().Release("<Keyboard>/leftCtrl");
        Input().Release("<Keyboard>/leftShift");
    }
    TestWorld::TearDown();
}

CountingWeapon* ArmedCharacter::Template(const char* name) const {
    GameObject* go = _world->Find(std::string("Templates/") + name);
    return go ? go->GetComponent<CountingWeapon>() : nullptr;
}

// Only whole entries match, so the argument needs both the name and the call, as in "rifle:Setup".
int ArmedCharacter::Count(const std::string& entry) const {
    return static_cast<int>(std::count(WeaponCalls().begin(), WeaponCalls().end(), entry));
}

}  // namespace Testing
