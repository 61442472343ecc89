/*
 * Gives the image _activeColor when the flag is true and _defaultColor when it is false. The
 * colour changes only on a call, and without an image the call does nothing.
 */
#include "game/rewards/PurchaseAvailableColor.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

SANDBOX_DESCRIBE(PurchaseAvailableColor) {
    t.Field("_defaultColor", &PurchaseAvailableColor::_defaultColor)
        .Field("_activeColor", &PurchaseAvailableColor::_activeColor)
        .Field("_image", &PurchaseAvailableColor::_image)
        .Method("SetAvailable", &PurchaseAvailableColor::SetAvailable);
}

void PurchaseAvailableColor::SetAvailable(bool flag) {
    if (Engine::Image* image = _image.Get()) image->color = flag ? _activeColor : _defaultColor;
}
