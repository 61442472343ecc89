#pragma once
// Where the game keeps its files: the persistent data folder (preferences, cached sheet tabs,
// analytics, crash reports) and the built-in text resources shipped under content/resources/.
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Storage {
public:
    // The persistent data folder: the setting when one was given, else
    // $XDG_DATA_HOME/ragdoll-sandbox, else ~/.local/share/ragdoll-sandbox.
    static std::string DataPath();
    // Overrides the data folder (the --data-dir option, tests). Empty restores the default.
    static void SetDataPath(std::string path);
    // Creates the data folder when needed; false (and an error in the log) when it cannot.
    static bool EnsureDataPath();

    // The content root (the core's ContentRoot(): SANDBOX_CONTENT, else the source tree's).
    static std::string ContentPath();

    // A built-in text resource by name ("Purchases/purchases"), with or without its extension
    // (.csv, .txt, .json are tried). Names are relative paths below content/resources/; a name
    // that climbs out of it or is absolute is refused with an error. Nothing when absent.
    static std::optional<std::string> ReadResource(std::string_view name);

    // A single file name: not empty, no path separators, not "." or "..", no wildcard or
    // control characters. Names that come from settings or data are checked with this before
    // they become part of a path.
    static bool IsPlainFileName(std::string_view name);
    // A relative path of plain file names joined by '/'.
    static bool IsSafeRelativePath(std::string_view path);

    // Whole-file read; nothing when the file is missing or unreadable.
    static std::optional<std::string> ReadAllText(const std::string& path);
    static bool FileExists(const std::string& path);
    static bool DirectoryExists(const std::string& path);
    // Creates the folder and its parents; false with `outError` set when it cannot.
    static bool CreateDirectories(const std::string& path, std::string* outError = nullptr);
};

}  // namespace Engine
