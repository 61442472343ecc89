#pragma once
// Taps on the world: a finger that goes down and up within 0.2 s is a tap, unless it landed on
// an on-screen button or another UI button (that tap was the button's). A tap on the world casts
// a ray from the camera through the finger; what it hits is announced on OnWorldTap. After a
// tap the next three frames are ignored, so a double-reported lift is one tap.
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "game/input/Controls.h"

class RaycastPanel : public Controls {
    SANDBOX_REFLECT(RaycastPanel);

public:
    static constexpr double MaxTapSeconds = 0.2;

    Engine::Event<const Engine::RaycastHit&> OnWorldTap;
    int touchFramesInterval = 4;

    // The tap test at a screen position (pixels, origin bottom-left). True when it reached the
    // world (the ray was cast), false when a button took it or nothing could be cast.
    bool OnClick(glm::vec2 position);

    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Ref<Engine::Camera> _camera;
    float _raycastDistance = 50.0f;
    Engine::LayerMask _layerMask = Engine::LayerMask::Everything();
    std::vector<Engine::RaycastResult> _raycastResults;
    Engine::PointerEventData _clickData;
};
