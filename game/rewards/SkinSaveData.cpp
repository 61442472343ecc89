/*
 * Turns the skin unlock record into JSON text and back. Parse takes a readable object entry by
 * entry and hands anything else to Salvage, which scans the raw text for complete pairs. Both
 * routes put entries in through Add, which keeps the list and its id index in step and merges
 * repeated ids. ToJson writes the list and the selection, while the index is left out.
 */
#include "game/rewards/SkinSaveData.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

// An unlock as stored, or as an earlier or hand-edited record may have it.
bool ReadOpen(const nlohmann::json& value, bool& out) {
    // Any number but 0 means open, and text must match one of the listed spellings exactly. On
    // failure `out` keeps the caller's value, which is how Parse ends up with locked.
    if (value.is_boolean()) out = value.get<bool>();
    else if (value.is_number()) out = value.get<double>() != 0.0;
    else if (value.is_string()) {
        const std::string s = value.get<std::string>();
        if (s == "true" || s == "True" || s == "1") out = true;
        else if (s == "false" || s == "False" || s == "0") out = false;
        else return false;
    } else return false;
    return true;
}

// A JSON string starting at `at` (its opening quote), decoded; npos-safe on damaged text.
bool ReadString(std::string_view text, size_t& at, std::string& out) {
    if (at >= text.size() || text[at] != '"') return false;
    // A backslash skips two characters, so an escaped quote does not end the string: in "a\"b" the
    // scan goes from index 2 to 4 and stops at the closing quote at 5. A backslash at the very end
    // carries `end` past the text, which the next check catches.
    size_t end = at + 1;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    if (end >= text.size()) return false;
    const nlohmann::json decoded = nlohmann::json::parse(text.substr(at, end - at + 1), nullptr, false);
    if (!decoded.is_string()) return false;
    out = decoded.get<std::string>();
    // `at` moves only on success, to just after the closing quote, so it never exceeds the text's
    // size and later substr calls cannot throw.
    at = end + 1;
    return true;
}

void SkipSpace(std::string_view text, size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
}

bool Expect(std::string_view text, size_t& at, std::string_view what) {
    SkipSpace(text, at);
    if (text.substr(at, what.size()) != what) return false;
    at += what.size();
    return true;
}

// What a damaged text still shows: every complete "Id": "...", "IsOpen": ... pair, and the
// selection. A plain scan, one pass over the text: damaged text can be of any size and shape.
void Salvage(std::string_view text, SkinsData& out) {
    for (size_t at = text.find("\"Id\""); at != std::string_view::npos; at = text.find("\"Id\"", at)) {
        // Steps over the four characters of the key, so every `continue` below resumes the search
        // further on and the loop must end. Given {"Id":"a","IsOpen":true},{"Id":"b","IsO the scan
        // keeps a as open and drops b, whose pair is cut off.
        at += 4;
        std::string id;
        if (!Expect(text, at, ":")) continue;
        SkipSpace(text, at);
        if (!ReadString(text, at, id) || !Expect(text, at, ",") || !Expect(text, at, "\"IsOpen\"") ||
            !Expect(text, at, ":"))
            continue;
        SkipSpace(text, at);
        bool open = false;
        if (text.substr(at, 4) == "true" || text.substr(at, 1) == "1") open = true;
        else if (text.substr(at, 5) != "false" && text.substr(at, 1) != "0") continue;
        if (!id.empty()) out.Add(id, open);
    }
    if (size_t at = text.find("\"SelectedSkin\""); at != std::string_view::npos) {
        // The length of the key with its two quotes. Only the first occurrence is looked at; if
        // its value is incomplete, the selection stays empty.
        at += 14;
        std::string selected;
        if (Expect(text, at, ":")) {
            SkipSpace(text, at);
            if (ReadString(text, at, selected)) out.selectedSkin = selected;
        }
    }
}

}  // namespace

SkinSaveData* SkinsData::Find(std::string_view id) {
    auto it = skinsSaveDictionary.find(std::string(id));
    // The pointer leads into the vector, so it holds only until an Add appends an entry and may
    // move the others.
    return it == skinsSaveDictionary.end() ? nullptr : &skinsDataList[it->second];
}

