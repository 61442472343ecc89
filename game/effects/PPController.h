#pragma once
// Gameplay's hold on the screen post-processing: bloom on or off, and its soft threshold set
// and eased back to the level's own value. One per level; a second removes itself.
#include <memory>

#include "engine/core/Core.h"

namespace Engine {
class PostProcessSettings;
}

namespace Effects {

class PPController : public Engine::Behaviour {
    SANDBOX_REFLECT(PPController);

public:
    static PPController* Instance(Engine::World& world);
    // The settings the screen is drawn with (the level's, once a controller has started).
    static std::shared_ptr<Engine::PostProcessSettings> Settings(Engine::World& world);
    static void SetBloomSoftThreshold(Engine::World& world, float softThreshold);
    // Eases the soft threshold from where it is back to the level's authored value over `time`
    // seconds of game time.
    static void ResetBloomSoftThreshold(Engine::World& world, float time);
    void SetBloomEnabled(bool flag);
    float AuthoredSoftThreshold() const { return _authoredSoftThreshold; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Engine::PostProcessSettings> _postProcessorSettings;
    float _authoredSoftThreshold = 0.5f;
    bool _isInstance = false;
};

}  // namespace Effects
