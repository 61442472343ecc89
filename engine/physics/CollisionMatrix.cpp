/*
 * Keeps one process-wide table of 32 masks, one row per layer, in which a set bit b of row a means
 * that layers a and b collide. The first access fills it from project.json: all bits start set and
 * each listed pair clears its own. Writers change both rows of a pair, so the matrix stays
 * symmetric and a query can read a single row. Edits and reloads raise a revision number that
 * callers compare to notice a change.
 */
#include "engine/physics/CollisionMatrix.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/AssetRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

struct MatrixTable {
    std::array<uint32_t, 32> masks{};
    uint32_t revision = 1;
    bool loaded = false;
};

int ReadLayer(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        const int64_t l = j.get<int64_t>();
        return (l >= 0 && l < 32) ? static_cast<int>(l) : -1;
    }
    if (j.is_string()) return Layers::NameToLayer(j.get<std::string>());
    return -1;
}

void Load(MatrixTable& t) {
    // Set before the file is read, so a missing or malformed file leaves every layer colliding
    // instead of being read again on each access.
    t.loaded = true;
    t.masks.fill(~0u);
    // Counts on rather than restarting, so a reload also looks like a change to holders of an
    // older number.
    ++t.revision;
    nlohmann::json j;
    std::string error;
    if (!ReadContentJson("project.json", j, error)) return;  // the layer table already reported it
    if (!j.is_object() || !j.contains("collision_matrix")) return;
    const auto& list = j["collision_matrix"];
    if (!list.is_array()) {
        Log::Error("project.json: \"collision_matrix\" must be a list of [layer, layer] pairs; every layer collides");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& pair = list[i];
        const int a = pair.is_array() && pair.size() == 2 ? ReadLayer(pair[0]) : -1;
        const int b = pair.is_array() && pair.size() == 2 ? ReadLayer(pair[1]) : -1;
        if (a < 0 || b < 0) {
            Log::Error("project.json: collision_matrix entry {} ({}) is not a pair of existing layers; skipped", i,
                       pair.dump());
            continue;
        }
        // The pair [3, 5] clears bit 5 of row 3 and bit 3 of row 5; [3, 3] stops layer 3 from
        // colliding with itself.
        t.masks[static_cast<size_t>(a)] &= ~(1u << b);
        t.masks[static_cast<size_t>(b)] &= ~(1u << a);
    }
}

MatrixTable& Table() {
    static MatrixTable table;
    if (!table.loaded) Load(table);
    return table;
}

bool Valid(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

uint32_t CollisionMatrix::MaskFor(int layer) { return Valid(layer) ? Table().masks[static_cast<size_t>(layer)] : 0u; }

// The range checks come first because shifting by a negative count or by 32 and more is undefined.
bool CollisionMatrix::Collides(int a, int b) { return Valid(a) && Valid(b) && (MaskFor(a) & (1u << b)) != 0; }

void CollisionMatrix::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!Valid(a) || !Valid(b)) {
        Log::Error("Physics.IgnoreLayerCollision: layers {} and {} must both be in 0..31", a, b);
        return;
    }
    MatrixTable& t = Table();
    auto& ma = t.masks[static_cast<size_t>(a)];
    auto& mb = t.masks[static_cast<size_t>(b)];
    if (ignore) {
        ma &= ~(1u << b);
        mb &= ~(1u << a);
    } else {
        ma |= 1u << b;
        mb |= 1u << a;
    }
    ++t.revision;
}

uint32_t CollisionMatrix::Revision() { return Table().revision; }

void CollisionMatrix::Reload() {
    MatrixTable& t = Table();
    // Refills all rows from the file, so changes made through IgnoreLayerCollision are lost.
    Load(t);
}

}  // namespace Engine
