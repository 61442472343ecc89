/*
 * Turns layer names into numbers and bit masks using one table, filled from project.json on first
 * use. Each lookup goes through LayerNames, which loads the table when its flag is down. Reload
 * only lowers that flag, so the file is read again at the next lookup.
 */
#include "engine/core/Layers.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

struct LayerTable {
    std::array<std::string, Layers::Count> names;
    bool loaded = false;
};

LayerTable& LayerNames() {
    static LayerTable table;
    if (!table.loaded) {
        // Raised before reading, so an unreadable file is warned about once and not tried again on
        // each lookup.
        table.loaded = true;
        table.names = {};
        table.names[0] = "Default";
        nlohmann::json j;
        std::string error;
        if (!ReadContentJson("project.json", j, error)) {
            Log::Warning("layers: {}; only \"Default\" is named", error);
            return table;
        }
        if (j.contains("layers") && j["layers"].is_array()) {
            const auto& list = j["layers"];
            // Entries past 32 are ignored. One that is not a string leaves its slot unnamed, or
            // "Default" for slot 0.
            for (size_t i = 0; i < list.size() && i < Layers::Count; ++i)
                if (list[i].is_string()) table.names[i] = list[i].get<std::string>();
        }
    }
    return table;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // An empty name would otherwise match the first unnamed slot.
    if (name.empty()) return -1;
    const auto& t = LayerNames();
    for (int i = 0; i < Count; ++i)
        if (t.names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string Empty;
    if (layer < 0 || layer >= Count) return Empty;
    return LayerNames().names[static_cast<size_t>(layer)];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        const int l = NameToLayer(n);
        if (l < 0) Log::Error("layer \"{}\" does not exist", n);
        else mask |= 1u << l;
    }
    return mask;
}

void Layers::Reload() { LayerNames().loaded = false; }

}  // namespace Engine
