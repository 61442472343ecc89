/*
 * Holds one skin record per World, loads and saves it through the preferences, and puts the
 * selected skin on the character. OnCreate indexes the skin list by id and then calls Load, which
 * fills the record, sets the loaded flag and raises the loaded event. The static methods work on
 * that shared state, so most queries need no instance at hand. A request to dress the character
 * before the load is parked on the event and runs once.
 */
#include "game/rewards/SkinsMetaData.h"

#include <map>
#include "engine/core/Reflection.h"

#include "engine/core/Log.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/World.h"
#include "engine/services/Prefs.h"
#include "game/player/Character.h"
#include "game/player/CharacterSkin.h"

SANDBOX_DESCRIBE(SkinsMetaData) { t.Field("_skinsDb", &SkinsMetaData::_skinsDb); }

namespace {
struct SkinsState {
    Engine::Ref<SkinsMetaData> instance;
    SkinsData metaData;
    // std::less<> allows a lookup by string_view without building a std::string.
    std::map<std::string, Engine::Ref<CharacterSkin>, std::less<>> skinsDbDictionary;
    bool isLoaded = false;
    Engine::Event<> onLoaded;
    // The id of the waiting ApplySelectedSkin subscription; 0 means that none is waiting.
    Engine::SubscriptionId pendingApply = 0;
};

SkinsState& StateOf(Engine::World& world) { return world.Local<SkinsState>(); }
}  // namespace

SkinsMetaData* SkinsMetaData::Instance(Engine::World& world) { return StateOf(world).instance.Get(); }
bool SkinsMetaData::IsLoaded(Engine::World& world) { return StateOf(world).isLoaded; }
Engine::Event<>& SkinsMetaData::OnLoaded(Engine::World& world) { return StateOf(world).onLoaded; }
const SkinsData& SkinsMetaData::MetaData(Engine::World& world) { return StateOf(world).metaData; }

void SkinsMetaData::OnCreate() {
    SkinsState& state = StateOf(GetWorld());
    // The first living instance stays. A later one marks itself, asks for its object to be
    // destroyed and returns before it can touch the shared index or reload the record.
    if (state.instance && state.instance.Get() != this) {
        _duplicate = true;
        Engine::Destroy(GetGameObject());
        return;
    }
    state.instance = this;
    // The list of this level's skins; a second entry with a known id names no new skin.
    state.skinsDbDictionary.clear();
    for (size_t i = 0; i < _skinsDb.size(); ++i) {
        const CharacterSkin* skin = _skinsDb[i].Get();
        if (!skin || skin->SkinId().empty()) {
            Engine::Log::Warning("{}: _skinsDb[{}] is {}; left out", Engine::SettingWhere(*this), i,
                                 skin ? "a skin without a SkinId" : "no skin template");
            continue;
        }
        // emplace leaves an existing key alone, so its result tells a repeated id apart from a new
        // one.
        if (!state.skinsDbDictionary.emplace(skin->SkinId(), _skinsDb[i]).second)
            Engine::Log::Warning("{}: _skinsDb[{}] repeats the SkinId {}; the first one counts",
                                 Engine::SettingWhere(*this), i, skin->SkinId());
    }
    // Comes after the index is built, because loaded handlers may call FindSkin at once.
    Load(GetWorld());
}

void SkinsMetaData::OnDestroy() {
    if (_duplicate) return;
    SkinsState& state = StateOf(GetWorld());
    // The slot is cleared only by the instance that holds it; the record and the loaded flag stay
    // with the World.
    if (state.instance.Get() == this) state.instance = nullptr;
}

bool SkinsMetaData::Save(Engine::World& world) {
    const bool stored = Engine::Prefs::SetString(PrefsKey, StateOf(world).metaData.ToJson());
    if (!stored) Engine::Log::Error("Skins: the unlocks could not be stored; they last until the game ends");
    return stored;
}

