#include "game/input/InputProvider.h"

::GameControls& InputProvider::GameControls() {
    static ::GameControls* instance = [] {
        auto* g = new ::GameControls();  // lives for the process, like the action system itself
        g->Enable();
        return g;
    }();
    return *instance;
}
