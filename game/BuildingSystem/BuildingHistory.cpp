/*
 * Records placements and deletions as steps that can be undone and redone, and saves or loads the
 * placed things as a scene. Events from BuildingCreator and DeletableBuilding arrive in Built and
 * Deleting, which pass steps to Push; Undo and Redo move a step between the two stacks and carry
 * it out through Bring and Remove. The _built list holds what is currently placed and is what
 * saving and clearing work on. While the history changes the level itself, _applying can be set to
 * keep those changes from being recorded as new steps.
 */
#include "game/BuildingSystem/BuildingHistory.h"

#include <algorithm>

#include "engine/core/AssetRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/Localization.h"
#include "engine/services/Storage.h"
#include "game/Bots/BotBehaviour.h"
#include "game/BuildingSystem/BuildableObject.h"
#include "game/BuildingSystem/BuildingBotsLimit.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/BuildingSystem/BuildingSceneFile.h"
#include "game/BuildingSystem/DeletableBuilding.h"
#include "game/ui/HudToast.h"

using namespace Engine;

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildingHistory) {
    t.Field("_toast", &BuildingHistory::_toast)
        .Method("Undo", &BuildingHistory::UndoPressed)
        .Method("Redo", &BuildingHistory::RedoPressed)
        .Method("ClearAll", &BuildingHistory::ClearPressed)
        .Method("QuickSave", &BuildingHistory::QuickSave)
        .Method("QuickLoad", &BuildingHistory::QuickLoad);
}

void BuildingHistory::OnEnable() {
    BuildingCreator::OnBuild(GetWorld()).Add(this, &BuildingHistory::Built);
    DeletableBuilding::OnDeleting(GetWorld()).Add(this, &BuildingHistory::Deleting);
}

void BuildingHistory::OnDisable() {
    BuildingCreator::OnBuild(GetWorld()).Remove(this, &BuildingHistory::Built);
    DeletableBuilding::OnDeleting(GetWorld()).Remove(this, &BuildingHistory::Deleting);
}

void BuildingHistory::OnUpdate() {
    const InputSystem* input = GetWorld().Get<InputSystem>();
    if (!input) return;
    const Keyboard& k = input->GetKeyboard();
    const bool ctrl = k.IsPressed(Key::LeftCtrl) || k.IsPressed(Key::RightCtrl);
    const bool shift = k.IsPressed(Key::LeftShift) || k.IsPressed(Key::RightShift);
    // Ctrl+Shift+Z redoes, just as Ctrl+Y does.
    if (ctrl && k.WasPressedThisFrame(Key::Z)) shift ? Redo() : Undo();
    if (ctrl && k.WasPressedThisFrame(Key::Y)) Redo();
    if (k.WasPressedThisFrame(Key::F5)) QuickSave();
    if (k.WasPressedThisFrame(Key::F9)) QuickLoad();
}

// Takes the pose while the object still exists. For one already gone, the item keeps the pose it
// stored last.
void BuildingHistory::Remember(Item& item) {
    if (const GameObject* live = item.live.Get()) {
        item.position = live->GetTransform()->Position();
        item.rotation = live->GetTransform()->Rotation();
    }
}

void BuildingHistory::Built(GameObject* object) {
    if (_applying || !object) return;
    Item item;
    item.templatePath = object->SourceTemplatePath();
    // The template is looked up now because Bring needs it later. An object without a template
    // path is still tracked, but it cannot be brought back and SaveScene leaves it out.
    if (!item.templatePath.empty())
        item.prototype = Ref<GameObject>(GetWorld().Assets().LoadTemplate(item.templatePath));
    item.live = Ref<GameObject>(object);
    Remember(item);
    _built.push_back(item);
    Push(Step{true, {item}});
}

void BuildingHistory::Deleting(GameObject* object) {
    if (_applying || !object) return;
    // A thing of several deletable shapes is deleted once per shape in one go.
    if (!_undo.empty() && !_undo.back().placed)
        for (const Item& i : _undo.back().items)
            if (i.live.Get() == object) return;
    Item item;
    // A tracked object already has its template in _built, so its item is reused.
    const auto it = std::find_if(_built.begin(), _built.end(), [&](const Item& i) { return i.live.Get() == object; });
    if (it != _built.end()) item = *it;
    else {
        // A deletable thing of the level itself (or a loaded save's): it can come back if its
        // template is known.
        item.templatePath = object->SourceTemplatePath();
        if (item.templatePath.empty()) return;
        item.prototype = Ref<GameObject>(GetWorld().Assets().LoadTemplate(item.templatePath));
        item.live = Ref<GameObject>(object);
    }
    // The thing may have moved since it was placed, so the pose is taken again just before it
    // goes.
    Remember(item);
    Forget(object);
    Push(Step{false, {item}});
}