const SkinSaveData* SkinsData::Find(std::string_view id) const { return const_cast<SkinsData*>(this)->Find(id); }

SkinSaveData& SkinsData::Add(const std::string& id, bool isOpen) {
    if (SkinSaveData* known = Find(id)) {
        // An unlock is never taken back here: adding a known open id with false leaves it open.
        known->isOpen = known->isOpen || isOpen;
        return *known;
    }
    skinsDataList.push_back({id, isOpen});
    // The index is stored rather than a pointer because it stays right when the vector grows. It
    // is valid as long as entries are not removed or reordered without RebuildDictionary.
    skinsSaveDictionary[id] = skinsDataList.size() - 1;
    return skinsDataList.back();
}

void SkinsData::RebuildDictionary() {
    skinsSaveDictionary.clear();
    // emplace does not overwrite, so if an id occurs twice in the list, the first entry is the one
    // found.
    for (size_t i = 0; i < skinsDataList.size(); ++i) skinsSaveDictionary.emplace(skinsDataList[i].id, i);
}

bool SkinsData::Parse(std::string_view text, SkinsData& out, std::vector<std::string>& outWarnings) {
    out = SkinsData{};
    // With exceptions turned off, broken text gives a discarded value, which the next check sends
    // to Salvage.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Salvage(text, out);
        outWarnings.push_back(fmt::format("the stored text is not a JSON object; {} skin entries read out of it",
                                          out.skinsDataList.size()));
        return false;
    }
    if (auto it = root.find("SelectedSkin"); it != root.end()) {
        if (it->is_string()) out.selectedSkin = it->get<std::string>();
        else if (!it->is_null()) outWarnings.push_back("SelectedSkin is not a text; no skin is selected");
    }
    auto list = root.find("SkinsDataList");
    // A record without a list is still readable: the selection read above is kept and the result
    // is true.
    if (list == root.end() || list->is_null()) return true;
    if (!list->is_array()) {
        outWarnings.push_back("SkinsDataList is not a list; no entries read");
        return true;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        if (entry.is_string()) {
            if (!entry.get<std::string>().empty()) out.Add(entry.get<std::string>(), true);
            continue;
        }
        // For an entry that is no object, `id` is only a placeholder; the test below checks
        // is_object first and so never dereferences it.
        auto id = entry.is_object() ? entry.find("Id") : entry.end();
        if (!entry.is_object() || id == entry.end() || !id->is_string() || id->get<std::string>().empty()) {
            outWarnings.push_back(fmt::format("SkinsDataList[{}] has no Id; skipped", i));
            continue;
        }
        bool open = false;
        // A missing IsOpen means locked without a warning; only a value that cannot be read is
        // reported.
        if (auto flag = entry.find("IsOpen"); flag != entry.end() && !ReadOpen(*flag, open))
            outWarnings.push_back(fmt::format("SkinsDataList[{}] ({}): IsOpen is not true or false; read as locked", i,
                                              id->get<std::string>()));
        // Has to come before Add, after which every id would be found and reported as a repeat.
        if (out.Find(id->get<std::string>()))
            outWarnings.push_back(
                fmt::format("SkinsDataList[{}]: {} is listed twice; kept once", i, id->get<std::string>()));
        out.Add(id->get<std::string>(), open);
    }
    return true;
}

std::string SkinsData::ToJson() const {
    // The ordered type keeps members as inserted; the plain json type sorts keys and would put
    // SelectedSkin ahead of SkinsDataList.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SkinSaveData& s : skinsDataList) {
        nlohmann::ordered_json e;
        e["Id"] = s.id;
        e["IsOpen"] = s.isOpen;
        list.push_back(std::move(e));
    }
    nlohmann::ordered_json root;
    root["SkinsDataList"] = std::move(list);
    root["SelectedSkin"] = selectedSkin;
    // Ids come from the player's store: a broken byte must not make the save throw.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
