// The stored skin unlocks ("SkinsMetaData" in the preferences), as an older build, a hand edit
// or a damaged store may leave them: reading never throws, and what it read saves to a text
// that reads back as the same unlocks and selection, with nothing to warn about.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "game/rewards/SkinSaveData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SkinsData first;
    std::vector<std::string> warnings;
    SkinsData::Parse(text, first, warnings);
    for (const SkinSaveData& s : first.skinsDataList) Fuzz::Check(!s.id.empty(), "no entry has an empty id");

    const std::string saved = first.ToJson();
    SkinsData again;
    std::vector<std::string> againWarnings;
    Fuzz::Check(SkinsData::Parse(saved, again, againWarnings), "a saved record reads back");
    Fuzz::Check(againWarnings.empty(), "a saved record reads back without warnings");
    Fuzz::Check(again.skinsDataList.size() == first.skinsDataList.size(), "a save keeps every entry");
    for (size_t i = 0; i < first.skinsDataList.size() && i < again.skinsDataList.size(); ++i) {
        Fuzz::Check(again.skinsDataList[i].id == first.skinsDataList[i].id, "a save keeps the ids in order");
        Fuzz::Check(again.skinsDataList[i].isOpen == first.skinsDataList[i].isOpen, "a save loses no unlock");
    }
    Fuzz::Check(again.ToJson() == saved, "saving what was read back changes nothing");
    return 0;
}
