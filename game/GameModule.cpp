/*
 * Enters the game's components and enum names in the engine's type registry under fixed strings.
 * RegisterModules is the way in: its first call registers the engine's types and then runs
 * RegisterGameModule, and later calls do nothing. RegisterGameModule lists the general components
 * itself and hands the registry on to one function per larger group, such as weapons, bots and
 * bosses. A build with SANDBOX_ONLY_CORE leaves out the game's headers and its whole list, so that
 * RegisterModules then adds the engine's types alone.
 */
#include "game/GameModule.h"

#include "engine/EngineModules.h"
#include "engine/core/Registry.h"
#ifndef SANDBOX_ONLY_CORE
#include "game/Bots/BotsModule.h"
#include "game/BuildingSystem/BuildingModule.h"
#include "game/camera/CameraLookPoint.h"
#include "game/camera/CameraRenderDistancesSetup.h"
#include "game/camera/FirstPersonWeaponView.h"
#include "game/camera/FlyingCamera.h"
#include "game/camera/FlyingCameraSwitch.h"
#include "game/camera/SetMainCameraForCanvas.h"
#include "game/camera/ViewToggler.h"
#include "game/camera/VirtualCameraAccess.h"
#include "game/camera/VirtualCameraPlacer.h"
#include "game/foundation/ChangePlayerLoop.h"
#include "game/foundation/FloatAccumulatedVar.h"
#include "game/foundation/FloatArrayVariable.h"
#include "game/foundation/FloatVariable.h"
#include "game/foundation/Grounder.h"
#include "game/foundation/InitableCaller.h"
#include "game/foundation/IntVariable.h"
#include "game/foundation/RagdollPuppet.h"
#include "game/input/ButtonControls.h"
#include "game/input/ButtonPress.h"
#include "game/input/CameraLook.h"
#include "game/input/HitButton.h"
#include "game/input/InputLock.h"
#include "game/input/InputLockObject.h"
#include "game/input/Joystick.h"
#include "game/input/JoystickCamera.h"
#include "game/input/JoystickMovement.h"
#include "game/input/JumpButton.h"
#include "game/input/OnScreen1dStick.h"
#include "game/input/OnScreenPad.h"
#include "game/input/OnScreenTrackpad.h"
#include "game/input/RaycastPanel.h"
#include "game/input/RedirectTouch.h"
#include "game/input/TouchButton.h"
#include "game/input/TouchStick.h"
#include "game/player/CameraController.h"
#include "game/player/CharacterBase.h"
#include "game/player/CharacterPuppet.h"
#include "game/player/CharacterThirdPerson.h"
#include "game/player/CustomBehaviourFall.h"
#include "game/player/CustomCharacterAnimation.h"
#include "game/player/DamageSource.h"
#include "game/player/Health.h"
#include "game/player/HumanoidBody.h"
#include "game/player/ImpulseDamageReceiver.h"
#include "game/player/PhysicalHitDetector.h"
#include "game/player/PlayOnKill.h"
#include "game/player/PlayOnResurrect.h"
#include "game/player/PlayerDeath.h"
#include "game/player/UserControlThirdPerson.h"
#include "game/rewards/AdsInit.h"
#include "game/rewards/AnalyticsSender.h"
#include "game/rewards/CoffeeBreak.h"
#include "game/rewards/DataUpdater.h"
#include "game/rewards/InterAlert.h"
#include "game/rewards/LocalizationRead.h"
#include "game/rewards/LocalizedTextExt.h"
#include "game/rewards/PropDropPurchaser.h"
#include "game/rewards/PurchaseAvailableColor.h"
#include "game/rewards/PurchasePanelRewarded.h"
#include "game/rewards/SheetReference.h"
#include "game/rewards/UnlockWeaponInEditor.h"
#include "game/triggers/MovingPlatform.h"
#include "game/ui/FreeCursorWhileShown.h"
#include "game/ui/HudToast.h"
#include "game/ui/NarrowScreenShift.h"
#include "game/ui/PortraitFieldOfView.h"
#include "game/ui/RewardedOfferButton.h"
#include "game/ui/TouchHud.h"
// Shell: start screen, pause, settings.
#include "game/Bots/BotsModule.h"
#include "game/bosses/BossesModule.h"
#include "game/effects/EffectsModule.h"
#include "game/player/HoverBoardModule.h"
#include "game/rewards/LootModule.h"
#include "game/triggers/TriggersModule.h"
#include "game/ui/CameraShake.h"
#include "game/ui/ControlsOverlay.h"
#include "game/ui/FrameCounter.h"
#include "game/ui/GameShell.h"
#include "game/ui/HudDamageFeedback.h"
#include "game/ui/SettingsMenu.h"
#include "game/weapons/WeaponsModule.h"
// Weapon selection UI.
#include "game/ui/AmmoDisplay.h"
#include "game/ui/FastSelectorItem.h"
#include "game/ui/FastSelectorPanel.h"
#include "game/ui/PropActionCard.h"
#include "game/ui/ScopeUI.h"
#include "game/ui/ScrollUI.h"
#include "game/ui/SelectWeapon.h"
#endif

