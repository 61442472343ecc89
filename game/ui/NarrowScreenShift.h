#pragma once
// The HUD's top-centre pieces (the boss bar, the reward and bot count row) sit between the
// corner stacks on a wide screen; on a phone held upright the corners meet over them. There
// they move down by `_drop` canvas units, under the corners, and back up when the screen turns.
//   {"type": "NarrowScreenShift", "_elements": [{"ref": "LootStatus"}, ...], "_drop": 520}
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class RectTransform;
}  // namespace Engine

class NarrowScreenShift : public Engine::Behaviour {
    SANDBOX_REFLECT(NarrowScreenShift);

public:
    bool Shifted() const { return _shifted; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void Apply(bool narrow);

    std::vector<Engine::Ref<Engine::RectTransform>> _elements;
    float _drop = 520.0f;
    std::vector<glm::vec2> _wide;  // each element's own place
    bool _shifted = false;
};
