#pragma once
// Levels and templates from JSON. An object is
//   {"name": "Crate", "active": true, "layer": 3 | "Prop", "tag": "...", "static": false,
//    "position": [x,y,z], "rotation": [x,y,z] degrees | [x,y,z,w], "scale": [x,y,z],
//    "components": [{"type": "Rigidbody", "_mass": 2}, ...], "children": [ ... ]}
// or an instance of a template with changes:
//   {"template": "templates/crate.json", "name": ..., "position": ..., "overrides":
//    {"Child/Path": {"ComponentType": {"field": value}}}, "components": [...], "children": [...]}
// A level file is {"objects": [ ... ]}; a template file is one object.
// Nothing half-loads: on any error every object built so far is removed again.
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

class World;

class GameObject;
class Scene;
class Transform;

struct LoadResult {
    bool ok = false;
    std::string error;
    Scene* scene = nullptr;
    explicit operator bool() const { return ok; }
};

enum class LoadSceneMode { Single, Additive };

// Everything is built into the World it is given.
class SceneLoader {
public:
    // Loads a level file (content path). Single replaces every scene but the
    // DontDestroyOnLoad objects; inside a frame the switch happens at the end of the frame.
    static LoadResult LoadLevel(World& world, const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // Same, from JSON already in memory; `label` names it in messages.
    static LoadResult LoadLevelJson(World& world, const nlohmann::json& level, const std::string& label,
                                    LoadSceneMode mode = LoadSceneMode::Single);
    // Builds a template's prototype (inactive, hidden) from its file.
    static GameObject* BuildPrototype(World& world, const std::string& path, std::string& outError);
    // Builds one object (and its children) into the active scene (the parent's, when given) and
    // runs its creation hooks.
    static GameObject* BuildObject(World& world, const nlohmann::json& object, const std::string& label,
                                   std::string& outError, Transform* parent = nullptr);
};

LoadResult LoadScene(World& world, const std::string& path);
LoadResult LoadSceneAdditive(World& world, const std::string& path);

}  // namespace Engine
