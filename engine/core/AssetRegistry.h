#pragma once
// Loads content once per path and shares it: JSON assets of registered types, files handled by
// loaders that modules register per extension, assets made in code, and templates (prototype
// hierarchies that Instantiate copies). Paths are relative to the content folder. Each World
// has its own registry (World::Assets()); the loaders by extension are shared by all.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"

namespace Engine {

class GameObject;
class World;

// The content folder: $SANDBOX_CONTENT, else the source tree's content/, else ./content.
const std::string& ContentRoot();
void SetContentRoot(std::string root);
// Full path of a content path; empty (and `outError` set) when the path is not a plain relative
// path inside the content folder.
std::string ContentPath(const std::string& relative, std::string* outError = nullptr);
// Reads a whole content file as text.
bool ReadContentFile(const std::string& relative, std::string& outText, std::string& outError);
// Parses a JSON content file with an error that names the file and line.
bool ReadContentJson(const std::string& relative, nlohmann::json& outJson, std::string& outError);
// The same for text already in memory; `label` names it in the message.
bool ParseContentJson(std::string_view text, const std::string& label, nlohmann::json& outJson, std::string& outError);

class AssetRegistry {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, std::string& outError)>;

    explicit AssetRegistry(World& world) : _world(world) {}
    ~AssetRegistry();

    std::shared_ptr<Asset> LoadAny(const std::string& path, std::string& outError);

    template <class T>
    std::shared_ptr<T> Load(const std::string& path, std::string& outError) {
        std::shared_ptr<Asset> a = LoadAny(path, outError);
        if (!a) return nullptr;
        auto t = std::dynamic_pointer_cast<T>(a);
        if (!t) outError = "asset " + path + " is not a " + typeid(T).name();
        return t;
    }
    // Logs the error and returns null on failure.
    template <class T>
    std::shared_ptr<T> Load(const std::string& path);

    // Makes an asset available under a path (generated content, tests).
    void Add(const std::string& path, std::shared_ptr<Asset> asset);
    static void RegisterLoader(const std::string& extension, Loader loader);

    // Template prototypes: loaded once per path, never active, copied by Instantiate.
    GameObject* LoadTemplate(const std::string& path, std::string& outError);
    GameObject* LoadTemplate(const std::string& path);

    void Clear();

private:
    World& _world;
    std::unordered_map<std::string, std::shared_ptr<Asset>> _assets;
    std::unordered_map<std::string, GameObject*> _templates;
    std::unordered_map<std::string, bool> _loadingTemplates;  // cycle guard
};

}  // namespace Engine

#include "engine/core/Log.h"

template <class T>
std::shared_ptr<T> Engine::AssetRegistry::Load(const std::string& path) {
    std::string error;
    auto t = Load<T>(path, error);
    if (!t) Log::Error("{}", error);
    return t;
}
