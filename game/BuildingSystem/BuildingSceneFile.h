#pragma once
// A built scene on disk: one JSON document per save in the data folder's "scenes" folder, with
// the template path and the pose of every built thing. Reading is forgiving: what cannot be
// read (an unknown template, a bad number, a missing field) is skipped with the reason, and the
// rest is kept, so a save from an older build or a damaged one loads what it can.
//   {"format": 1, "objects": [{"template": "templates/catalogue/crate.json",
//                              "position": [1, 0, 2], "rotation": [0, 0, 0, 1]}]}
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace BuildingSystem {

class BuildingSceneFile {
public:
    static constexpr int Format = 1;
    static constexpr int MaxObjects = 5000;
    static constexpr float MaxCoordinate = 100000.0f;

    struct Entry {
        std::string templatePath;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct ReadResult {
        bool ok = false;  // the document itself could be read
        std::vector<Entry> entries;
        std::vector<std::string> skipped;  // one reason per entry left out
        std::string error;                 // why nothing could be read
    };

    static std::string Write(const std::vector<Entry>& entries);
    static ReadResult Read(std::string_view text);

    // Save names are plain: letters, digits, '-', '_' and spaces, 1 to 40 of them.
    static bool IsValidName(std::string_view name);
    // "<data folder>/scenes/<name>.json".
    static std::string PathOf(std::string_view name);
};

}  // namespace BuildingSystem
