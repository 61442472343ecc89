/*
 * Keeps the component in its world's AudioSystem list only while it is enabled; a world without
 * that subsystem is simply skipped.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace Engine {

SANDBOX_REGISTER(AudioListener) {}

void AudioListener::OnEnable() {
    if (AudioSystem* audio = GetWorld().Get<AudioSystem>()) audio->AddListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* audio = GetWorld().Get<AudioSystem>()) audio->RemoveListener(this);
}

}  // namespace Engine
