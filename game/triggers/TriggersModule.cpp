/*
 * Adds the trigger, gate and UI effect components to the engine's type registry in a single call.
 * Each entry ties a C++ class to a string, the name that scene content gives as "type". The
 * function keeps no state of its own and works only on the registry passed in.
 */
#include "game/triggers/TriggersModule.h"

#include "engine/core/Registry.h"
#include "game/triggers/AbstractCharacterTrigger.h"
#include "game/triggers/CharacterTriggerEvent.h"
#include "game/triggers/DeathTrigger.h"
#include "game/triggers/FakeGates.h"
#include "game/triggers/FeedbackShowHide.h"
#include "game/triggers/InteractionDelayIndicator.h"
#include "game/triggers/RaycastInteractionEvent.h"
#include "game/triggers/RaycastInteractionTarget.h"
#include "game/triggers/SlidingDoor.h"
#include "game/triggers/TapInteractionRelay.h"
#include "game/triggers/TriggerAnimatorOnOff.h"
#include "game/triggers/TriggerId.h"
#include "game/triggers/TriggerInteraction.h"
#include "game/triggers/TriggerInteractionDelayed.h"
#include "game/triggers/TriggerObjectById.h"
#include "game/triggers/TriggerSceneEvent.h"
#include "game/ui/DropNote.h"
#include "game/ui/PulseScale.h"
#include "game/ui/ScaleButton.h"
#include "game/ui/ScaleOnPress.h"
#include "game/ui/TriggerShowHide.h"
#include "game/ui/TweenOpacityOnEnable.h"
#include "game/ui/TweenShowHideScale.h"
#include "game/ui/WhitePulseImage.h"
#include "game/ui/WindowStartScale.h"

namespace Game {

// A new component of this module needs both its include above and an entry here. Changing a string
// breaks content that still uses the old name, while renaming the C++ class alone does not.
void RegisterTriggersModule(Engine::Registry& r) {
    // The base comes ahead of the triggers derived from it, such as TriggerInteractionDelayed,
    // whose description names it as its base.
    r.AddType<Triggers::AbstractCharacterTrigger>("AbstractCharacterTrigger");
    r.AddType<Triggers::TriggerInteraction>("TriggerInteraction");
    r.AddType<Triggers::TriggerInteractionDelayed>("TriggerInteractionDelayed");
    r.AddType<Triggers::InteractionDelayIndicator>("InteractionDelayIndicator");
    r.AddType<Triggers::CharacterTriggerEvent>("CharacterTriggerEvent");
    r.AddType<Triggers::DeathTrigger>("DeathTrigger");
    r.AddType<Triggers::TriggerId>("TriggerId");
    r.AddType<Triggers::TriggerObjectById>("TriggerObjectById");
    r.AddType<Triggers::FakeGates>("FakeGates");
    r.AddType<Triggers::TriggerAnimatorOnOff>("TriggerAnimatorOnOff");
    r.AddType<Triggers::TriggerSceneEvent>("TriggerSceneEvent");
    r.AddType<Triggers::RaycastInteractionTarget>("RaycastInteractionTarget");
    r.AddType<Triggers::RaycastInteractionEvent>("RaycastInteractionEvent");
    r.AddType<Triggers::TapInteractionRelay>("TapInteractionRelay");
    r.AddType<Triggers::FeedbackShowHide>("FeedbackShowHide");
    r.AddType<Triggers::SlidingDoor>("SlidingDoor");
    // From here on the classes carry no Triggers prefix, because they are declared outside that
    // namespace; DropNote, for one, is a global class.
    r.AddType<PulseScale>("PulseScale");
    r.AddType<WhitePulseImage>("WhitePulseImage");
    r.AddType<ScaleButton>("ScaleButton");
    r.AddType<ScaleOnPress>("ScaleOnPress");
    r.AddType<TweenOpacityOnEnable>("TweenOpacityOnEnable");
    r.AddType<TweenShowHideScale>("TweenShowHideScale");
    r.AddType<WindowStartScale>("WindowStartScale");
    r.AddType<TriggerShowHide>("TriggerShowHide");
    r.AddType<DropNote>("DropNote");
}

}  // namespace Game
