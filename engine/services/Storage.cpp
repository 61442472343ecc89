/*
 * Works out where files live and reads them whole. The folder set by SetDataPath is the only state
 * kept here; while it is empty, DataPath asks the environment afresh on each call. ReadResource
 * checks a name before joining it to the content root.
 */
#include "engine/services/Storage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

struct StorageState {
    std::string dataPath;
};

StorageState& State() {
    static StorageState state;
    return state;
}

std::string DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over for HOME, as it would shift with the working folder.
    if (xdg && *xdg == '/') return std::string(xdg) + "/ragdoll-sandbox";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/ragdoll-sandbox";
    // No home at all (some CI sandboxes): keep the data next to the working folder.
    return ".ragdoll-sandbox";
}

}  // namespace

std::string Storage::DataPath() {
    const StorageState& s = State();
    return s.dataPath.empty() ? DefaultDataPath() : s.dataPath;
}

// Strips trailing slashes so that joined paths get just one: "/data//" becomes "/data", while "/"
// alone stays.
void Storage::SetDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    State().dataPath = std::move(path);
}

bool Storage::EnsureDataPath() {
    std::string error;
    if (CreateDirectories(DataPath(), &error)) return true;
    Log::Error("Storage: cannot create the data folder {}: {}", DataPath(), error);
    return false;
}

std::string Storage::ContentPath() { return ContentRoot(); }

bool Storage::IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    // Unsigned, because the bytes of non-ASCII UTF-8 letters are 0x80 and up; as negative chars
    // they would fall under 0x20 and be refused.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '*' || c == '?' || c == ':') return false;
    }
    return true;
}

bool Storage::IsSafeRelativePath(std::string_view path) {
    if (path.empty()) return false;
    size_t start = 0;
    // Runs once more when start equals the size, so a trailing slash leaves an empty last part:
    // "a/" passes "a", then fails on the empty part at 2. A leading or doubled slash fails the
    // same way.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (!IsPlainFileName(path.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Storage::ReadResource(std::string_view name) {
    if (!IsSafeRelativePath(name)) {
        Log::Error("Storage: resource name \"{}\" is not a relative path of plain file names", name);
        return std::nullopt;
    }
    const std::string base = ContentPath() + "/resources/" + std::string(name);
    for (const char* ext : {"", ".csv", ".txt", ".json"}) {
        const std::string path = base + ext;
        std::error_code ec;
        // The first match decides, even if reading it then fails; .csv comes before .txt.
        if (fs::is_regular_file(path, ec)) return ReadAllText(path);
    }
    return std::nullopt;
}

std::optional<std::string> Storage::ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it gives an empty string rather than
    // nothing.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

bool Storage::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Storage::DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Storage::CreateDirectories(const std::string& path, std::string* outError) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    // Checked again because another process may have made the folder in the meantime.
    if (ec && !fs::is_directory(path)) {
        if (outError) *outError = ec.message();
        return false;
    }
    return true;
}

}  // namespace Engine
