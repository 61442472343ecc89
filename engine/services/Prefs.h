#pragma once
// The game's preferences, process-wide. The store opens on first use at
// Storage::DataPath() + "/prefs.db" unless Open() chose another file.
#include <string>
#include <string_view>

namespace Engine {

class PrefsStore;

class Prefs {
public:
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static bool HasKey(std::string_view key);
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // Switches to the store at `path` (tests, a changed data folder).
    static void Open(const std::string& path);
    // Closes the store; the next call opens the default one again.
    static void Close();
    static PrefsStore& Store();
};

}  // namespace Engine
