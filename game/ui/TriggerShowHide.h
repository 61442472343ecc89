#pragma once
// A volume that brings things up while the player passes through it: each shape of the
// character entering shows every target, each one leaving hides them. Targets are components
// that show and hide (TweenShowHideScale, FeedbackShowHide).
//   {"type": "TriggerShowHide", "Targets": [{"ref": "Sign", "component": "TweenShowHideScale"}]}
#include <vector>

#include "engine/core/Core.h"

class TriggerShowHide : public Engine::Behaviour {
    SANDBOX_REFLECT(TriggerShowHide);

public:
    std::vector<Engine::Ref<Engine::Component>> targets;

    void OnStart() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};
