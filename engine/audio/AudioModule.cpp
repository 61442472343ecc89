/*
 * Registers the audio components, the group enum, the .wav loader and the AudioSystem subsystem in
 * one call, so that a registry given to it knows all of them.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Registry.h"

namespace Engine {

void RegisterAudioModule(Registry& r) {
    r.AddType<AudioListener>("AudioListener");
    // Before the type whose field names its values.
    r.AddEnum<AudioGroup>({{"Effects", 0}, {"Music", 1}});
    r.AddType<AudioSource>("AudioSource");
    r.AddLoader(".wav", AudioClipLoader::Load);
    r.AddSubsystem<AudioSystem>(300);
}

}  // namespace Engine
