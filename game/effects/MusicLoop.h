#pragma once
// The background playlist: its clips in order, endlessly; the index is the next one to play.
#include <memory>
#include <vector>

#include "engine/core/ReflectMacros.h"

namespace Engine {
class AudioClip;
}

namespace Effects {

struct MusicLoop {
    SANDBOX_REFLECT(MusicLoop);

public:
    // The clip to play now, and the index moved on (wrapping after the last). Null for an
    // empty list.
    std::shared_ptr<Engine::AudioClip> Next();
    int CurrentClipIndex() const { return _currentClipIndex; }

private:
    std::vector<std::shared_ptr<Engine::AudioClip>> _clips;
    int _currentClipIndex = 0;
};

}  // namespace Effects
