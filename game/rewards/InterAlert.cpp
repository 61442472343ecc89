/*
 * Shows an alert panel while a countdown runs, then asks AdsInit for an interstitial and removes
 * its own object. OnUpdate drives both the panel animation and the countdown, and `_done` stops it
 * once the end has been decided.
 */
#include "game/rewards/InterAlert.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/rewards/AdsInit.h"

SANDBOX_DESCRIBE(InterAlert) {
    t.Field("_alertText", &InterAlert::_alertText)
        .Field("_panel", &InterAlert::_panel)
        .Field("_scaleCurve", &InterAlert::_scaleCurve)
        .Field("_seconds", &InterAlert::_seconds);
}

namespace {
// Shared by the whole process rather than by a World or scene, and read when an alert is created.
bool g_allowedAd = true;
}

void InterAlert::AllowAd(bool state) { g_allowedAd = state; }
bool InterAlert::AllowedAd() { return g_allowedAd; }

void InterAlert::OnCreate() {
    if (!g_allowedAd) {
        Engine::Log::Debug("AD NOT ALLOWED");
        _done = true;
        Engine::Destroy(GetGameObject());
    }
    Engine::DontDestroyOnLoad(GetGameObject());
    if (_panel) _panel->SetLocalScale({1.0f, 0.0f, 1.0f});
}

void InterAlert::OnUpdate() {
    if (_done) return;
    const float dt = GetClock().DeltaTime();
    // The curve runs at three times clock speed, so a curve from 0 to 1 is through in a third of a
    // second.
    _curveX += dt * 3.0f;
    if (_panel) _panel->SetLocalScale({1.0f, _scaleCurve.Evaluate(_curveX), 1.0f});
    _seconds -= dt;
    if (_seconds <= 0.0f) RequestAd();
}

void InterAlert::RequestAd() {
    // Removal waits for the end of the frame; the flag keeps this to one request.
    _done = true;
    if (AdsInit* ads = AdsInit::Instance(GetWorld())) ads->ShowInterstitial();
    else Engine::Log::Warning("InterAlert: no AdsInit in the game; the alert ends without an ad");
    Engine::Destroy(GetGameObject());
}
