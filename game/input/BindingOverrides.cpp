/*
 * Keeps the live input sets and the stored preferences in step. Set overrides a binding in the
 * live sets that have the action and then stores the path; ApplyStored goes the other way and
 * reads stored paths into one set; RestoreDefaults undoes both. Key names a slot the same way for
 * all three, so a change to its format would cut existing choices off. A set outside the game's
 * controls takes part between Join and Leave.
 */
#include "game/input/BindingOverrides.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputComposite.h"
#include "engine/services/Prefs.h"
#include "game/input/Controls.h"
#include "game/input/InputProvider.h"

namespace {

// These are the names FindBinding and FindPart compare their kind with; a device that is none of
// the first three counts as a touchscreen.
std::string_view KindName(Engine::DeviceKind kind) {
    switch (kind) {
        case Engine::DeviceKind::Keyboard: return "Keyboard";
        case Engine::DeviceKind::Mouse: return "Mouse";
        case Engine::DeviceKind::Gamepad: return "Gamepad";
        default: return "Touchscreen";
    }
}

// The sets that joined the game's controls in one World.
struct JoinedSets {
    // Not owned, so a set has to Leave before it is destroyed, or later visits would use a
    // dangling pointer.
    std::vector<Engine::InputActionAsset*> assets;
};

// The order matters to FindAction, which keeps the first hit: the provider's set, then the
// Controls one if the world has it, then the joined sets in joining order.
template <class F>
void ForEachLiveSet(Engine::World& world, F&& visit) {
    visit(InputProvider::GameControls(world).GetAsset());
    if (Controls::HasGameControls(world)) visit(Controls::GameControls(world).GetAsset());
    for (Engine::InputActionAsset* asset : world.Local<JoinedSets>().assets) visit(*asset);
}

// Every plain binding and every composite part of `action`, as (binding, part) with part -1 for a
// plain one.
template <class F>
void ForEachSlot(const Engine::InputAction& action, F&& visit) {
    // A composite is visited by its parts alone: with three parts, binding 1 gives (1, 0), (1, 1)
    // and (1, 2), but not (1, -1).
    for (int i = 0; i < action.BindingCount(); ++i) {
        const Engine::InputBindingDescription& b = action.Binding(i);
        if (!b.IsComposite()) visit(i, -1);
        else
            for (int p = 0; p < static_cast<int>(b.parts.size()); ++p) visit(i, p);
    }
}

std::string DefaultPath(const Engine::InputAction& action, int binding, int part) {
    const Engine::InputBindingDescription& b = action.Binding(binding);
    return part < 0 ? b.path : b.parts[static_cast<size_t>(part)].path.ToString();
}

}  // namespace

std::string BindingOverrides::Key(const Engine::InputAction& action, int binding, int part) {
    // Player/Jump with binding 0 and part -1 gives "settings.binding.Player/Jump.0".
    std::string key =
        std::string(Prefix) + action.ActionMap().Name() + "/" + action.Name() + "." + std::to_string(binding);
    // A part past the end adds no suffix, which keeps the indexing below within the parts.
    if (part >= 0 && binding < action.BindingCount() && part < static_cast<int>(action.Binding(binding).parts.size()))
        key += "." + std::string(Engine::InputComposite::PartName(
                         action.Binding(binding).parts[static_cast<size_t>(part)].part));
    return key;
}

std::pair<int, int> BindingOverrides::FindPart(const Engine::InputAction& action, std::string_view kind,
                                               std::string_view part) {
    for (int i = 0; i < action.BindingCount(); ++i) {
        const Engine::InputBindingDescription& b = action.Binding(i);
        for (int p = 0; p < static_cast<int>(b.parts.size()); ++p)
            if (Engine::InputComposite::PartName(b.parts[static_cast<size_t>(p)].part) == part &&
                KindName(b.parts[static_cast<size_t>(p)].path.device) == kind)
                return {i, p};
    }
    return {-1, -1};
}

void BindingOverrides::Join(Engine::World& world, Engine::InputActionAsset& asset) {
    auto& joined = world.Local<JoinedSets>().assets;
    // A set that joins again is not listed twice but still gets the stored choices applied.
    if (std::find(joined.begin(), joined.end(), &asset) == joined.end()) joined.push_back(&asset);
    ApplyStored(asset);
}

void BindingOverrides::Leave(Engine::World& world, Engine::InputActionAsset& asset) {
    std::erase(world.Local<JoinedSets>().assets, &asset);
}

Engine::InputAction* BindingOverrides::FindAction(Engine::World& world, std::string_view action) {
    Engine::InputAction* found = nullptr;
    ForEachLiveSet(world, [&](Engine::InputActionAsset& asset) {
        if (!found) found = asset.FindAction(action);
    });
    return found;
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
        ForEachSlot(*action, [&](int binding, int part) {
            const std::string key = Key(*action, binding, part);
            if (!Engine::Prefs::HasKey(key)) return;
            const std::string path = Engine::Prefs::GetString(key);
            std::string error;
            // An empty value is refused before OverrideBinding is called, so error stays empty and
            // the message gives "empty" as the reason.
            if (path.empty() || !action->OverrideBinding(binding, part, path, &error)) {
                // Every set of the controls reads it; the player hears of it once.
                static std::string lastWarned;
                if (lastWarned == key + "=" + path) return;
                lastWarned = key + "=" + path;
                Engine::Log::Warning("Settings: \"{}\" holds \"{}\", not a control for it ({}); using the default {}",
                                     key, path, error.empty() ? "empty" : error, DefaultPath(*action, binding, part));
            }
        });
}

bool BindingOverrides::Set(Engine::World& world, std::string_view actionName, int binding, std::string_view path) {
    return Set(world, actionName, binding, -1, path);
}

bool BindingOverrides::Set(Engine::World& world, std::string_view actionName, int binding, int part,
                           std::string_view path) {
    bool ok = true;
    bool found = false;
    std::string key;
    ForEachLiveSet(world, [&](Engine::InputActionAsset& asset) {
        Engine::InputAction* action = asset.FindAction(actionName);
        // A set without the action is passed over, and after one refusal the remaining sets are
        // left alone.
        if (!action || !ok) return;
        found = true;
        std::string error;
        if (!action->OverrideBinding(binding, part, path, &error)) {
            Engine::Log::Error("Rebinding {} to {}: {}", actionName, path, error);
            ok = false;
            return;
        }
        key = Key(*action, binding, part);
    });
    if (!found) {
        Engine::Log::Error("Rebinding {} to {}: no such action", actionName, path);
        return false;
    }
    // Stored last, once each set that has the action has accepted the path, so a refused path does
    // not reach the preferences.
    if (ok) Engine::Prefs::SetString(key, path);
    return ok;
}

void BindingOverrides::RestoreDefaults(Engine::World& world) {
    ForEachLiveSet(world, [](Engine::InputActionAsset& asset) {
        for (Engine::InputAction* action : asset.Actions())
            ForEachSlot(*action, [&](int binding, int part) {
                // Both halves are needed: with the key left, the next ApplyStored would bring the
                // choice back; with the override left, the live set would go on using it.
                Engine::Prefs::DeleteKey(Key(*action, binding, part));
                action->OverrideBinding(binding, part, "", nullptr);
            });
    });
}
