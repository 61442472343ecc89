#pragma once
// The skin screen of the start screen: one row per skin of the skin list, each saying whether
// it is locked, unlocked or worn. Choosing a locked skin asks for a rewarded ad, whose reward
// unlocks it (stored before the row says so); choosing an unlocked one selects it, stored at
// once, and the character wears it when it next appears (or now, in play).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

class SkinsScreen : public Engine::Behaviour {
    SANDBOX_REFLECT(SkinsScreen);

public:
    enum class RowState { Locked, Unlocked, Selected };

    static SkinsScreen* Find(Engine::World& world);
    static RowState StateOf(Engine::World& world, const std::string& id);

    void Open();
    void Close();
    // The row's skin: a rewarded ad for a locked one, the selection for an unlocked one.
    void Choose(int index);
    void ShowMessage(const std::string& key);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    std::string SkinIdAt(int index) const;
    void Refresh(bool force);
    void Relocalize();

    Engine::Ref<Engine::GameObject> _startScreen;
    std::vector<Engine::Ref<Engine::Text>> _status;
    Engine::Ref<Engine::Text> _message;

    std::vector<int> _shown;
    std::string _messageKey;
    bool _subscribed = false;
};
