/*
 * Draws a shrinking beam and plays a flash for every ray its weapon announces. OnCreate finds the
 * weapon, readies the line and subscribes OnRay; OnRay shows the full line and starts Animate,
 * which shortens it frame by frame and switches it off. All running animations share the one line
 * and the texture lengths.
 */
#include "game/weapons/LaserProjectile.h"

#include "engine/core/SettingCheck.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/render/LineRenderer.h"
#include "game/weapons/AbstractWeapon.h"

using namespace Engine;

SANDBOX_DESCRIBE(LaserProjectile) {
    t.Field("_hitscanWeapon", &LaserProjectile::_hitscanWeapon)
        .Field("_hitPlayer", &LaserProjectile::_hitPlayer)
        .Field("_laser", &LaserProjectile::_laser)
        .Field("Length", &LaserProjectile::length)
        .Field("MainTextureLength", &LaserProjectile::mainTextureLength)
        .Field("NoiseTextureLength", &LaserProjectile::noiseTextureLength);
}

void LaserProjectile::OnCreate() {
    const std::string where = SettingWhere(*this);
    if (!_hitscanWeapon) _hitscanWeapon = GetComponentInParent<AbstractWeapon>();
    if (FeedbackPlayer* hit = _hitPlayer.Get()) {
        // The hit flash plays where the beam ends, far from the weapon: it must not ride along.
        if (hit->GetGameObject() != GetGameObject()) hit->GetTransform()->SetParent(nullptr, true);
    } else Log::Warning("{}: field _hitPlayer: no hit feedback; the beam ends without a flash", where);
    if (LineRenderer* line = _laser.Get()) {
        // The ray's ends are written to the line as they come, so it must take them as world
        // positions; otherwise the beam would move with the weapon.
        line->useWorldSpace = true;
        line->SetPositionCount(2);
        line->GetMaterial();  // its own copy now, not on the first shot
        line->SetEnabled(false);
    } else Log::Warning("{}: field _laser: no line; the weapon shoots without a beam", where);
    if (AbstractWeapon* weapon = _hitscanWeapon.Get()) weapon->OnProjectileCasted.Add(this, &LaserProjectile::OnRay);
    else Log::Warning("{}: field _hitscanWeapon: no weapon to follow; no beam", where);
}

void LaserProjectile::OnDestroy() {
    if (AbstractWeapon* weapon = _hitscanWeapon.Get()) weapon->OnProjectileCasted.Remove(this, &LaserProjectile::OnRay);
    FeedbackPlayer* hit = _hitPlayer.Get();
    // The detached flash is no longer a child and would outlive the weapon, so it is destroyed
    // here. One on this same object was never detached and needs no call of its own.
    if (hit && hit->GetGameObject() != GetGameObject()) Destroy(hit->GetGameObject());
}

void LaserProjectile::OnRay(glm::vec3 from, glm::vec3 to) {
    if (!IsActiveAndEnabled()) return;
    if (LineRenderer* line = _laser.Get()) {
        _positions[0] = from;
        _positions[1] = to;
        line->SetPositions(_positions);
        line->SetEnabled(true);
        StartRoutine(Animate(from, to));
    }
    if (FeedbackPlayer* hit = _hitPlayer.Get()) hit->Play(to, 1.0f);
}

// The ends are taken by value because the routine goes on after OnRay has returned; references to
// its parameters would dangle.
Routine LaserProjectile::Animate(glm::vec3 from, glm::vec3 to) {
    glm::vec3 tail = from;
    // Leaves the full beam standing until the next frame before the tail starts to move.
    co_await NextFrame();
    for (int i = 0; i < AnimationFrames; ++i) {
        // Fetched again on every pass, as the line may have gone while the routine waited.
        LineRenderer* line = _laser.Get();
        if (!line) co_return;
        // Half of what is left goes each time: a beam 8 units long has 4, 2, 1, 0.5, 0.25 and
        // 0.125 left after the six passes.
        tail = (tail + to) * 0.5f;
        if (Material* material = line->GetMaterial()) {
            material->SetTextureScale("_MainTex", {length.x, length.y});
            material->SetTextureScale("_Noise", {length.z, length.w});
        }
        const float left = glm::length(tail - to);
        // Applied on the next pass, so the first pass still uses the lengths left by the beam
        // before; only the x and z parts change, y and w stay as set.
        length.x = left * mainTextureLength;
        length.z = left * noiseTextureLength;
        line->SetPosition(0, tail);
        co_await NextFrame();
    }
    if (LineRenderer* line = _laser.Get()) line->SetEnabled(false);
}
