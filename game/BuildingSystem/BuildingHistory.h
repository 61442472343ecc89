#pragma once
// What the player built, as a history: every placement and deletion can be undone and redone
// (Ctrl+Z / Ctrl+Y, or the canvas buttons), everything built can be cleared at once (one step
// of the history too), and the built scene can be saved under a name and loaded back (F5 / F9
// use the name "quicksave"). Bots come back only while the bot limit has room. Things are remembered by their template
// and pose, so an undone deletion comes back as a fresh copy where the thing last was.
//   {"type": "BuildingHistory", "_toast": {"ref": "HUD/Toast"}}
#include <string>
#include <vector>

#include "engine/core/Core.h"

class HudToast;

namespace BuildingSystem {

class BuildingHistory : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingHistory);

public:
    static constexpr int MaxSteps = 200;
    static constexpr const char* QuickName = "quicksave";

    struct LoadReport {
        bool ok = false;
        int loaded = 0;
        std::vector<std::string> skipped;
        std::string error;
    };

    bool Undo();
    bool Redo();
    // Removes everything built (an undoable step). How many things went.
    int ClearAll();
    int UndoCount() const { return static_cast<int>(_undo.size()); }
    int RedoCount() const { return static_cast<int>(_redo.size()); }
    // The built things that are still there.
    std::vector<Engine::GameObject*> Built() const;

    // False with `outError` when the name or the write fails.
    bool SaveScene(const std::string& name, std::string* outError = nullptr);
    // Replaces what is built with the save; the history starts afresh.
    LoadReport LoadScene(const std::string& name);
    LoadReport LoadSceneText(std::string_view text, std::string_view label);

    // The quick slot ("quicksave"), with a line on the HUD saying how it went.
    void QuickSave();
    void QuickLoad();

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    struct Item {
        Engine::Ref<Engine::GameObject> prototype;
        std::string templatePath;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Engine::Ref<Engine::GameObject> live;
    };
    struct Step {
        bool placed = true;  // a placement (else a removal)
        std::vector<Item> items;
    };

    void Built(Engine::GameObject* object);
    void Deleting(Engine::GameObject* object);
    void Push(Step step);
    void Remember(Item& item);
    // False when the thing cannot come back (a bot over the bot limit).
    bool Bring(Item& item);
    bool BotRoomLeft(const Engine::GameObject& prototype);
    void Remove(Item& item);
    void Forget(const Engine::GameObject* object);
    void Toast(const std::string& text);
    void TellHeldBack();
    void UndoPressed() { Undo(); }
    void RedoPressed() { Redo(); }
    void ClearPressed() { ClearAll(); }

    Engine::Ref<HudToast> _toast;
    std::vector<Step> _undo;
    std::vector<Step> _redo;
    std::vector<Item> _built;
    // Set while the history itself adds or removes things, which are no new steps.
    bool _applying = false;
    // Bots an undo, redo or load left out at the limit, told once per such step.
    int _botsHeldBack = 0;
};

}  // namespace BuildingSystem
