/*
 * Keeps one ad network for the whole process in a function-local static and replaces it on
 * request. The setters only store factories and settings, which take effect at the next
 * CreateManager call, so they belong before it. Tick forwards the frame time and does nothing
 * while no network exists.
 */
#include "engine/services/AdService.h"

#include "engine/core/Log.h"
#include "engine/services/HeadlessAdPresenter.h"

namespace Engine {
namespace {

struct AdState {
    std::unique_ptr<IAdNetwork> manager;
    AdService::NetworkFactory networkFactory;
    AdService::PresenterFactory presenterFactory;
    LocalAdNetworkSettings localSettings;
    uint64_t generation = 0;  // one more for every network made
};

AdState& State() {
    static AdState state;
    return state;
}

}  // namespace

// The returned pointer stays owned by the state and dies with the next create, release or reset.
IAdNetwork* AdService::CreateManager() {
    AdState& s = State();
    s.manager.reset();
    ++s.generation;
    if (s.networkFactory) {
        s.manager = s.networkFactory();
        if (!s.manager) Log::Error("Ads: the ad network factory made no network; using the local network");
    }
    // Reached without a factory and also after one that returned null, so the local network is the
    // fallback in both cases.
    if (!s.manager) {
        std::unique_ptr<IAdPresenter> presenter = s.presenterFactory ? s.presenterFactory() : nullptr;
        if (!presenter) presenter = std::make_unique<HeadlessAdPresenter>();
        s.manager = std::make_unique<LocalAdNetwork>(s.localSettings, std::move(presenter));
    }
    return s.manager.get();
}

IAdNetwork* AdService::Manager() { return State().manager.get(); }
uint64_t AdService::ManagerGeneration() { return State().generation; }
// The generation stays as it was; a release shows only as a null Manager().
void AdService::ReleaseManager() { State().manager.reset(); }
void AdService::SetNetworkFactory(NetworkFactory factory) { State().networkFactory = std::move(factory); }
void AdService::SetPresenterFactory(PresenterFactory factory) { State().presenterFactory = std::move(factory); }
void AdService::SetLocalSettings(const LocalAdNetworkSettings& settings) { State().localSettings = settings; }
const LocalAdNetworkSettings& AdService::LocalSettings() { return State().localSettings; }

// The generation is deliberately absent here: if it stands at 3, the next network gets 4, and a
// number held from before the reset can't match again.
void AdService::ResetForTests() {
    AdState& s = State();
    s.manager.reset();
    s.networkFactory = nullptr;
    s.presenterFactory = nullptr;
    s.localSettings = {};
}

void AdService::Tick(float realDeltaTime) {
    if (IAdNetwork* m = State().manager.get()) m->Tick(realDeltaTime);
}

}  // namespace Engine
