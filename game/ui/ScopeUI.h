#pragma once
// The scope overlay: it holds an out-of-scope and an in-scope picture and hears every aim
// change. No weapon of the game has a scope yet, so the overlay keeps its picture as it is.
//   {"type": "ScopeUI", "_noScopeSprite": "roundrect", "_inScopeSprite": "roundrect"}
#include <memory>

#include "engine/core/Core.h"

namespace Engine {
class Image;
class Sprite;
}  // namespace Engine

class ScopeUI : public Engine::Behaviour {
    SANDBOX_REFLECT(ScopeUI);

public:
    int AimChangesHeard() const { return _heard; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AimToggled(bool aiming);

    std::shared_ptr<Engine::Sprite> _noScopeSprite;
    std::shared_ptr<Engine::Sprite> _inScopeSprite;
    Engine::Ref<Engine::Image> _image;
    int _heard = 0;
};
