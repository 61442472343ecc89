#include "game/input/Controls.h"

namespace {
::GameControls*& Instance() {
    static ::GameControls* instance = nullptr;
    return instance;
}
}  // namespace

void Controls::EnsureGameControls() {
    if (!Instance()) Instance() = new ::GameControls();  // process lifetime
}

::GameControls& Controls::GameControls() {
    EnsureGameControls();
    return *Instance();
}

bool Controls::HasGameControls() { return Instance() != nullptr; }

void Controls::OnEnable() { GameControls().Enable(); }
