#pragma once
// A panel that scales in from nothing when shown and out to nothing when hidden, its holder
// switched off once the hide has finished. A Show during the hide stops it, so the holder
// stays on. It keeps real time: the pause and catalogue windows open while the game is held.
//   {"type": "TweenShowHideScale", "_holderGO": {"ref": "."}, "_duration": 0.25}
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/tween/Ease.h"
#include "game/ui/IShowHide.h"

class TweenShowHideScale : public Engine::Behaviour, public IShowHide {
    SANDBOX_REFLECT(TweenShowHideScale);

public:
    void Show() override;
    void Hide() override;
    glm::vec3 DefaultScale() const { return _defaultScale; }

    void OnCreate() override;
    void OnEnable() override;

private:
    void ScaleIn();
    Engine::GameObject* Holder() const;

    glm::vec3 _defaultScale{1.0f};
    float _duration = 0.5f;
    Engine::Ease _showEase = Engine::Ease::OutQuad;
    Engine::Ease _hideEase = Engine::Ease::InQuad;
    Engine::Ref<Engine::GameObject> _holderGO;
    bool _defaultState = false;
};
