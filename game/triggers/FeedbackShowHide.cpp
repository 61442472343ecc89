/*
 * Drives two feedback players in opposition. Either may be unset: the calls to it are skipped and
 * the other still works. Show and Hide are also described for reflection, so they can be called by
 * name.
 */
#include "game/triggers/FeedbackShowHide.h"

#include "engine/fx/FeedbackPlayer.h"

namespace Triggers {

SANDBOX_DESCRIBE(FeedbackShowHide) {
    t.Field("_showPlayer", &FeedbackShowHide::_showPlayer)
        .Field("_hidePlayer", &FeedbackShowHide::_hidePlayer)
        .Method("Show", &FeedbackShowHide::Show)
        .Method("Hide", &FeedbackShowHide::Hide);
}

void FeedbackShowHide::Show() {
    if (_hidePlayer) _hidePlayer->Stop();
    if (_showPlayer) _showPlayer->Play();
}

void FeedbackShowHide::Hide() {
    if (_showPlayer) _showPlayer->Stop();
    if (_hidePlayer) _hidePlayer->Play();
}

}  // namespace Triggers
