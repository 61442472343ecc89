/*
 * Decides after each frame whether the window holds the mouse, and blanks relative motion that
 * arrives while the cursor asks for a lock not yet granted. Filter works from the answer the last
 * AfterFrame left in _locked.
 */
#include "app/MouseCapture.h"

#include <SDL.h>

#include "engine/core/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UISystem.h"

namespace Sandbox {

void MouseCapture::Filter(SDL_Event& e) const {
    if (e.type == SDL_MOUSEMOTION && !_locked && Engine::Cursor::LockState() == Engine::CursorLockMode::Locked) {
        e.motion.xrel = 0;
        e.motion.yrel = 0;
    }
}

bool MouseCapture::AfterFrame() {
    if (_input) {
        if (_input->GetKeyboard().WasPressedThisFrame(Engine::Key::Escape)) _released = true;
        // The UI has seen this frame's press by now, so it can tell where it landed.
        else if (!_locked && _input->GetMouse().WasPressedThisFrame(Engine::MouseButton::Left) &&
                 !(_ui && _ui->IsPointerOverUI(Engine::UISystem::MousePointerId)))
            _released = false;
    }
    // HeldFree frees the mouse just while it lasts; _released stays set until a click or TakeBack
    // clears it.
    _locked =
        Engine::Cursor::LockState() == Engine::CursorLockMode::Locked && !_released && !Engine::Cursor::HeldFree();
    if (_ui) _ui->mouseIsPointer = !_locked;
    return _locked;
}

}  // namespace Sandbox
