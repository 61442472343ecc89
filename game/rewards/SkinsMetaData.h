#pragma once
// Which skins of the game's skin list the player has unlocked and which one is selected, kept
// in the preferences ("SkinsMetaData"), and the swap of the character's skin for the selected
// one. The loaded data, the instance and OnLoaded belong to the World (one per World, as the
// game has one per program). Loading may finish after the character asks for its skin, so
// that request waits for the load.
//
// Unlocks are written before anything tells the player about them: OpenSkin returns only once
// the store has the unlock (or has said it cannot keep it), so a game killed right after a
// reward never loses it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "game/rewards/SkinSaveData.h"

class CharacterSkin;

class SkinsMetaData : public Engine::Behaviour {
    SANDBOX_REFLECT(SkinsMetaData);

public:
    static constexpr std::string_view PrefsKey = "SkinsMetaData";
    // Where a stored text that could not be read is kept, untouched, before it is replaced.
    static constexpr std::string_view DamagedKey = "SkinsMetaData.damaged";

    static SkinsMetaData* Instance(Engine::World& world);
    static bool IsLoaded(Engine::World& world);
    static Engine::Event<>& OnLoaded(Engine::World& world);
    static const SkinsData& MetaData(Engine::World& world);

    // False (with the store's error in the log) when the text did not reach the store.
    static bool Save(Engine::World& world);
    static void Load(Engine::World& world);
    static bool IsOpen(Engine::World& world, std::string_view id);
    // Unlocks `id` if it is a skin of the list; saves in every case. True once stored.
    static bool OpenSkin(Engine::World& world, std::string_view id);
    static void ApplySkin(Engine::World& world, const CharacterSkin& skin);
    static void ApplySelectedSkin(Engine::World& world);
    // The skin of the list with this id (null: none).
    static const CharacterSkin* FindSkin(Engine::World& world, std::string_view id);

    const std::vector<Engine::Ref<CharacterSkin>>& SkinsDb() const { return _skinsDb; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<Engine::Ref<CharacterSkin>> _skinsDb;
    bool _duplicate = false;
};
