/*
 * Hands the main camera to the canvas once, at start; a later change of main camera is not
 * followed.
 */
#include "game/camera/SetMainCameraForCanvas.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

using namespace Engine;

SANDBOX_DESCRIBE(SetMainCameraForCanvas) { t.Field("_canvas", &SetMainCameraForCanvas::_canvas); }

void SetMainCameraForCanvas::OnStart() {
    if (Canvas* canvas = _canvas.Get()) canvas->worldCamera = Camera::Main(GetWorld());
}
