#pragma once
// The prop-creation sound, played over its channel without stopping what it plays.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Effects {

struct SProps {
    SANDBOX_REFLECT(SProps);

public:
    void PlayCreateProp() const;

private:
    Engine::Ref<Engine::AudioSource> _source;
    std::shared_ptr<Engine::AudioClip> _createProp;
};

}  // namespace Effects
