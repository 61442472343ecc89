#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(AudioListener) {}

void AudioListener::OnEnable() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->AddListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->RemoveListener(this);
}

}  // namespace Engine
