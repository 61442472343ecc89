#include "game/effects/MusicLoop.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"

namespace Effects {

SANDBOX_DESCRIBE(MusicLoop) {
    t.Field("_clips", &MusicLoop::_clips).Field("_currentClipIndex", &MusicLoop::_currentClipIndex);
}

std::shared_ptr<Engine::AudioClip> MusicLoop::Next() {
    if (_clips.empty()) return nullptr;
    const int count = static_cast<int>(_clips.size());
    // A stored index out of range (content, or a list that shrank) starts the list again.
    if (_currentClipIndex < 0 || _currentClipIndex >= count) _currentClipIndex = 0;
    std::shared_ptr<Engine::AudioClip> clip = _clips[static_cast<size_t>(_currentClipIndex)];
    _currentClipIndex = (_currentClipIndex + 1) % count;
    return clip;
}

}  // namespace Effects
