#pragma once
// Builds the ad network the game talks to and ticks it from the frame loop (real time), so
// its events arrive on the main thread. The app chooses the presenter (UI-drawn in a window,
// by time when headless); tests install their own network factory.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/services/IAdNetwork.h"
#include "engine/services/IAdPresenter.h"
#include "engine/services/LocalAdNetwork.h"

namespace Engine {

class AdService {
public:
    using NetworkFactory = std::function<std::unique_ptr<IAdNetwork>()>;
    using PresenterFactory = std::function<std::unique_ptr<IAdPresenter>()>;

    // Builds a new manager with the factory (the local network by default) and keeps it;
    // the previous manager, if any, is released.
    static IAdNetwork* CreateManager();
    static IAdNetwork* Manager();
    // Counts the networks made, so a holder can tell that the one it was given has been replaced
    // (a new one may sit at the same address).
    static uint64_t ManagerGeneration();
    static void ReleaseManager();

    static void SetNetworkFactory(NetworkFactory factory);
    static void SetPresenterFactory(PresenterFactory factory);
    static void SetLocalSettings(const LocalAdNetworkSettings& settings);
    static const LocalAdNetworkSettings& LocalSettings();
    // Back to the local network with the headless presenter and default settings.
    static void ResetForTests();

    // Called once per frame by the ad step of the frame loop.
    static void Tick(float realDeltaTime);
};

}  // namespace Engine
