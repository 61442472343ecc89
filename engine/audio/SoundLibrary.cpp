#include "engine/audio/SoundLibrary.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/synth/MusicSynth.h"
#include "engine/audio/synth/SoundSynth.h"
#include "engine/core/DiskCache.h"

namespace Engine {
namespace {

using ClipFuture = std::shared_future<std::shared_ptr<AudioClip>>;

// A music track being rendered on a worker thread, once someone asked for it to be.
struct TrackSlot {
    std::mutex mutex;
    ClipFuture rendering;

    std::shared_ptr<AudioClip> IfReady() {
        std::lock_guard lock(mutex);
        if (!rendering.valid() || rendering.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return nullptr;
        return rendering.get();
    }
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, ClipFuture> clips;
    // Music: the silent stand-in handed out at once, and the slot its real track arrives in.
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> standIns;
    std::unordered_map<std::string, std::shared_ptr<TrackSlot>> tracks;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The recipes are code, so the cache's build key is all a sound's key needs besides its name.
uint64_t SoundKey(std::string_view name) {
    CacheHasher h;
    h.Add(std::string_view("synth-sound"));
    h.Add(name);
    return h.Value();
}

// The clip as the game keeps it (16-bit), so a cached sound needs no conversion either.
std::shared_ptr<AudioClip> ReadCached(const std::string& name) {
    const auto bytes = DiskCache::Read("sound-" + name, SoundKey(name));
    if (!bytes) return nullptr;
    CacheReader in(*bytes);
    int32_t channels = 0, rate = 0;
    uint64_t count = 0;
    if (!in.Get(channels) || !in.Get(rate) || !in.Get(count) || channels < 1 || channels > 2 || rate <= 0 ||
        count != (bytes->size() - 16) / sizeof(int16_t) || count % static_cast<uint64_t>(channels) != 0)
        return nullptr;
    std::vector<int16_t> pcm(static_cast<size_t>(count));
    if (!in.GetBytes(pcm.data(), pcm.size() * sizeof(int16_t)) || !in.AtEnd()) return nullptr;
    return AudioClip::FromPcm(name, std::move(pcm), channels, rate);
}

void WriteCached(const std::string& name, const AudioClip& clip) {
    CacheWriter out;
    out.Put(static_cast<int32_t>(clip.Channels()));
    out.Put(static_cast<int32_t>(clip.Frequency()));
    out.Put(static_cast<uint64_t>(clip.Pcm().size()));
    out.PutBytes(clip.Pcm().data(), clip.Pcm().size() * sizeof(int16_t));
    DiskCache::Write("sound-" + name, SoundKey(name), out.bytes);
}

std::shared_ptr<AudioClip> Make(std::string name) {
    const bool cache = DiskCache::Enabled();
    if (cache)
        if (std::shared_ptr<AudioClip> clip = ReadCached(name)) return clip;
    SynthesizedSound sound;
    SoundSynth::Generate(name, sound);
    std::shared_ptr<AudioClip> clip = AudioClip::FromSamples(name, sound.samples, sound.channels, sound.rate);
    if (cache && !clip->Pcm().empty()) WriteCached(name, *clip);
    return clip;
}

bool IsMusic(std::string_view name) {
    const auto names = SoundSynth::MusicNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::shared_ptr<TrackSlot>& SlotLocked(Cache& cache, std::string_view name) {
    auto& slot = cache.tracks[std::string(name)];
    if (!slot) slot = std::make_shared<TrackSlot>();
    return slot;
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
        if (IsMusic(name)) {
            const std::shared_ptr<TrackSlot> slot = SlotLocked(cache, name);
            std::lock_guard slotLock(slot->mutex);
            if (!slot->rendering.valid())
                slot->rendering = std::async(std::launch::async, Make, std::string(name)).share();
            continue;
        }
        if (!Has(name) || cache.clips.count(std::string(name))) continue;
        cache.clips[std::string(name)] = std::async(std::launch::async, Make, std::string(name)).share();
    }
}

std::shared_ptr<AudioClip> SoundLibrary::Get(std::string_view name) {
    if (!Has(name)) return nullptr;
    Cache& cache = TheCache();
    if (IsMusic(name)) {
        // Never waits for the render: the stand-in plays silence until the track is there, and
        // a run that never asked for the track to be made (headless) stays silent.
        std::lock_guard lock(cache.mutex);
        std::shared_ptr<AudioClip>& standIn = cache.standIns[std::string(name)];
        if (!standIn) {
            MusicTrack track;
            MusicSynth::Find(name, track);
            std::shared_ptr<TrackSlot> slot = SlotLocked(cache, name);
            standIn =
                AudioClip::StandIn(std::string(name), 2, SoundSynth::Rate,
                                   static_cast<int64_t>(MusicSynth::Frames(track)), [slot] { return slot->IfReady(); });
        }
        return standIn;
    }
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
