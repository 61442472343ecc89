#pragma once
// The uses left of the weapon in a quick-bar slot, for weapons the inventory counts (mines,
// grenades); hidden for the rest and for an empty slot. Kept up to date every frame, since
// counts change while the bar is on screen (a throw, a reward).
//   {"type": "QuickSlotCount", "_item": {"ref": "Weapons/Corner/QuickBar/Slot2"},
//    "_text": {"ref": "Weapons/Corner/QuickBar/Slot2/Count"}}
#include "engine/core/Core.h"

namespace Engine {
class Text;
}  // namespace Engine
class FastSelectorItem;

class QuickSlotCount : public Engine::Behaviour {
    SANDBOX_REFLECT(QuickSlotCount);

public:
    // The count shown, or -1 while hidden.
    int Shown() const { return _shown; }

    void OnCreate() override;
    void OnUpdate() override;

private:
    void Show(int count);

    Engine::Ref<FastSelectorItem> _item;
    Engine::Ref<Engine::Text> _text;
    int _shown = -2;
};
