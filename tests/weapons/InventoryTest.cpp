// The inventory, the weapon list, the weapon key over it and the quick bar, on a small level: a
// player with a weapon controller, weapons standing in for templates, an inventory with three
// weapon buttons and a quick bar of four slots.
#include <string>

#include "engine/core/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/FastSelectorItem.h"
#include "game/ui/FastSelectorPanel.h"
#include "game/ui/SelectWeapon.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponCycler.h"
#include "support/TestWorld.h"
#include "weapons/ArmedCharacter.h"

using namespace Engine;

namespace {

// Builds a small level from JSON and checks that the inventory, its buttons, the weapon key and
// the quick bar agree on which weapon is chosen and which are available. The free functions make
// the JSON of one weapon, button or slot; Load puts them together, and the objects find each other
// through path references, so names and parents have to match those paths. A choice made through a
// button, the key or the controller ends in the weapon that the controller holds, and Held and Bar
// turn the results into short strings to compare.
Json Ref(const std::string& path) { return {{"ref", path}}; }

// The name serves both as the object's name, used in references such as "Templates/Rifle", and as
// the name the inventory knows the weapon by. Templates are inactive, so they do not act as
// weapons themselves.
Json Weapon(const char* name) {
    return {{"name", name},
            {"active", false},
            {"components", Json::array({{{"type", "CountingWeapon"}, {"InventoryName", name}}})}};
}

// A button is either available from the start or a consumable, never both: the second flag is the
// opposite of the first. The icon and mark are referred to by full path, so the button has to be a
// child of an object called Inventory.
Json Button(const char* name, bool defaultAvailable) {
    return {{"name", name},
            {"components", Json::array({{{"type", "SelectWeapon"},
                                         {"_weapon", Ref(std::string("Templates/") + name)},
                                         {"_isDefaultAvailable", defaultAvailable},
                                         {"_isConsumable", !defaultAvailable},
                                         {"_imageIco", Ref(std::string("Inventory/") + name + "/Icon")},
                                         {"_selectionImage", Ref(std::string("Inventory/") + name + "/Mark")}}})},
            {"children", Json::array({{{"name", "Icon"}, {"components", Json::array({{{"type", "Image"}}})}},
                                      {{"name", "Mark"}, {"components", Json::array({{{"type", "Image"}}})}}})}};
}

// The slot refers to its own RectTransform as its back, by a path that begins with "Bar", so it
// works only as a child of that object. Without a preset no Weapon field is written and the slot
// starts empty.
Json Slot(int index, float size, const char* preset = nullptr) {
    const std::string name = "Slot" + std::to_string(index);
    Json item = {{"type", "FastSelectorItem"}, {"_back", Ref("Bar/" + name)}};
    if (preset) item["Weapon"] = Ref(std::string("Templates/") + preset);
    return {{"name", name},
            {"components", Json::array({{{"type", "RectTransform"}, {"sizeDelta", {size, size}}}, item})},
            {"children", Json::array({{{"name", "Icon"}, {"components", Json::array({{{"type", "Image"}}})}}})}};
}

class InventoryTest : public Testing::TestWorld {
protected:
    // `slots`: the quick bar's slots (the first keeps the pistol unless told otherwise).
    void Load(Json slots = nullptr, float gap = 10.0f) {
        // The list of calls is shared by the tests, so calls from an earlier one would be counted
        // here if they were kept.
        Testing::WeaponCalls().clear();
        if (slots.is_null()) slots = Json::array({Slot(1, 100, "Pistol"), Slot(2, 100), Slot(3, 100), Slot(4, 100)});
        Json items = Json::array();
        // The panel's references are made from the slots' own names, so the two lists keep the
        // same order and length whatever a test passes in.
        for (const Json& s : slots) items.push_back(Ref("Bar/" + s["name"].get<std::string>()));
        // The cycler is told not to equip the first weapon, so the player starts with empty hands
        // and a test can tell a refused choice from a successful one.
        const Json level = {
            {"objects",
             Json::array({
                 {{"name", "Character"},
                  {"components", Json::array({{{"type", "UserControlThirdPerson"}},
                                              {{"type", "WeaponController"}},
                                              {{"type", "WeaponCycler"}, {"_equipFirst", false}}})}},
                 {{"name", "Templates"},
                  {"children", Json::array({Weapon("Pistol"), Weapon("Shotgun"), Weapon("Rifle"), Weapon("ToolGun"),
                                            Weapon("Grenade"), Weapon("Mine")})}},
                 {{"name", "Inventory"},
                  {"components",
                   Json::array({{{"type", "Inventory"},
                                 {"_weapons", Json::array({Ref("Inventory/Pistol"), Ref("Inventory/Shotgun"),
                                                           Ref("Inventory/Rifle")})},
                                 {"_defaultWeapon", Ref("Templates/Pistol")}}})},
                  {"children", Json::array({Button("Pistol", true), Button("Shotgun", false), Button("Rifle", true)})}},
                 {{"name", "Bar"},
                  {"components", Json::array({{{"type", "FastSelectorPanel"},
                                               {"_items", items},
                                               {"_toolGun", Ref("Templates/ToolGun")},
                                               {"_gap", gap}}})},
                  {"children", slots}},
             })}};
        LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), level, "inventory-test.json");
        // Ends Load before the lookups below, which need the objects of a level that did load.
        ASSERT_TRUE(r.ok) << r.error;
        _controller = _world->Find("Character")->GetComponent<WeaponController>();
        _cycler = _world->Find("Character")->GetComponent<WeaponCycler>();
        _bar = _world->Find("Bar")->GetComponent<FastSelectorPanel>();
        // One step lets the components start before a test uses them.
        Step();
    }

    // Gives the component on the template itself, not a copy in the player's hands. The path must
    // exist, as the result of Find is used unchecked.
    AbstractWeapon* Template(const char* name) const {
        return _world->Find(std::string("Templates/") + name)->GetComponent<AbstractWeapon>();
    }
    // Tells the held weapon by its inventory name, because what the player holds is made from the
    // template and is not the same object.
    std::string Held() const { return _controller->Weapon() ? _controller->Weapon()->InventoryName() : "none"; }
    SelectWeapon* ButtonOf(const char* name) const {
        return _world->Find(std::string("Inventory/") + name)->GetComponent<SelectWeapon>();
    }
    // The weapon of each slot, "-" for an empty one.
    std::string Bar() const {
        std::string out;
        for (const auto& slot : _bar->Items()) {
            if (!out.empty()) out += " ";
            out += slot->Weapon() ? slot->Weapon()->InventoryName() : "-";
        }
        return out;
    }
    // Counts from 0, while the slots' names count from 1: index 0 is Slot1.
    float SlotX(int index) const {
        return _bar->Items()[static_cast<std::size_t>(index)]->Back()->AnchoredPosition().x;
    }

    WeaponController* _controller = nullptr;
    WeaponCycler* _cycler = nullptr;
    FastSelectorPanel* _bar = nullptr;
};

