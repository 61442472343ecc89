/*
 * Turns a list of built things into JSON text and back, and makes the name and path of a save.
 * Write and Read work on text alone and touch no disk. Read fails as a whole only when the
 * document's outer shape is wrong; after that each entry stands or falls alone, with a reason kept
 * for what was left out.
 */
#include "game/BuildingSystem/BuildingSceneFile.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/services/Storage.h"

namespace BuildingSystem {
namespace {
using Json = nlohmann::json;

// Fills `out` as it goes, so after a false return it may be partly written and must not be used.
bool ReadNumbers(const Json& j, float* out, size_t count, float limit) {
    if (!j.is_array() || j.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        const double v = j[i].get<double>();
        // Checked as a double, before narrowing to float, so a huge value is refused by its real
        // size.
        if (!std::isfinite(v) || std::fabs(v) > limit) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}
}  // namespace

std::string BuildingSceneFile::Write(const std::vector<Entry>& entries) {
    // Starts as an explicit array so that an empty scene is written as [] and not null, which Read
    // would refuse.
    Json objects = Json::array();
    for (const Entry& e : entries)
        objects.push_back({{"template", e.templatePath},
                           {"position", {e.position.x, e.position.y, e.position.z}},
                           {"rotation", {e.rotation.x, e.rotation.y, e.rotation.z, e.rotation.w}}});
    return Json{{"format", Format}, {"objects", std::move(objects)}}.dump(1) + "\n";
}

BuildingSceneFile::ReadResult BuildingSceneFile::Read(std::string_view text) {
    ReadResult result;
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        result.error = "not a JSON object";
        return result;
    }
    // Saves of the first builds had no format number; newer formats keep the same objects.
    if (doc.contains("format") && !doc["format"].is_number_integer()) {
        result.error = "\"format\" is not a whole number";
        return result;
    }
    const auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        result.error = "no \"objects\" list";
        return result;
    }
    // Set before the entries are read: a document whose entries are all skipped still counts as
    // read.
    result.ok = true;
    int index = -1;
    for (const Json& o : *objects) {
        ++index;
        // Counts kept entries, not positions, so skipped ones take no room. One reason then covers
        // the whole remainder.
        if (static_cast<int>(result.entries.size()) >= MaxObjects) {
            result.skipped.push_back(fmt::format("objects from {} on: more than {}", index, MaxObjects));
            break;
        }
        if (!o.is_object()) {
            result.skipped.push_back(fmt::format("object {}: not an object", index));
            continue;
        }
        Entry e;
        const auto path = o.find("template");
        // The order matters: get<std::string>() throws on a value that is not a string.
        if (path == o.end() || !path->is_string() || !Engine::Storage::IsSafeRelativePath(path->get<std::string>())) {
            result.skipped.push_back(fmt::format("object {}: no usable \"template\" path", index));
            continue;
        }
        e.templatePath = path->get<std::string>();
        float p[3];
        if (!o.contains("position") || !ReadNumbers(o["position"], p, 3, MaxCoordinate)) {
            result.skipped.push_back(
                fmt::format("object {} ({}): \"position\" is not three numbers", index, e.templatePath));
            continue;
        }
        e.position = {p[0], p[1], p[2]};
        if (o.contains("rotation")) {
            float q[4];
            if (!ReadNumbers(o["rotation"], q, 4, 2.0f)) {
                result.skipped.push_back(
                    fmt::format("object {} ({}): \"rotation\" is not four numbers", index, e.templatePath));
                continue;
            }
            // The file holds x, y, z, w but the constructor takes w first: [0, 0, 0, 1] becomes w
            // = 1, no turn.
            const glm::quat r(q[3], q[0], q[1], q[2]);
            const float len = glm::length(r);
            // Keeps a zero or near-zero quaternion from being divided by its length. [0, 0, 0, 2]
            // has length 2 and is scaled to a unit one.
            if (!(len > 0.5f)) {
                result.skipped.push_back(
                    fmt::format("object {} ({}): \"rotation\" is no rotation", index, e.templatePath));
                continue;
            }
            e.rotation = r / len;
        }
        result.entries.push_back(std::move(e));
    }
    return result;
}

// Dots and slashes are refused, so a valid name stays a single file name inside the scenes folder.
bool BuildingSceneFile::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 40 || name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

// Does no check of its own: the name should have passed IsValidName first.
std::string BuildingSceneFile::PathOf(std::string_view name) {
    return Engine::Storage::DataPath() + "/scenes/" + std::string(name) + ".json";
}

}  // namespace BuildingSystem
