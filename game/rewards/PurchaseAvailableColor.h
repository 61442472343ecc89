/*
 * Holds two colours and the image that SetAvailable switches between them.
 */
#pragma once
// Colours an image by whether a purchase is available.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class Image;
}

class PurchaseAvailableColor : public Engine::Behaviour {
    SANDBOX_REFLECT(PurchaseAvailableColor);

public:
    // Virtual, so a derived class can respond to the flag in its own way.
    virtual void SetAvailable(bool flag);

private:
    // Both colours start white, so the flag makes no visible difference until one is set.
    Engine::Color _defaultColor = Engine::Color::White();
    Engine::Color _activeColor = Engine::Color::White();
    Engine::Ref<Engine::Image> _image;
};