// Tracked weapons are the consumables, here the shotgun alone. Other names, known or not, count as
// available without any bookkeeping.
TEST_F(InventoryTest, CountsOnlyTheTrackedWeaponsAndStartsWithTheToolGunSelected) {
    Load();
    World& world = GetWorld();
    EXPECT_EQ(Inventory::SelectedWeapon(world), "ToolGun") << "whatever the player holds";
    EXPECT_TRUE(_log.Contains("Add Shotgunweapon to inventory"));
    // One entry for three buttons: the shotgun is listed even though it has no uses yet.
    EXPECT_EQ(Inventory::Instance(world)->AvailableWeapons().size(), 1u);

    struct Case {
        const char* weapon;
        int add, returned, count;
        bool available;
    };
    // The cases build on each other, so their order matters. The shotgun goes from 0 to 3, then 2,
    // then back to 0, where it is no longer available. An untracked weapon returns -1 and keeps a
    // count of 1, whatever is added or taken.
    for (const Case& c :
         {Case{"Shotgun", 0, 0, 0, false}, Case{"Shotgun", 3, 3, 3, true}, Case{"Shotgun", -1, 2, 2, true},
          Case{"Shotgun", -2, 0, 0, false}, Case{"Rifle", 5, -1, 1, true}, Case{"Unknown", -4, -1, 1, true}}) {
        EXPECT_EQ(Inventory::AddWeaponUsingS(world, c.weapon, c.add), c.returned) << c.weapon << " " << c.add;
        EXPECT_EQ(Inventory::GetWeaponCountS(world, c.weapon), c.count) << c.weapon;
        EXPECT_EQ(Inventory::IsWeaponAvailableS(world, c.weapon), c.available) << c.weapon;
    }

    // Made through the controller and not through a button, yet the inventory's selection follows.
    _controller->CreateAndChangeWeapon(Template("Rifle"));
    EXPECT_EQ(Inventory::SelectedWeapon(world), "Rifle");
    // Goes back to the weapon named in _defaultWeapon, which is the pistol in this level.
    Inventory::ResetDefaultWeaponS(world);
    EXPECT_EQ(Held(), "Pistol");

    // A second inventory in the level gives way to the first.
    Inventory* first = Inventory::Instance(world);
    _world->CreateObject("Another")->AddComponent<Inventory>();
    // The second inventory gives way during this step, and its whole object leaves the world, not
    // just the component.
    Step();
    EXPECT_EQ(Inventory::Instance(world), first);
    EXPECT_EQ(_world->Find("Another"), nullptr);
}

