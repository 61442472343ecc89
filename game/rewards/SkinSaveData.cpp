#include "game/rewards/SkinSaveData.h"

#include <regex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

// An unlock as stored, or as an earlier or hand-edited record may have it.
bool ReadOpen(const nlohmann::json& value, bool& out) {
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

// What a damaged text still shows: every complete {"Id": "...", "IsOpen": ...} pair.
void Salvage(std::string_view text, SkinsData& out) {
    static const std::regex Entry(R"re(\{\s*"Id"\s*:\s*"((?:[^"\\]|\\.)*)"\s*,\s*"IsOpen"\s*:\s*(true|false|1|0))re");
    static const std::regex Selected(R"re("SelectedSkin"\s*:\s*"((?:[^"\\]|\\.)*)")re");
    const std::string whole(text);
    for (auto it = std::sregex_iterator(whole.begin(), whole.end(), Entry); it != std::sregex_iterator(); ++it) {
        const std::string id = (*it)[1].str();
        if (id.empty()) continue;
        out.Add(id, (*it)[2].str() == "true" || (*it)[2].str() == "1");
    }
    std::smatch selected;
    if (std::regex_search(whole, selected, Selected)) out.selectedSkin = selected[1].str();
}

}  // namespace

SkinSaveData* SkinsData::Find(std::string_view id) {
    auto it = skinsSaveDictionary.find(std::string(id));
    return it == skinsSaveDictionary.end() ? nullptr : &skinsDataList[it->second];
}

const SkinSaveData* SkinsData::Find(std::string_view id) const { return const_cast<SkinsData*>(this)->Find(id); }

SkinSaveData& SkinsData::Add(const std::string& id, bool isOpen) {
    if (SkinSaveData* known = Find(id)) {
        known->isOpen = known->isOpen || isOpen;
        return *known;
    }
    skinsDataList.push_back({id, isOpen});
    skinsSaveDictionary[id] = skinsDataList.size() - 1;
    return skinsDataList.back();
}

void SkinsData::RebuildDictionary() {
    skinsSaveDictionary.clear();
    for (size_t i = 0; i < skinsDataList.size(); ++i) skinsSaveDictionary.emplace(skinsDataList[i].id, i);
}

bool SkinsData::Parse(std::string_view text, SkinsData& out, std::vector<std::string>& outWarnings) {
    out = SkinsData{};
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
        auto id = entry.is_object() ? entry.find("Id") : entry.end();
        if (!entry.is_object() || id == entry.end() || !id->is_string() || id->get<std::string>().empty()) {
            outWarnings.push_back(fmt::format("SkinsDataList[{}] has no Id; skipped", i));
            continue;
        }
        bool open = false;
        if (auto flag = entry.find("IsOpen"); flag != entry.end() && !ReadOpen(*flag, open))
            outWarnings.push_back(fmt::format("SkinsDataList[{}] ({}): IsOpen is not true or false; read as locked", i,
                                              id->get<std::string>()));
        if (out.Find(id->get<std::string>()))
            outWarnings.push_back(
                fmt::format("SkinsDataList[{}]: {} is listed twice; kept once", i, id->get<std::string>()));
        out.Add(id->get<std::string>(), open);
    }
    return true;
}

std::string SkinsData::ToJson() const {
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
