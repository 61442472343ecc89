#pragma once
// Shared set-up of the fuzz targets: a quiet log (a fuzzer runs millions of inputs, and every
// rejected one logs why), and a broken invariant stops the run in every build type, so the
// fuzzer keeps the input that reached it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace Fuzz {

inline void QuietStart() {
    if (!std::getenv("SANDBOX_FUZZ_LOG")) Engine::Log::SetConsoleEnabled(false);
    Engine::SetAssertHandler([](const char* condition, std::string_view message, const char* file, int line) {
        std::fprintf(stderr, "%s:%d: assertion failed: %.*s (%s)\n", file, line, static_cast<int>(message.size()),
                     message.data(), condition);
        std::abort();
    });
}

// Targets that run game code point the data folder (preferences, analytics, crash reports)
// and the home folder at a throwaway folder, so a campaign never writes into the user's data.
inline void ThrowawayDataFolder() {
    struct Folder {
        std::string path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "sandbox-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data())) path = pattern;
            ::setenv("XDG_DATA_HOME", path.c_str(), 1);
            ::setenv("XDG_CACHE_HOME", path.c_str(), 1);
            ::setenv("HOME", path.c_str(), 1);
        }
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
}

// A property the target checks on top of the sanitizers; a failure is a finding like a crash.
inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace Fuzz
