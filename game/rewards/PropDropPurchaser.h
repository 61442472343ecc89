#pragma once
// A gift paid by a rewarded ad: a shower of props (balls, by default) dropped into view ahead
// of the camera, and a line on the HUD saying what arrived. Once too many gifts lie about the
// oldest go, so rewards taken again and again never fill the level with bodies.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/physics/LayerMask.h"
#include "game/rewards/IPurchaserBase.h"

namespace Engine {
class GameObject;
class Material;
}  // namespace Engine

class HudToast;

class PropDropPurchaser : public Engine::Behaviour, public IPurchaserBase {
    SANDBOX_REFLECT(PropDropPurchaser);

public:
    std::string PurchaseNameId() const override { return _nameId; }
    void Purchase(bool isReward) override;

    // Gifts still in the level.
    int DroppedCount();

private:
    glm::vec3 DropCentre() const;

    std::string _nameId;
    Engine::Ref<Engine::GameObject> _prefab;
    // Given round the copies in turn; empty keeps the template's look.
    std::vector<std::shared_ptr<Engine::Material>> _materials;
    int _count = 12;
    float _distance = 9.0f;  // ahead of the camera, along the ground
    float _height = 6.0f;    // above the ground there
    float _spread = 2.0f;    // radius of the shower
    int _maxDropped = 36;
    Engine::LayerMask _groundLayers = Engine::DefaultRaycastLayers;
    Engine::Ref<HudToast> _toast;
    std::string _toastKey;  // "{0}" is the thing's name
    std::vector<Engine::Ref<Engine::GameObject>> _dropped;
};
