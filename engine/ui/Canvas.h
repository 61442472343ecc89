#pragma once
// Root of a UI hierarchy. A screen-space canvas covers the screen and scales its content from
// a reference resolution (so one layout fits a phone in landscape and a desktop window); a
// world-space canvas is a rectangle in the scene, hit-tested through its event camera.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/UIDrawList.h"

namespace Engine {

class Camera;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
    SANDBOX_REFLECT(Canvas);

public:
    ~Canvas() override;

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // The camera world-space canvases are seen through (events and drawing); null: main camera.
    Ref<Camera> worldCamera;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;  // 0 = match width, 1 = match height
    float constantScaleFactor = 1.0f;

    bool IsRootCanvas() const;
    bool IsWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
    // The scale applied to the reference layout for the current screen.
    float ScaleFactor() const { return _scaleFactor; }
    Camera* EventCamera() const;
    RectTransform* GetRectTransform() const;
    const UIDrawList& DrawList() const { return _drawList; }
    UIDrawList& DrawList() { return _drawList; }

    // Lays out the whole hierarchy for the current screen size (done every frame by the UI).
    void UpdateLayout();
    // The scale factor for a screen of `screenSize` pixels.
    float ComputeScaleFactor(const glm::vec2& screenSize) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    float _scaleFactor = 1.0f;
    UIDrawList _drawList;
    int _systemIndex = -1;
};

}  // namespace Engine
