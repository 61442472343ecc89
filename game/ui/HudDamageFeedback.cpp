/*
 * Polls the player's hit points every frame and turns a drop into an edge flash, an impact sound
 * and, for a large enough hit, a camera shake. OnUpdate compares the current state with what it
 * stored on the frame before, so several hits between two updates show as one with their sum.
 * PlayerHealth supplies the Health and reseeds that stored state whenever it has to look the
 * player up again.
 */
#include "game/ui/HudDamageFeedback.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/fx/FeedbackEvents.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/foundation/RagdollPuppet.h"
#include "game/player/Health.h"
#include "game/player/UserControlThirdPerson.h"

SANDBOX_DESCRIBE(HudDamageFeedback) {
    t.Field("_edge", &HudDamageFeedback::_edge)
        .Field("_healthFill", &HudDamageFeedback::_healthFill)
        .Field("_shakeDamage", &HudDamageFeedback::_shakeDamage)
        .Field("_shakeAmplitude", &HudDamageFeedback::_shakeAmplitude)
        .Field("_edgeSeconds", &HudDamageFeedback::_edgeSeconds)
        .Method("ShowHit", &HudDamageFeedback::ShowHit);
}

// The cached Health serves while its reference resolves; after that the player is looked up again.
// The stored points, death and limp states are then taken from the new body, so starting with
// fewer points, or already down, does not count as a hit or a fall.
Health* HudDamageFeedback::PlayerHealth() {
    if (Health* h = _health.Get()) return h;
    UserControlThirdPerson* player = UserControlThirdPerson::Player(GetWorld());
    Health* h = player ? player->GetComponent<Health>() : nullptr;
    _health = h;
    RagdollPuppet* puppet = player ? player->GetComponentInChildren<RagdollPuppet>() : nullptr;
    _puppet = puppet;
    _wasDown = puppet && !puppet->IsNormal();
    _lastHp = h ? h->HP() : -1;
    _wasDead = h && h->IsDead();
    return h;
}

void HudDamageFeedback::Sound(const char* name, float volume, float pitch) {
    if (auto* audio = GetWorld().Get<Engine::AudioSystem>())
        audio->PlayClip2D(Engine::SoundLibrary::Get(name), volume, pitch);
}

void HudDamageFeedback::ShowHit(int damage) {
    if (damage <= 0) return;
    // A hit of 10 gives 0.35 + 0.25 = 0.6, and from 26 points on the edge is fully opaque. The
    // outer max keeps a weak hit from dimming a stronger flash that is still fading.
    _edgeAlpha = std::max(_edgeAlpha, std::min(1.0f, 0.35f + static_cast<float>(damage) / 40.0f));
    if (auto* audio = GetWorld().Get<Engine::AudioSystem>())
        audio->PlayClip2D(Engine::SoundLibrary::Get("body_impact"),
                          std::min(1.0f, 0.4f + static_cast<float>(damage) / 50.0f));
    if (damage >= _shakeDamage) {
        Engine::CameraShakeRequest shake;
        if (Engine::Camera* c = Engine::Camera::Main(GetWorld())) shake.position = c->GetTransform()->Position();
        // With the default threshold of 10 and amplitude of 0.6, a hit of 10 shakes by 0.6, 15 by
        // 0.9, and 20 or more by the cap of 1.2.
        shake.amplitude =
            _shakeAmplitude * std::min(2.0f, static_cast<float>(damage) / static_cast<float>(_shakeDamage));
        shake.duration = 0.25f;
        Engine::FeedbackEvents::OnCameraShake(GetWorld()).Invoke(shake);
    }
}

void HudDamageFeedback::OnUpdate() {
    if (Health* h = PlayerHealth()) {
        // A reset (respawn) raises the points: only a fall is a hit.
        if (_lastHp >= 0 && h->HP() < _lastHp) ShowHit(_lastHp - h->HP());
        _lastHp = h->HP();
        if (h->IsDead() && !_wasDead) Sound("body_impact_2", 1.0f, 0.6f);
        // Going limp (knocked over, off balance) is a fall; the death has its own sound.
        if (const RagdollPuppet* puppet = _puppet.Get()) {
            const bool down = !puppet->IsNormal();
            if (down && !_wasDown && !h->IsDead()) Sound("body_impact_2", 0.8f, 0.85f);
            _wasDown = down;
        }
        _wasDead = h->IsDead();
        if (Engine::Image* fill = _healthFill.Get())
            fill->fillAmount = h->TotalHP() > 0 ? static_cast<float>(h->HP()) / static_cast<float>(h->TotalHP()) : 0.0f;
    }
    if (_edgeAlpha > 0.0f) {
        // The fade is linear: with 0.6 seconds set, a flash at 0.6 is gone after 0.36 seconds. The
        // floor of 0.05 keeps the divisor above zero.
        _edgeAlpha = std::max(0.0f, _edgeAlpha - GetClock().DeltaTime() / std::max(0.05f, _edgeSeconds));
    }
    if (Engine::CanvasGroup* edge = _edge.Get()) edge->alpha = _edgeAlpha;
}
