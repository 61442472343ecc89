#pragma once
// A disk cache of the test's own in a fresh temporary folder, switched off and removed again at
// the end, so no test reads what another one wrote.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/core/DiskCache.h"

namespace Testing {

class TempCacheFolder {
public:
    TempCacheFolder() {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                ("sandbox-cache-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        Engine::DiskCache::SetFolder(_path.string());
    }
    ~TempCacheFolder() {
        Engine::DiskCache::SetFolder({});
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempCacheFolder(const TempCacheFolder&) = delete;
    TempCacheFolder& operator=(const TempCacheFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    int Files() const {
        int n = 0;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(_path, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            ++n;
        return n;
    }

private:
    std::filesystem::path _path;
};

}  // namespace Testing