TEST_F(InventoryTest, TheWeaponListSelectsOnlyWhatIsAvailableAndMarksTheChoice) {
    Load();
    SelectWeapon* shotgun = ButtonOf("Shotgun");
    auto* icon = _world->Find("Inventory/Shotgun/Icon")->GetComponent<Image>();
    EXPECT_EQ(icon->color, Color(0.3f, 0.3f, 0.3f, 1.0f)) << "no uses left: the closed tint";
    // Pressed with no uses left: the call is accepted, but the player's hands stay empty.
    shotgun->Select();
    EXPECT_EQ(Held(), "none");

    ButtonOf("Rifle")->Select();
    EXPECT_EQ(Held(), "Rifle");
    EXPECT_TRUE(ButtonOf("Rifle")->IsSelected());
    // The mark moves: choosing one button has to clear the one chosen before, although each is a
    // component of its own.
    ButtonOf("Pistol")->Select();
    EXPECT_TRUE(ButtonOf("Pistol")->IsSelected());
    EXPECT_FALSE(ButtonOf("Rifle")->IsSelected());

    // Selecting the weapon chosen last changes nothing: no new instance is made.
    const int created =
        static_cast<int>(std::count(Testing::WeaponCalls().begin(), Testing::WeaponCalls().end(), "Pistol:Setup"));
    // The player still holds the pistol either way, so Held could not show a needless new copy;
    // the number of Setup calls can.
    ButtonOf("Pistol")->Select();
    EXPECT_EQ(std::count(Testing::WeaponCalls().begin(), Testing::WeaponCalls().end(), "Pistol:Setup"), created);

    // Reopening the list shows the count of a consumable that has uses again.
    Inventory::AddWeaponUsingS(GetWorld(), "Shotgun", 2);
    GameObject* list = _world->Find("Inventory");
    // Switching the list's object off and on is how a player's closing and opening of it looks to
    // the buttons; the tint is checked only after that.
    list->SetActive(false);
    list->SetActive(true);
    EXPECT_EQ(icon->color, Color::White());
}