void BuildingHistory::Forget(const GameObject* object) {
    // Also clears out entries whose object has vanished by some other way.
    std::erase_if(_built, [&](const Item& i) { return !i.live || i.live.Get() == object; });
}

// For new actions only: a new step makes the redo steps obsolete. Undo and Redo push onto the
// stacks directly, otherwise a redo would wipe the steps still waiting. Past MaxSteps the oldest
// step is lost.
void BuildingHistory::Push(Step step) {
    _undo.push_back(std::move(step));
    if (static_cast<int>(_undo.size()) > MaxSteps) _undo.erase(_undo.begin());
    _redo.clear();
}

// Things that are not bots have room, and so does every bot when the level has no limit component.
bool BuildingHistory::BotRoomLeft(const GameObject& prototype) {
    if (!prototype.GetComponent<Bots::BotBehaviour>()) return true;
    const BuildingBotsLimit* limit = GetWorld().FindObjectOfType<BuildingBotsLimit>();
    if (!limit) return true;
    // The limit's own count follows the bots' start and disable, a frame late: count the bots
    // that are there now, copies made this frame in and bots going at its end out.
    int alive = 0;
    for (const Bots::BotBehaviour* bot : GetWorld().FindObjectsOfType<Bots::BotBehaviour>())
        if (!bot->IsPreview() && !bot->GetGameObject()->IsDestroyRequested()) ++alive;
    // With a maximum of 10 and 10 bots found, one of them already marked for destruction, 9 count
    // and there is room for one more.
    return alive < limit->MaxBotsCount();
}

// Recreates an item at its stored pose and points item.live at the new object, so the step that
// owns the item can remove it again. Returns false without a template, without room for a bot, or
// when Instantiate yields nothing.
bool BuildingHistory::Bring(Item& item) {
    const GameObject* proto = item.prototype.Get();
    if (!proto) return false;
    if (!BotRoomLeft(*proto)) {
        // Counted rather than reported here, so that a step with several bots ends in one message.
        ++_botsHeldBack;
        return false;
    }
    _applying = true;
    item.live = Ref<GameObject>(Engine::Instantiate(*proto, item.position, item.rotation));
    _applying = false;
    if (item.live) _built.push_back(item);
    return item.live.Get() != nullptr;
}

void BuildingHistory::Remove(Item& item) {
    if (GameObject* live = item.live.Get()) {
        // Pose first, then the list, then the object: Remember reads the live transform, and
        // Forget compares against the live pointer.
        Remember(item);
        Forget(live);
        Engine::Destroy(live);
    }
    item.live = nullptr;
}

// Returns false only when there is no step to undo; a step whose bots were held back still counts
// as undone and moves to the redo stack.
bool BuildingHistory::Undo() {
    if (_undo.empty()) return false;
    Step step = std::move(_undo.back());
    _undo.pop_back();
    // Backwards, so the items are reverted in the opposite order to the one Redo uses.
    for (auto it = step.items.rbegin(); it != step.items.rend(); ++it) {
        if (step.placed) Remove(*it);
        else Bring(*it);
    }
    TellHeldBack();
    _redo.push_back(std::move(step));
    return true;
}

bool BuildingHistory::Redo() {
    if (_redo.empty()) return false;
    // The step is moved out, changed in place and then stored on the other stack, so the live
    // references set by Bring travel with it.
    Step step = std::move(_redo.back());
    _redo.pop_back();
    for (Item& item : step.items) {
        if (step.placed) Bring(item);
        else Remove(item);
    }
    TellHeldBack();
    _undo.push_back(std::move(step));
    return true;
}

std::vector<GameObject*> BuildingHistory::Built() const {
    std::vector<GameObject*> out;
    for (const Item& item : _built)
        if (GameObject* live = item.live.Get()) out.push_back(live);
    return out;
}

// Clears everything placed as one deletion step, so a single undo brings it all back: 12 things
// make one step and a return of 12. With nothing placed no step is pushed, and the redo stack
// survives.
int BuildingHistory::ClearAll() {
    Step step{false, {}};
    for (Item& item : _built)
        if (item.live) step.items.push_back(item);
    // Works on the copies in the step because Remove erases from _built through Forget, which
    // would upset a loop over _built itself.
    for (Item& item : step.items) Remove(item);
    _built.clear();
    const int count = static_cast<int>(step.items.size());
    if (count > 0) Push(std::move(step));
    return count;
}

bool BuildingHistory::SaveScene(const std::string& name, std::string* outError) {
    auto fail = [&](std::string message) {
        if (outError) *outError = std::move(message);
        return false;
    };
    // Checked before anything else because the name becomes part of the file path.
    if (!BuildingSceneFile::IsValidName(name))
        return fail("'" + name + "' is no save name (letters, digits, '-', '_' and spaces, at most 40)");
    std::vector<BuildingSceneFile::Entry> entries;
    for (Item& item : _built) {
        if (!item.live || item.templatePath.empty()) continue;
        // Saves things where they stand now, not where they were placed.
        Remember(item);
        entries.push_back({item.templatePath, item.position, item.rotation});
    }
    std::string error;
    // The folder may not exist before the first save, and the write below needs it.
    if (!Storage::CreateDirectories(Storage::DataPath() + "/scenes", &error)) return fail(error);
    if (!AtomicFile::Write(BuildingSceneFile::PathOf(name), BuildingSceneFile::Write(entries), &error))
        return fail(error);
    Log::Info("Building: saved {} things as '{}'", entries.size(), name);
    return true;
}

