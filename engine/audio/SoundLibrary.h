#pragma once
// The built-in synthesised sounds by name ("gunshot", "music_groove", ...). A sound is made on
// its first request and shared afterwards, for the whole process: generation is deterministic,
// so every World would make the same samples anyway.
#include <memory>
#include <span>
#include <string_view>

namespace Engine {

class AudioClip;

class SoundLibrary {
public:
    // Null for a name that is not built in. A music track comes back at once as a silent
    // stand-in (AudioClip::StandIn) that the mixer replaces by the track when it is rendered;
    // it is rendered only after a Prefetch asked for it.
    static std::shared_ptr<AudioClip> Get(std::string_view name);
    static bool Has(std::string_view name);
    // Starts making these sounds on worker threads; a later Get() waits only for an effect that
    // is not done yet, never for music. The music takes a good part of a second to render, so a
    // windowed audio system asks for it when the World starts; headless runs never do.
    static void Prefetch(std::span<const std::string_view> names);
    // The built-in name for a content path: "sounds/gunshot.wav" -> "gunshot" (empty if none).
    static std::string_view BuiltInName(std::string_view contentPath);
};

}  // namespace Engine
