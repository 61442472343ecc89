/*
 * Turns content-relative paths into shared assets and template prototypes. A path is checked and
 * joined to the content root, the file is read whole, its nesting is measured and the text is
 * parsed. LoadAny then builds the asset through the loader for its extension or, for JSON, through
 * the reflected type that the file names, and caches it once OnLoaded accepts it. A failed load is
 * not cached, so a later call tries again. The content root and the loader table are shared by the
 * whole process, while the asset and template caches belong to one registry.
 */
#include "engine/core/AssetRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// The root is chosen once, on first use: SANDBOX_CONTENT if set and not empty, then a content
// folder under the working directory, then the source tree's folder if its path was compiled in,
// else plain "content". The folder found under the working directory is made absolute, so a later
// change of directory does not move it.
std::string& RootStorage() {
    static std::string root = [] {
        if (const char* env = std::getenv("SANDBOX_CONTENT"); env && *env) return std::string(env);
        std::error_code ec;
        if (std::filesystem::is_directory("content", ec)) return std::filesystem::absolute("content").string();
#ifdef SANDBOX_SOURCE_DIR
        return std::string(SANDBOX_SOURCE_DIR) + "/content";
#else
        return std::string("content");
#endif
    }();
    return root;
}

// A function-local static exists from the first call on, so a loader can be registered at any
// time, even during static initialisation.
std::unordered_map<std::string, AssetRegistry::Loader>& Loaders() {
    static std::unordered_map<std::string, AssetRegistry::Loader> loaders;
    return loaders;
}

}  // namespace

const std::string& ContentRoot() { return RootStorage(); }
void SetContentRoot(std::string root) { RootStorage() = std::move(root); }

// The check looks at the text alone, part by part: "a/../b" is refused although it would stay
// inside the folder, while "a/..b" passes because that part is not exactly "..".
std::string ContentPath(const std::string& relative, std::string* outError) {
    std::filesystem::path p(relative);
    bool ok = !relative.empty() && p.is_relative();
    for (const auto& part : p)
        if (part == "..") ok = false;
    if (!ok) {
        if (outError) *outError = "\"" + relative + "\" is not a path inside the content folder";
        return {};
    }
    return (std::filesystem::path(ContentRoot()) / p).string();
}

bool ReadContentFile(const std::string& relative, std::string& outText, std::string& outError) {
    const std::string full = ContentPath(relative, &outError);
    if (full.empty()) return false;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        outError = "cannot open " + relative + " (looked in " + ContentRoot() + ")";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    outText = ss.str();
    return true;
}

namespace {

// Content nests a few levels deep; a file nested thousands deep would exhaust the stack of every
// reader that walks it (copies and dumps of the document recurse too), so it is refused as text.
constexpr int MaxJsonDepth = 512;

// Runs before the parser and counts only brackets outside strings. A backslash skips the character
// after it, so an escaped quote does not end the string. Mismatched brackets are left for the
// parser to report. 512 open levels pass; the 513th returns true.
bool NestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

bool ReadContentJson(const std::string& relative, nlohmann::json& outJson, std::string& outError) {
    std::string text;
    if (!ReadContentFile(relative, text, outError)) return false;
    return ParseContentJson(text, relative, outJson, outError);
}

bool ParseContentJson(std::string_view text, const std::string& label, nlohmann::json& outJson, std::string& outError) {
    if (NestsTooDeep(text)) {
        outError = label + ": nests deeper than " + std::to_string(MaxJsonDepth) + " levels of lists and objects";
        return false;
    }
    try {
        outJson = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax errors: a number beyond a double's range throws out_of_range.
        outError = label + ": malformed JSON: " + e.what();
        return false;
    }
}

AssetRegistry::~AssetRegistry() = default;

void AssetRegistry::RegisterLoader(const std::string& extension, Loader loader) {
    Loaders()[extension] = std::move(loader);
}

// Replaces an entry already under this path; whoever holds the earlier asset keeps it. OnLoaded is
// not run for assets added this way.
void AssetRegistry::Add(const std::string& path, std::shared_ptr<Asset> asset) {
    if (asset) asset->_assetPath = path;
    _assets[path] = std::move(asset);
}

std::shared_ptr<Asset> AssetRegistry::LoadAny(const std::string& path, std::string& outError) {
    if (auto it = _assets.find(path); it != _assets.end()) return it->second;
    const std::string ext = std::filesystem::path(path).extension().string();
    std::shared_ptr<Asset> asset;
    if (auto it = Loaders().find(ext); it != Loaders().end()) {
        asset = it->second(path, outError);
        if (!asset) {
            // A loader may fail without giving a reason, and callers log outError, so it is filled
            // here.
            if (outError.empty()) outError = "asset " + path + " could not be loaded";
            return nullptr;
        }
    } else if (ext == ".json") {
        nlohmann::json j;
        if (!ReadContentJson(path, j, outError)) {
            outError = "asset " + path + ": " + outError;
            return nullptr;
        }
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            outError = "asset " + path + ": expects an object with a \"type\"";
            return nullptr;
        }
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        // This must come before the cast below: create() makes whatever type the file named, and
        // only the Asset kind may be treated as an Asset.
        if (!type || type->kind != TypeKind::Asset || !type->create) {
            outError = "asset " + path + ": unknown asset type \"" + typeName + "\"";
            return nullptr;
        }
        // The shared_ptr owns the object from here on, so the failure returns below free it.
        asset.reset(static_cast<Asset*>(type->create()));
        LoadContext ctx("asset " + path);
        ctx.assets = this;
        try {
            static constexpr std::string_view Skip[] = {"type"};
            ReadFields(*type, asset.get(), j, ctx, Skip);
            if (!ctx.fixups.empty()) throw LoadError(ctx.fileLabel + ": assets cannot refer to scene objects");
        } catch (const LoadError& e) {
            outError = e.what();
            return nullptr;
        }
    } else {
        outError = "asset " + path + ": no loader for \"" + ext + "\" files";
        return nullptr;
    }
    // The path is set before OnLoaded so that the hook can read AssetPath(). The asset enters the
    // cache only after the hook accepts it.
    asset->_assetPath = path;
    std::string why;
    if (!asset->OnLoaded(why)) {
        outError = "asset " + path + ": " + why;
        return nullptr;
    }
    _assets[path] = asset;
    return asset;
}

// The flag marks a path while its prototype is being built. If A contains B and B contains A, the
// nested request for A finds the flag set and fails instead of recursing without end. The flag is
// erased on success and failure alike, so a failed template can be tried again.
GameObject* AssetRegistry::LoadTemplate(const std::string& path, std::string& outError) {
    if (auto it = _templates.find(path); it != _templates.end()) return it->second;
    if (_loadingTemplates[path]) {
        outError = "template " + path + " contains itself";
        return nullptr;
    }
    _loadingTemplates[path] = true;
    GameObject* proto = SceneLoader::BuildPrototype(_world, path, outError);
    _loadingTemplates.erase(path);
    if (proto) _templates[path] = proto;
    return proto;
}

GameObject* AssetRegistry::LoadTemplate(const std::string& path) {
    std::string error;
    GameObject* proto = LoadTemplate(path, error);
    if (!proto) Log::Error("{}", error);
    return proto;
}

void AssetRegistry::Clear() {
    // The map holds plain pointers, so the prototypes are destroyed through the World before the
    // map forgets them. Assets live on while others still share them.
    for (auto& [path, proto] : _templates) _world.DestroyImmediate(proto);
    _templates.clear();
    _assets.clear();
}

}  // namespace Engine