BuildingHistory::LoadReport BuildingHistory::LoadScene(const std::string& name) {
    LoadReport report;
    if (!BuildingSceneFile::IsValidName(name)) {
        report.error = "'" + name + "' is no save name";
        return report;
    }
    const std::string path = BuildingSceneFile::PathOf(name);
    const std::optional<std::string> text = Storage::ReadAllText(path);
    if (!text) {
        report.error = "there is no save '" + name + "'";
        return report;
    }
    return LoadSceneText(*text, path);
}

BuildingHistory::LoadReport BuildingHistory::LoadSceneText(std::string_view text, std::string_view label) {
    LoadReport report;
    // Parsed before anything is destroyed, so an unreadable save leaves the scene and its history
    // as they were.
    BuildingSceneFile::ReadResult read = BuildingSceneFile::Read(text);
    if (!read.ok) {
        report.error = std::string(label) + ": " + read.error;
        Log::Warning("Building: the save {} cannot be read: {}", label, read.error);
        return report;
    }
    // The save replaces the scene; the old history would undo into a scene that no longer is.
    _applying = true;
    // These objects may linger until the frame ends; BotRoomLeft ignores bots marked for
    // destruction, so the old ones do not take places from those being loaded.
    for (Item& item : _built)
        if (GameObject* live = item.live.Get()) Engine::Destroy(live);
    _applying = false;
    _built.clear();
    _undo.clear();
    _redo.clear();
    report.skipped = std::move(read.skipped);
    for (const BuildingSceneFile::Entry& e : read.entries) {
        std::string error;
        GameObject* proto = GetWorld().Assets().LoadTemplate(e.templatePath, error);
        // A save may name a template that is gone or is no buildable; that entry is reported and
        // the rest still load.
        if (!proto || !proto->GetComponent<BuildableObject>()) {
            report.skipped.push_back(e.templatePath + ": " + (proto ? "not a catalogue template" : error));
            continue;
        }
        Item item;
        item.prototype = Ref<GameObject>(proto);
        item.templatePath = e.templatePath;
        item.position = e.position;
        item.rotation = e.rotation;
        if (Bring(item)) ++report.loaded;
        else if (_botsHeldBack > 0) report.skipped.push_back(e.templatePath + ": the bot limit is reached");
    }
    // Left standing, the count would be added to the message of the next undo or redo.
    _botsHeldBack = 0;  // the load's own report names them
    for (const std::string& s : report.skipped) Log::Warning("Building: the save {} skipped {}", label, s);
    // Skipped entries do not make the load a failure; callers look at report.skipped for them.
    report.ok = true;
    return report;
}

// Called once after a whole step: if 5 bots should return and 3 fit, a single toast speaks of 2.
// The count is then reset for the next step.
void BuildingHistory::TellHeldBack() {
    if (_botsHeldBack == 0) return;
    Log::Warning("Building: {} bot(s) stayed away, the bot limit is reached", _botsHeldBack);
    const std::string values[] = {std::to_string(_botsHeldBack)};
    Toast(Localization::Localize("building_bots_held_back", values));
    _botsHeldBack = 0;
}

void BuildingHistory::Toast(const std::string& text) {
    // Searched for on first need when the field is unset. Without a toast in the world the text is
    // dropped.
    if (!_toast) _toast = GetWorld().FindObjectOfType<HudToast>();
    if (HudToast* toast = _toast.Get()) toast->Show(text);
}

void BuildingHistory::QuickSave() {
    std::string error;
    if (SaveScene(QuickName, &error)) Toast(Localization::Localize("building_saved"));
    else {
        Log::Warning("Building: the scene could not be saved: {}", error);
        Toast(Localization::Localize("building_save_failed"));
    }
}

void BuildingHistory::QuickLoad() {
    const LoadReport report = LoadScene(QuickName);
    if (!report.ok) {
        Log::Warning("Building: {}", report.error);
        Toast(Localization::Localize("building_load_failed"));
        return;
    }
    // The order matters to the localized texts: things loaded first, then things skipped, so 10
    // and 2 for a save of 12 with two left out.
    const std::string values[] = {std::to_string(report.loaded), std::to_string(report.skipped.size())};
    Toast(Localization::Localize(report.skipped.empty() ? "building_loaded" : "building_loaded_skipped", values));
}

}  // namespace BuildingSystem