TEST_F(InventoryTest, TheWeaponKeyStepsThroughTheInventoryListFromTheLastChoice) {
    Load();
    // The count takes in the shotgun, although it cannot be chosen at the moment: availability is
    // looked at when stepping.
    EXPECT_EQ(_cycler->Count(), 3);
    // With nothing chosen yet, the first press takes the first entry of the list.
    _cycler->Next();
    EXPECT_EQ(Held(), "Pistol");
    _cycler->Next();
    EXPECT_EQ(Held(), "Rifle") << "the shotgun has no uses left";

    Inventory::AddWeaponUsingS(GetWorld(), "Shotgun", 1);
    ButtonOf("Pistol")->Select();  // chosen elsewhere: the key goes on from there
    // From the pistol the next entry is the shotgun, which now has a use. Going on from the rifle,
    // the key's own last choice, would have led elsewhere.
    _cycler->Next();
    EXPECT_EQ(Held(), "Shotgun");
}

// Slots after the first are filled from the left while there are empty ones; then the one used
// longest ago is replaced in place, so the others do not move.
TEST_F(InventoryTest, TheQuickBarKeepsItsFirstSlotAndRecyclesTheLeastRecentlyUsed) {
    Load();
    EXPECT_EQ(Bar(), "Pistol - - -");
    _controller->CreateAndChangeWeapon(Template("Rifle"));  // the bar hears every creation
    _bar->Add(Template("Shotgun"));
    _bar->Add(Template("ToolGun"));
    EXPECT_EQ(Bar(), "Pistol Rifle Shotgun -") << "the tool gun never takes a slot";

    const int redraws = _bar->Redraws();
    // This makes the rifle newer than the shotgun, which decides what the mine replaces below.
    _bar->Add(Template("Rifle"));
    EXPECT_EQ(_bar->Redraws(), redraws) << "already there: only its recency changes";
    // Takes the last empty slot. The mine then finds the bar full, with the shotgun oldest, then
    // the rifle, then the grenade.
    _bar->Add(Template("Grenade"));
    _bar->Add(Template("Mine"));
    EXPECT_EQ(Bar(), "Pistol Rifle Mine Grenade") << "the shotgun was used least recently";
    // The rifle is now the oldest, so the shotgun comes back in the second slot and not in its
    // former one.
    _bar->Add(Template("Shotgun"));
    EXPECT_EQ(Bar(), "Pistol Shotgun Mine Grenade");
    // The first slot is never scanned: the pistol takes a second, recycled slot.
    _bar->Add(Template("Pistol"));
    EXPECT_EQ(Bar(), "Pistol Shotgun Mine Pistol");
}

// The row is centred on 0, counting the widths and the gaps between them, and a slot's position is
// that of its middle.
TEST_F(InventoryTest, TheQuickBarCentresItsSlotsAndWidensThoseOfLongGuns) {
    Load(Json::array({Slot(1, 100)}));
    EXPECT_FLOAT_EQ(SlotX(0), 0.0f);

    // Sets the world up again so that the next Load does not add a second level to the first; Load
    // then fills the fixture's pointers anew.
    SetUp();
    Load(Json::array({Slot(1, 100), Slot(2, 50)}), 10.0f);
    // 100 + 10 + 50 makes 160, so the row starts at -80. The first middle is at -80 + 50 = -30,
    // the second at -80 + 100 + 10 + 25 = 55.
    EXPECT_FLOAT_EQ(SlotX(0), -30.0f);
    EXPECT_FLOAT_EQ(SlotX(1), 55.0f);

    SetUp();
    Load(Json::array({Slot(1, 80, "Pistol"), Slot(2, 80)}), 10.0f);
    // The rifle goes into the empty second slot and doubles its width from 80 to 160, so the row
    // has to be laid out again.
    _bar->Add(Template("Rifle"));
    EXPECT_FLOAT_EQ(_bar->Items()[1]->Back()->sizeDelta.x, 160.0f) << "a long gun's picture is wide";
    EXPECT_FLOAT_EQ(_bar->Items()[0]->Back()->sizeDelta.x, 80.0f);
    // The row is now 80 + 10 + 160 = 250 wide and starts at -125, which puts the middles at -85
    // and 45. The first slot moves too, though its own width stays the same.
    EXPECT_FLOAT_EQ(SlotX(0), -85.0f);
    EXPECT_FLOAT_EQ(SlotX(1), 45.0f);
}

}  // namespace