namespace Game {

// The body sits behind the same switch as the includes, because the classes named in it are
// declared by those headers. In a core-only build the function is still there but empty, which is
// why the parameter may go unused and why RegisterModules can call it without a switch of its own.
void RegisterGameModule([[maybe_unused]] Engine::Registry& r) {
#ifndef SANDBOX_ONLY_CORE
    // Ties each name to its number: "Boss" stands for 2. The pairs are written by hand and nothing
    // here compares them with the enum, so a value added or renumbered there needs the same change
    // here.
    r.AddEnum<::DamageSource>({{"None", 0}, {"Player", 1}, {"Boss", 2}});
    // The string is given apart from the class and is not derived from it. Renaming a class
    // therefore leaves its registered name as it was, and changing the string changes the name
    // that data has to use. The leading :: starts the lookup in the global namespace, since this
    // function itself sits in Game.
    r.AddType<::ChangePlayerLoop>("ChangePlayerLoop");
    r.AddType<::FloatAccumulatedVar>("FloatAccumulatedVar");
    r.AddType<::FloatArrayVariable>("FloatArrayVariable");
    r.AddType<::FloatVariable>("FloatVariable");
    // Unlike its neighbours this class lives in the Engine namespace, though its header is among
    // the game's. The registered name carries no namespace, so it must differ from the other
    // registered names by itself.
    r.AddType<Engine::Grounder>("Grounder");
    r.AddType<::InitableCaller>("InitableCaller");
    r.AddType<::IntVariable>("IntVariable");
    r.AddType<::RagdollPuppet>("RagdollPuppet");
    r.AddType<::CameraController>("CameraController");
    r.AddType<::CharacterBase>("CharacterBase");
    r.AddType<::CharacterPuppet>("CharacterPuppet");
    r.AddType<::CharacterThirdPerson>("CharacterThirdPerson");
    r.AddType<::CustomBehaviourFall>("CustomBehaviourFall");
    r.AddType<::CustomCharacterAnimation>("CustomCharacterAnimation");
    r.AddType<::Health>("Health");
    r.AddType<::HumanoidBody>("HumanoidBody");
    r.AddType<::ImpulseDamageReceiver>("ImpulseDamageReceiver");
    r.AddType<::PhysicalHitDetector>("PhysicalHitDetector");
    r.AddType<::PlayOnKill>("PlayOnKill");
    r.AddType<::PlayOnResurrect>("PlayOnResurrect");
    r.AddType<::PlayerDeath>("PlayerDeath");
    r.AddType<::UserControlThirdPerson>("UserControlThirdPerson");
    r.AddType<::AdsInit>("AdsInit");
    r.AddType<::AnalyticsSender>("AnalyticsSender");
    r.AddType<::CoffeeBreak>("CoffeeBreak");
    r.AddType<::SheetReference>("SheetReference");
    r.AddType<::DataUpdater>("DataUpdater");
    r.AddType<::InterAlert>("InterAlert");
    r.AddType<::LocalizationRead>("LocalizationRead");
    r.AddType<::LocalizedTextExt>("LocalizedTextExt");
    r.AddType<::PropDropPurchaser>("PropDropPurchaser");
    r.AddType<::PurchaseAvailableColor>("PurchaseAvailableColor");
    r.AddType<::PurchasePanelRewarded>("PurchasePanelRewarded");
    r.AddType<::UnlockWeaponInEditor>("UnlockWeaponInEditor");
    r.AddType<::MovingPlatform>("MovingPlatform");
    r.AddType<::FreeCursorWhileShown>("FreeCursorWhileShown");
    r.AddType<::HudToast>("HudToast");
    r.AddType<::RewardedOfferButton>("RewardedOfferButton");
    // These numbers follow the same rule as DamageSource: the names are what gets looked up, the
    // values must agree with the enum, and the order of the pairs does not matter because each one
    // states its number.
    r.AddEnum<::OnScreenBehaviour>({{"RelativePositionWithStaticOrigin", 0},
                                    {"ExactPositionWithStaticOrigin", 1},
                                    {"ExactPositionWithDynamicOrigin", 2}});
    r.AddType<::ButtonControls>("ButtonControls");
    r.AddType<::ButtonPress>("ButtonPress");
    r.AddType<::CameraLook>("CameraLook");
    r.AddType<::HitButton>("HitButton");
    r.AddType<::InputLock>("InputLock");
    r.AddType<::InputLockObject>("InputLockObject");
    r.AddType<::JumpButton>("JumpButton");
    r.AddType<::Joystick>("Joystick");
    r.AddType<::JoystickCamera>("JoystickCamera");
    r.AddType<::JoystickMovement>("JoystickMovement");
    r.AddType<::OnScreen1dStick>("OnScreen1dStick");
    r.AddType<::OnScreenPad>("OnScreenPad");
    r.AddType<::OnScreenTrackpad>("OnScreenTrackpad");
    r.AddType<::RaycastPanel>("RaycastPanel");
    r.AddType<::RedirectTouch>("RedirectTouch");
    r.AddType<::TouchButton>("TouchButton");
    r.AddType<::TouchStick>("TouchStick");
    r.AddType<::PortraitFieldOfView>("PortraitFieldOfView");
    r.AddType<::NarrowScreenShift>("NarrowScreenShift");
    r.AddType<::TouchHud>("TouchHud");
    // Camera rig and views.
    r.AddType<::CameraLookPoint>("CameraLookPoint");
    r.AddType<::CameraRenderDistancesSetup>("CameraRenderDistancesSetup");
    r.AddType<::FirstPersonWeaponView>("FirstPersonWeaponView");
    r.AddType<::FlyingCamera>("FlyingCamera");
    r.AddType<::FlyingCameraSwitch>("FlyingCameraSwitch");
    r.AddType<::SetMainCameraForCanvas>("SetMainCameraForCanvas");
    r.AddType<::ViewToggler>("ViewToggler");
    r.AddType<::VirtualCameraAccess>("VirtualCameraAccess");
    r.AddType<::VirtualCameraPlacer>("VirtualCameraPlacer");
    // Shell: start screen, pause, settings.
    r.AddType<::GameShell>("GameShell");
    r.AddType<::SettingsMenu>("SettingsMenu");
    r.AddType<::ControlsOverlay>("ControlsOverlay");
    r.AddType<::HudDamageFeedback>("HudDamageFeedback");
    r.AddType<::CameraShake>("CameraShake");
    r.AddType<::FrameCounter>("FrameCounter");
    // Weapon selection UI.
    r.AddType<::SelectWeapon>("SelectWeapon");
    r.AddType<::FastSelectorItem>("FastSelectorItem");
    r.AddType<::FastSelectorPanel>("FastSelectorPanel");
    r.AddType<::AmmoDisplay>("AmmoDisplay");
    r.AddType<::ScopeUI>("ScopeUI");
    r.AddType<::PropActionCard>("PropActionCard");
    r.AddType<::ScrollUI>("ScrollUI");
    // From here on each group keeps its own list and gets the same registry. A component of such a
    // group belongs in that group's function: ArenaDoor, BossActivator and BossBehaviour, for
    // instance, have no line above.
    RegisterWeaponsModule(r);
    RegisterBotsModule(r);
    RegisterBuildingModule(r);
    RegisterBossesModule(r);
    RegisterLootModule(r);
    RegisterTriggersModule(r);
    RegisterEffectsModule(r);
    RegisterHoverBoardModule(r);
#endif
}

// The work hangs on the initialiser of a function-local static, which C++ runs on the first call.
// Threads that call at the same moment wait for it to finish, and if it throws, the next call
// tries again.
void RegisterModules() {
    // Once per process: the registries are process-wide and every World reads them.
    static const bool Registered = [] {
        // This object is gone when the lambda returns; what was added through it stays, as it is
        // kept process-wide.
        Engine::Registry r;
        // The engine goes first, so its types are already there when the game's list and the group
        // functions run.
        Engine::RegisterEngineModules(r);
        RegisterGameModule(r);
        // The value itself tells nothing; it gives the static something to hold, and the cast
        // below keeps the compiler from warning that it is unused.
        return true;
    }();
    (void)Registered;
}

}  // namespace Game
