#include "game/input/BindingOverrides.h"

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/services/Prefs.h"
#include "game/input/Controls.h"
#include "game/input/InputProvider.h"

namespace {

std::string_view KindName(Engine::DeviceKind kind) {
    switch (kind) {
        case Engine::DeviceKind::Keyboard: return "Keyboard";
        case Engine::DeviceKind::Mouse: return "Mouse";
        case Engine::DeviceKind::Gamepad: return "Gamepad";
        default: return "Touchscreen";
    }
}

template <class F>
void ForEachLiveSet(Engine::World& world, F&& visit) {
    visit(InputProvider::GameControls(world).GetAsset());
    if (Controls::HasGameControls(world)) visit(Controls::GameControls(world).GetAsset());
}

}  // namespace

std::string BindingOverrides::Key(const Engine::InputAction& action, int binding) {
    return std::string(Prefix) + action.ActionMap().Name() + "/" + action.Name() + "." + std::to_string(binding);
}

int BindingOverrides::FindBinding(const Engine::InputAction& action, std::string_view kind) {
    for (int i = 0; i < action.BindingCount(); ++i) {
        const Engine::InputBindingDescription& b = action.Binding(i);
        if (!b.IsComposite() && KindName(b.control.device) == kind) return i;
    }
    return -1;
}

void BindingOverrides::ApplyStored(Engine::InputActionAsset& asset) {
    for (Engine::InputAction* action : asset.Actions())
        for (int i = 0; i < action->BindingCount(); ++i) {
            if (action->Binding(i).IsComposite()) continue;
            const std::string key = Key(*action, i);
            if (!Engine::Prefs::HasKey(key)) continue;
            const std::string path = Engine::Prefs::GetString(key);
            std::string error;
            if (path.empty() || !action->OverrideBinding(i, path, &error)) {
                // Every set of the controls reads it; the player hears of it once.
                static std::string lastWarned;
                if (lastWarned == key + "=" + path) continue;
                lastWarned = key + "=" + path;
                Engine::Log::Warning("Settings: \"{}\" holds \"{}\", not a control for it ({}); using the default {}",
                                     key, path, error.empty() ? "empty" : error, action->Binding(i).path);
            }
        }
}

bool BindingOverrides::Set(Engine::World& world, std::string_view actionName, int binding, std::string_view path) {
    bool ok = true;
    std::string key;
    ForEachLiveSet(world, [&](Engine::InputActionAsset& asset) {
        Engine::InputAction* action = asset.FindAction(actionName);
        std::string error;
        if (!action) error = "no such action";
        else if (!action->OverrideBinding(binding, path, &error)) action = nullptr;
        if (!action) {
            if (ok) Engine::Log::Error("Rebinding {} to {}: {}", actionName, path, error);
            ok = false;
            return;
        }
        key = Key(*action, binding);
    });
    if (ok) Engine::Prefs::SetString(key, path);
    return ok;
}

void BindingOverrides::RestoreDefaults(Engine::World& world) {
    ForEachLiveSet(world, [](Engine::InputActionAsset& asset) {
        for (Engine::InputAction* action : asset.Actions())
            for (int i = 0; i < action->BindingCount(); ++i) {
                if (action->Binding(i).IsComposite()) continue;
                Engine::Prefs::DeleteKey(Key(*action, i));
                action->OverrideBinding(i, "");
            }
    });
}
