#include "engine/audio/SoundLibrary.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/synth/SoundSynth.h"

namespace Engine {
namespace {

using ClipFuture = std::shared_future<std::shared_ptr<AudioClip>>;

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, ClipFuture> clips;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::shared_ptr<AudioClip> Make(std::string name) {
    SynthesizedSound sound;
    SoundSynth::Generate(name, sound);
    return AudioClip::FromSamples(std::move(name), sound.samples, sound.channels, sound.rate);
}

}  // namespace

bool SoundLibrary::Has(std::string_view name) {
    const auto names = SoundSynth::Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void SoundLibrary::Prefetch(std::span<const std::string_view> names) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    for (std::string_view name : names) {
        if (!Has(name) || cache.clips.count(std::string(name))) continue;
        cache.clips[std::string(name)] = std::async(std::launch::async, Make, std::string(name)).share();
    }
}

std::shared_ptr<AudioClip> SoundLibrary::Get(std::string_view name) {
    if (!Has(name)) return nullptr;
    Cache& cache = TheCache();
    ClipFuture future;
    std::promise<std::shared_ptr<AudioClip>> promise;
    bool makeHere = false;
    {
        std::lock_guard lock(cache.mutex);
        auto it = cache.clips.find(std::string(name));
        if (it != cache.clips.end()) {
            future = it->second;
        } else {
            future = promise.get_future().share();
            cache.clips.emplace(std::string(name), future);
            makeHere = true;
        }
    }
    // Made outside the lock, so a slow track never holds up a quick effect.
    if (makeHere) promise.set_value(Make(std::string(name)));
    return future.get();
}

std::string_view SoundLibrary::BuiltInName(std::string_view contentPath) {
    constexpr std::string_view Folder = "sounds/";
    constexpr std::string_view Extension = ".wav";
    if (!contentPath.starts_with(Folder) || !contentPath.ends_with(Extension)) return {};
    const std::string_view stem =
        contentPath.substr(Folder.size(), contentPath.size() - Folder.size() - Extension.size());
    return Has(stem) ? stem : std::string_view{};
}

}  // namespace Engine
