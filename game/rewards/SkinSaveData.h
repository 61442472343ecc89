#pragma once
// The stored skin unlocks: one entry per known skin, in the order the skins were first added,
// and the selected skin, kept in the preferences under "SkinsMetaData" as
//   {"SkinsDataList":[{"Id":"runner","IsOpen":false},...],"SelectedSkin":""}
// The text is the player's: reading it never throws and never drops an unlock it can see.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SkinSaveData {
    std::string id;
    bool isOpen = false;
};

// The whole stored record.
struct SkinsData {
    std::vector<SkinSaveData> skinsDataList;
    std::string selectedSkin;
    // Not stored: the list's entries by id (an index into the list).
    std::unordered_map<std::string, size_t> skinsSaveDictionary;

    // Reads stored text. A readable record is taken as it is, part by part: an entry it cannot
    // use is skipped with a warning, an id listed twice is kept once (unlocked if any of its
    // entries was), an unlock given as a number or text ("true", 1) counts, and an entry that is
    // only an id (as an earlier build wrote the unlocked skins) counts as unlocked. Returns false
    // for text that is no JSON object at all; `out` then holds whatever unlocks could still be
    // read out of the text (a cut-off record keeps its complete entries).
    static bool Parse(std::string_view text, SkinsData& out, std::vector<std::string>& outWarnings);
    // The stored form: members in the order above, no spaces.
    std::string ToJson() const;

    SkinSaveData* Find(std::string_view id);
    const SkinSaveData* Find(std::string_view id) const;
    // Appends an entry (or, for an id already known, opens it if `isOpen`).
    SkinSaveData& Add(const std::string& id, bool isOpen);
    void RebuildDictionary();
};