void SkinsMetaData::Load(Engine::World& world) {
    SkinsState& state = StateOf(world);
    const SkinsMetaData* self = state.instance.Get();
    // Set when nothing was stored or the text was damaged. Skins newly added as locked do not set
    // it: they reach the store with the next Save, and until then each load adds them again.
    bool save = false;
    if (Engine::Prefs::HasKey(PrefsKey)) {
        const std::string text = Engine::Prefs::GetString(PrefsKey);
        std::vector<std::string> warnings;
        const bool readable = SkinsData::Parse(text, state.metaData, warnings);
        for (const std::string& w : warnings) Engine::Log::Warning("Skins: stored {}: {}", PrefsKey, w);
        if (!readable) {
            // Kept as it was, so nothing the player had is gone for good, then replaced by what
            // could be read out of it.
            if (!Engine::Prefs::SetString(DamagedKey, text))
                Engine::Log::Error("Skins: the damaged stored text could not be kept aside");
            save = true;
        }
    } else {
        state.metaData = SkinsData{};
        save = true;
    }
    // Every skin of the list has an entry; new ones start locked, in the list's order.
    if (self)
        for (const Engine::Ref<CharacterSkin>& skin : self->_skinsDb)
            if (skin && !skin->SkinId().empty() && !state.metaData.Find(skin->SkinId()))
                state.metaData.Add(skin->SkinId(), false);
    if (save) Save(world);
    // The flag goes up before the event, because a waiting ApplySelectedSkin runs inside it and
    // would otherwise find the record not loaded and queue itself again.
    state.isLoaded = true;
    state.onLoaded();
}

const CharacterSkin* SkinsMetaData::FindSkin(Engine::World& world, std::string_view id) {
    SkinsState& state = StateOf(world);
    auto it = state.skinsDbDictionary.find(id);
    return it == state.skinsDbDictionary.end() ? nullptr : it->second.Get();
}

bool SkinsMetaData::IsOpen(Engine::World& world, std::string_view id) {
    // Both conditions are needed: a stored unlock for a skin that has left the list reads as
    // locked here, though its entry remains in the record.
    if (!FindSkin(world, id)) return false;
    const SkinSaveData* entry = StateOf(world).metaData.Find(id);
    return entry && entry->isOpen;
}

bool SkinsMetaData::OpenSkin(Engine::World& world, std::string_view id) {
    // Add covers both cases: it opens a known entry or appends a new one already open. An id
    // outside the list changes nothing, yet the result still reports whether the save worked.
    if (FindSkin(world, id)) StateOf(world).metaData.Add(std::string(id), true);
    return Save(world);
}

void SkinsMetaData::ApplySkin(Engine::World& world, const CharacterSkin& skin) {
    // Selection and save come before the search for a character, so a choice made where none
    // exists is kept for ApplySelectedSkin to use later.
    StateOf(world).metaData.selectedSkin = skin.SkinId();
    Save(world);
    Character* character = Character::Instance(world);
    if (!character) return;
    Engine::Transform* parent = character->GetTransform();
    // The skin it wears now: the one set up last (a skin removed this frame still answers).
    CharacterSkin* old = character->SkinT() ? character->SkinT()->GetComponent<CharacterSkin>() : nullptr;
    if (!old) old = character->GetGameObject()->GetComponentInChildren<CharacterSkin>(true);
    // Where the old skin stood; without one, where the template puts it under the character.
    const glm::vec3 position =
        old ? old->GetTransform()->Position() : parent->TransformPoint(skin.GetTransform()->LocalPosition());
    const glm::quat rotation =
        old ? old->GetTransform()->Rotation() : parent->Rotation() * skin.GetTransform()->LocalRotation();
    CharacterSkin* copy = Engine::Instantiate(skin, position, rotation, parent);
    // The old skin is still in place at this point, so a failed copy leaves the character dressed
    // as before.
    if (!copy) return;
    if (!copy->GetGameObject()->ActiveSelf()) copy->GetGameObject()->SetActive(true);
    copy->SetupCharacter(*character);
    // Last on purpose: the old skin supplied the position and rotation, and the character has
    // already been set up with its replacement.
    if (old) Engine::Destroy(old->GetGameObject());
}

void SkinsMetaData::ApplySelectedSkin(Engine::World& world) {
    SkinsState& state = StateOf(world);
    if (!state.isLoaded) {
        // Once: a character made twice before the load still gets one skin.
        if (state.pendingApply == 0)
            state.pendingApply = state.onLoaded.Add([&world] {
                SkinsState& s = StateOf(world);
                // Unsubscribes and resets the id before applying, so a later load event does not
                // dress the character again through this handler.
                s.onLoaded.Remove(s.pendingApply);
                s.pendingApply = 0;
                ApplySelectedSkin(world);
            });
        return;
    }
    const std::string& selected = state.metaData.selectedSkin;
    if (selected.empty()) return;
    // A selected id that is no longer in the list leaves the character's skin alone, and the
    // stored selection is not cleared.
    if (const CharacterSkin* skin = FindSkin(world, selected)) ApplySkin(world, *skin);
}
