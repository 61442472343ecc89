#pragma once
// Show and hide as two feedback players (a sign that lights up and goes dark): each stops the
// other before it plays.
//   {"type": "FeedbackShowHide", "_showPlayer": {"ref": "On", "component": "FeedbackPlayer"},
//    "_hidePlayer": {"ref": "Off", "component": "FeedbackPlayer"}}
#include "engine/core/Core.h"
#include "game/ui/IShowHide.h"

namespace Engine {
class FeedbackPlayer;
}

namespace Triggers {

class FeedbackShowHide : public Engine::Behaviour, public IShowHide {
    SANDBOX_REFLECT(FeedbackShowHide);

public:
    void Show() override;
    void Hide() override;

private:
    Engine::Ref<Engine::FeedbackPlayer> _showPlayer;
    Engine::Ref<Engine::FeedbackPlayer> _hidePlayer;
};

}  // namespace Triggers
