#pragma once
// Base of every template the catalogue places. A preview copy is told to become see-through
// and harmless; the base has nothing to switch off.
#include <memory>

#include "engine/core/Core.h"

namespace Engine {
class Material;
}

namespace BuildingSystem {

class BuildableObject : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildableObject);

public:
    virtual void SetToPreview([[maybe_unused]] const std::shared_ptr<Engine::Material>& material) {}
};

}  // namespace BuildingSystem
