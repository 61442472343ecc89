/*
 * Runs through the list once at creation; an entry that cannot be set up is logged with its index
 * and skipped, so the later ones still get their Init().
 */
#include "game/foundation/InitableCaller.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/foundation/IInitable.h"

SANDBOX_DESCRIBE(InitableCaller) { t.Field("_initables", &InitableCaller::_initables); }

void InitableCaller::OnCreate() {
    for (size_t i = 0; i < _initables.size(); ++i) {
        Engine::GameObject* go = _initables[i].Get();
        // An empty reference ends in the same error as a missing component.
        IInitable* initable = go ? go->GetComponent<IInitable>() : nullptr;
        if (!initable) {
            Engine::Log::Error("InitableCaller on {}: entry {} of _initables has no IInitable component", Name(), i);
            continue;
        }
        initable->Init();
    }
}
