/*
 * Grabs a rigid body on the aim ray, carries it and throws it on release, drawing the beam as six
 * points in _rayPositions. HitStart raises _linkSearch; OnFixedUpdate then runs SearchStep until
 * Link sets _linkedRB and _carrying, and from there runs CarryStep. Release undoes Link and is
 * reached from HitEnd, OnDisable, OnDestroy or a physics step that finds the body gone. DrawBeam
 * reads the same state once a frame to choose between a bent, a straight and a collapsed beam.
 * OnCreate must have filled the missing references first, since the muzzle and ray start are used
 * without a check.
 */
#include "game/weapons/ToolGun.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SettingCheck.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Puppet.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Outlinable.h"
#include "engine/render/ParticleSystem.h"
#include "game/Bots/BotBehaviour.h"
#include "game/Bots/BotHitRigidbody.h"
#include "game/Bots/BotRagdoll.h"
#include "game/Bots/BotRagdollPart.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/input/InputProvider.h"
#include "game/player/CameraController.h"
#include "game/rewards/AnalyticsSender.h"
#include "game/ui/ScrollUI.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponController.h"

using namespace Engine;

// The strings are the keys templates use, some of them without the member's underscore, so
// renaming a member must leave its string alone.
SANDBOX_DESCRIBE(ToolGun) {
    t.Base<AbstractWeapon>()
        .Field("_lineRenderer", &ToolGun::_lineRenderer)
        .Field("_rayStart", &ToolGun::_rayStart)
        .Field("_muzzle", &ToolGun::_muzzle)
        .Field("Effects", &ToolGun::_effects)
        .Field("MainTextureLength", &ToolGun::_mainTextureLength)
        .Field("NoiseTextureLength", &ToolGun::_noiseTextureLength)
        .Field("_startSound", &ToolGun::_startSound)
        .Field("_impactSound", &ToolGun::_impactSound)
        .Field("_loopSound", &ToolGun::_loopSound)
        .Field("_outline", &ToolGun::_outline)
        .Field("_rangeControl", &ToolGun::_rangeControl)
        .Method("HitStart", &ToolGun::HitStart)
        .Method("HitEnd", &ToolGun::HitEnd);
}

// Null while nothing is held, and also once a held body has been destroyed, even though _carrying
// is still set until the next physics step.
Rigidbody* ToolGun::LinkedBody() const { return _linkedRB.Get(); }
Outlinable* ToolGun::Outline() const { return _outline.Get(); }

void ToolGun::OnCreate() {
    _gameControls = &InputProvider::GameControls(GetWorld());
    const std::string where = SettingWhere(*this);
    if (!_lineRenderer) Log::Warning("{}: field _lineRenderer: no line; the tool gun works without a beam", where);
    // The fallbacks chain, so their order counts: the muzzle takes the aim transform, then the ray
    // start takes the muzzle. Swapped, a gun that names neither would be left without a ray start.
    if (!_muzzle) _muzzle = AimTransform();
    if (!_rayStart) _rayStart = _muzzle;
    for (float* length : {&_mainTextureLength, &_noiseTextureLength})
        if (!std::isfinite(*length)) {
            Log::Warning("{}: a texture length must be a number, got {}; using 1", where, *length);
            *length = 1.0f;
        }
    if (!_outline) {
        _outline = GetComponent<Outlinable>();
        if (!_outline) _outline = GetGameObject()->AddComponent<Outlinable>();
    }
    // Hides the template's own control until Link shows it; the level's ScrollUI is not touched
    // here.
    if (GameObject* range = _rangeControl.Get()) range->SetActive(false);
}

// Collapses the beam before the first draw: point 0 sits at the ray start and the other five at
// the muzzle.
void ToolGun::OnStart() {
    const glm::vec3 start = _rayStart->Position();
    const glm::vec3 muzzle = _muzzle->Position();
    _rayPositions[0] = start;
    for (int i = 1; i < BeamPoints; ++i) _rayPositions[static_cast<std::size_t>(i)] = muzzle;
    if (LineRenderer* line = _lineRenderer.Get()) {
        line->useWorldSpace = true;
        line->SetPositions(_rayPositions);
        // Must be read before the next line overwrites it. HitStart restores this width, so the
        // other order would leave the firing beam at the idle 0.15.
        _defaultWidth = line->widthMultiplier;
        line->widthMultiplier = IdleWidth;
        line->GetMaterial();  // its own copy now, so texture scales never touch the shared asset
        line->SetEnabled(true);
    }
}

void ToolGun::OnEnable() { BuildingSystem::BuildingCreator::OnBuild(GetWorld()).Add(this, &ToolGun::OnBuilt); }

void ToolGun::OnDisable() {
    BuildingSystem::BuildingCreator::OnBuild(GetWorld()).Remove(this, &ToolGun::OnBuilt);
    // A gun put away (a weapon change, the player's death) lets go: nothing floats on without it.
    if (_carrying) Release();
    _linkSearch = false;
}

void ToolGun::OnDestroy() {
    // Release clears _carrying, so a gun already let go of in OnDisable doesn't play the impact
    // sound or throw a second time.
    if (_carrying) Release();
    if (WeaponAnimationSystem* animation = _drawnAfterIK.Get()) animation->OnAfterIK.Remove(this, &ToolGun::DrawBeam);
}

void ToolGun::OnBuilt(GameObject* built) {
    if (built) FastLinkToTransform(built->GetTransform());
}

// Casts no ray itself: it raises the flag, and the next physics step does the searching. The beam
// is widened at once, whether or not anything gets caught.
void ToolGun::HitStart() {
    AnalyticsSender::SendEvent(GetWorld(), "ToolGun fire");
    _linkSearch = true;
    if (LineRenderer* line = _lineRenderer.Get()) {
        line->SetPositionCount(BeamPoints);
        line->widthMultiplier = _defaultWidth;
        line->SetEnabled(true);
    }
    PlayEffects(true);
}

// The line stays enabled and merely goes thin, because DrawBeam collapses it onto the muzzle when
// there is neither a search nor a body. Release is guarded since it plays the impact sound even
// without a body.
void ToolGun::HitEnd() {
    _linkSearch = false;
    if (LineRenderer* line = _lineRenderer.Get()) line->widthMultiplier = IdleWidth;
    PlayEffects(false);
    if (_carrying) Release();
}

void ToolGun::PlayEffects(bool play) {
    for (const Ref<ParticleSystem>& ref : _effects)
        if (ParticleSystem* effect = ref.Get()) {
            if (play) effect->Play();
            else effect->Stop();
        }
}

void ToolGun::OnFixedUpdate() {
    // Tests the flag and not the reference: a destroyed body leaves the reference empty, and going
    // by that alone would skip Release and leave the scroll action and range control taken.
    if (_carrying) {
        if (!_linkedRB) {
            Release();  // destroyed while carried (a bot removed, a prop deleted)
            return;
        }
        float scroll = _gameControls ? _gameControls->Player().Scroll().ReadValue<float>() : 0.0f;
        if (const ScrollUI* range = ScrollUI::Instance(GetWorld())) scroll += range->Value() * range->Speed();
        // A value that isn't finite counts as no scroll. A NaN would pass through the clamp in
        // CarryStep and stay in _linkedRange for good.
        CarryStep(std::isfinite(scroll) ? scroll : 0.0f, GetClock().FixedDeltaTime());
    } else if (_linkSearch) {
        SearchStep();
    }
}

// Touches are read per frame, not per physics step. The new distance is just stored in
// _linkedRange, and the next CarryStep moves the body there.
void ToolGun::OnUpdate() {
    if (!_carrying || !_gestures.IsActive()) return;
    const InputSystem* input = GetWorld().Get<InputSystem>();
    if (!input) return;
    _gestures.Feed(input->GetTouchscreen().Touches(), input->GetTime());
    // The ratio multiplies the distance saved at the pinch's start, not the current one, so it
    // doesn't build up over frames: from 10, a ratio of 1.5 gives 15 however many frames it is
    // held.
    if (_gestures.PinchStarted()) _pinchRange = _linkedRange;
    if (const std::optional<float> ratio = _gestures.PinchRatio(); ratio && std::isfinite(*ratio))
        _linkedRange = std::clamp(_pinchRange * *ratio, MinRange, MaxRange);
}

// Scales by the height of the view at the carry distance. At range 10, a field of view of 60
// degrees and 1000 pixels of height, a pixel is about 0.0115 units, so 1000 pixels per second
// become about 11.5 units per second. Without a main camera, with a speed that isn't finite or
// with no pixel height the result is zero.
glm::vec3 ToolGun::FlickToWorld(glm::vec2 pixelsPerSecond) const {
    const Camera* camera = Camera::Main(GetWorld());
    if (!camera || !std::isfinite(pixelsPerSecond.x) || !std::isfinite(pixelsPerSecond.y)) return glm::vec3(0.0f);
    const int height = camera->PixelHeight();
    if (height <= 0) return glm::vec3(0.0f);
    // World units per pixel on the plane through the carry point, square to the view.
    const float perPixel =
        2.0f * std::max(_linkedRange, MinRange) * std::tan(glm::radians(camera->fieldOfView) * 0.5f) / height;
    const Transform* view = camera->GetTransform();
    const glm::vec3 v = (view->Right() * pixelsPerSecond.x + view->Up() * pixelsPerSecond.y) * perPixel;
    const float speed = glm::length(v);
    // Shortens the whole vector, which keeps its direction: 3000 pixels per second in the example
    // above would be about 34.6 and comes out as 25. The division is reached only for speeds above
    // the cap, so not for zero.
    return speed > MaxFlickSpeed ? v * (MaxFlickSpeed / speed) : v;
}

void ToolGun::CarryStep(float scroll, float dt) {
    Rigidbody* body = _linkedRB.Get();
    if (!body) return;
    // Scroll acts as a speed in units per second: a value of 5 over a step of 0.02 s moves the
    // carry point by 0.1.
    _linkedRange = std::clamp(_linkedRange + scroll * dt, MinRange, MaxRange);

    const Transform* aim = AimTransform();
    const glm::vec3 origin = aim->Position();
    const glm::vec3 forward = aim->Forward();
    // Query order, not distance order: the first other body the engine reports is the blocker.
    const int count =
        Physics(GetWorld())
            .RaycastNonAlloc(origin, forward, _hitResults, _linkedRange, _layerMask, QueryTriggerInteraction::Ignore);
    for (int i = 0; i < count; ++i) {
        const RaycastHit& hit = _hitResults[static_cast<std::size_t>(i)];
        // Hits without a rigid body and the carried body itself don't count as blockers. Without
        // the second test the body would keep resetting its own distance.
        if (!hit.rigidbody || hit.rigidbody == body) continue;
        // The shorter distance replaces the old one, so the body doesn't spring back out when the
        // blocker leaves; scroll or pinch has to extend it. A blocker at MinRange or nearer ends
        // the loop but leaves the range as it was.
        if (hit.distance > MinRange) _linkedRange = hit.distance;
        break;
    }

    const glm::vec3 carryPoint = origin + forward * _linkedRange;
    const glm::vec3 from = body->Position();
    const glm::vec3 to = Math::Slerp(from, carryPoint, CarryFollow);
    // Kept with the step's length for Release, which makes the throw from them: 0.1 units in 0.02
    // s become 5 units per second.
    _deltaPos = to - from;
    _lastDt = dt;
    // The carry owns the body's motion: a velocity left from before the grab (a fall, a hit)
    // would otherwise carry it off between two steps and make it shake on the beam.
    if (!body->IsKinematic()) body->SetVelocity(glm::vec3(0.0f));
    body->MovePosition(to);
}

// Takes the first reported hit that has a rigid body and decides on that one alone. A plain body
// is linked directly. A bot is first dropped into its ragdoll, then a second ray looks for the
// limb to hold. Returning without Link leaves _linkSearch set, so the next physics step tries
// again.
void ToolGun::SearchStep() {
    const Transform* aim = AimTransform();
    const glm::vec3 origin = aim->Position();
    const glm::vec3 forward = aim->Forward();
    Physics physics(GetWorld());
    const int count = physics.RaycastNonAlloc(origin, forward, _hitResults, SearchDistance, _layerMask,
                                              QueryTriggerInteraction::Ignore);
    for (int i = 0; i < count; ++i) {
        // A copy, not a reference: the second ray below writes into the same _hitResults, and the
        // fallback at the end still needs this hit's point.
        const RaycastHit hit = _hitResults[static_cast<std::size_t>(i)];
        Rigidbody* body = hit.rigidbody;
        if (!body) continue;
        if (body->Mass() > MaxLinkMass) return;  // searched again next step
        Log::Info("Hit to {}", body->GetGameObject()->Name());

        auto* bump = body->GetComponent<Bots::BotHitRigidbody>();
        if (!bump) {
            Link(body, hit.point);
            return;
        }
        // The ragdoll has to be switched on and the bump body off before the second ray, so that
        // the ray can meet a limb.
        Bots::BotBehaviour* bot = bump->Behaviour();
        if (bot) bot->DeactivateWithRagdoll();
        bump->Deactivate();
        // The limb behind the bump body. The bump body itself is passed over even if its shape
        // is only switched off at the end of the step.
        const int behind = physics.RaycastNonAlloc(origin, forward, _hitResults, SearchDistance, _layerMask,
                                                   QueryTriggerInteraction::Ignore);
        // Unlike the first pass this one compares distances, since what lies closest behind the
        // bump body decides whether a limb or the ground was hit.
        const RaycastHit* nearest = nullptr;
        for (int j = 0; j < behind; ++j) {
            const RaycastHit& h = _hitResults[static_cast<std::size_t>(j)];
            if (h.rigidbody == body) continue;
            if (!nearest || h.distance < nearest->distance) nearest = &h;
        }
        if (nearest && !nearest->rigidbody) return;  // bare ground: the bot falls, nothing is held
        if (nearest) {
            if (auto* part = nearest->rigidbody->GetComponent<Bots::BotRagdollPart>()) {
                Rigidbody* limb = nearest->rigidbody;
                // A kinematic limb follows MovePosition without being pulled about by its joints,
                // and CarryStep then leaves its velocity alone. Release makes it dynamic again.
                limb->SetIsKinematic(true);
                part->Grab(true);
                Link(limb, nearest->point);
                return;
            }
        }
        // Nothing lies behind, or a body that isn't a ragdoll part: the bot is stood up again, its
        // bump body is switched back on, and that body is carried instead.
        if (bot) bot->ReturnFromRagdoll(false);
        bump->Activate();
        Link(body, hit.point);
        return;
    }
}

void ToolGun::Link(Rigidbody* body, const glm::vec3& point) {
    Log::Info("Link to {}", body->GetGameObject()->Name());
    if (FeedbackPlayer* start = _startSound.Get()) start->Play(point);
    // The body starts at the distance where the beam met it, so it isn't pulled in or pushed out
    // on being grabbed. CarryStep applies the range limits on its first run.
    _linkedRange = glm::distance(AimTransform()->Position(), point);
    _linkedRB = body;
    _carrying = true;

    // A limb stands for its whole ragdoll here, so the renderer to outline is looked up from the
    // ragdoll's transform and not from the limb's.
    Transform* outlined = body->GetTransform();
    if (auto* part = body->GetComponent<Bots::BotRagdollPart>())
        if (Bots::BotRagdoll* ragdoll = part->Ragdoll()) outlined = ragdoll->GetTransform();
    if (Outlinable* outline = _outline.Get())
        if (auto* renderer = outlined->GetComponentInChildren<Renderer>()) outline->AddTarget(renderer);

    // Gravity, the puppet, the range control and the scroll claim are changed from here on;
    // Release reverses each of them, so a change added here needs its counterpart there.
    body->SetUseGravity(false);
    if (Puppet* puppet = Puppet::FromBody(body)) puppet->Kill();
    _linkSearch = false;
    if (const InputSystem* input = GetWorld().Get<InputSystem>())
        _gestures.Begin(input->GetTouchscreen().Touches(), input->GetTime());
    if (GameObject* range = RangeControl()) range->SetActive(true);
    SetScrollConsumer(true);
}

// Also works when the body no longer exists: the block on the body is skipped, while the sounds,
// gestures, flags, outline and scroll claim are still dealt with.
void ToolGun::Release() {
    if (FeedbackPlayer* impact = _impactSound.Get()) impact->Play(GetTransform()->Position());
    if (AudioSource* loop = _loopSound.Get()) loop->Stop();
    if (Rigidbody* body = _linkedRB.Get()) {
        body->SetUseGravity(true);
        // Has to come before SetVelocity below, as a kinematic body isn't driven by its velocity
        // and a held limb would lose the throw.
        body->SetIsKinematic(false);
        if (Puppet* puppet = Puppet::FromBody(body)) puppet->Resurrect();
        if (auto* part = body->GetComponent<Bots::BotRagdollPart>()) part->Grab(false);
        // No step has run yet on the very first link: the body is let go of at rest.
        const glm::vec3 carried = _lastDt > 0.0f ? _deltaPos / _lastDt : glm::vec3(0.0f);
        const InputSystem* input = GetWorld().Get<InputSystem>();
        _lastFlick =
            input && _gestures.IsActive() ? FlickToWorld(_gestures.FlickVelocity(input->GetTime())) : glm::vec3(0.0f);
        body->SetVelocity(carried + _lastFlick);
    }
    // Comes after the flick has been read above, which needs the gestures still active.
    _gestures.End();
    _linkedRB = nullptr;
    _carrying = false;
    if (Outlinable* outline = _outline.Get()) outline->ClearTargets();
    if (GameObject* range = RangeControl()) range->SetActive(false);
    SetScrollConsumer(false);
}

GameObject* ToolGun::RangeControl() const {
    if (GameObject* own = _rangeControl.Get()) return own;
    ScrollUI* level = ScrollUI::Instance(GetWorld());
    return level ? level->GetGameObject() : nullptr;
}

void ToolGun::SetScrollConsumer(bool active) {
    // Looked up at the first grab and kept; a later grab searches again if the camera has gone.
    if (active && !_scrollCamera) _scrollCamera = GetWorld().FindObjectOfType<CameraController>();
    if (CameraController* camera = _scrollCamera.Get()) camera->scrollConsumerActive = active;
}

// Setting _drawnAfterIK is what stops OnLateUpdate from drawing as well. Without an animation
// system the gun goes on drawing in late update.
void ToolGun::Setup(WeaponController& controller) {
    if (WeaponAnimationSystem* animation = controller.GetWeaponAnimationSystem()) {
        animation->OnAfterIK.Add(this, &ToolGun::DrawBeam);
        _drawnAfterIK = animation;
    }
}

// In late update the body still has its animated pose; a gun in a character's hands is drawn
// after the IK instead (Setup).
void ToolGun::OnLateUpdate() {
    if (!_drawnAfterIK) DrawBeam();
}

void ToolGun::BendBeam(const glm::vec3& target) {
    const glm::vec3 muzzle = _muzzle->Position();
    const glm::vec3 forward = AimTransform()->Forward();
    constexpr std::array<glm::vec2, 3> Bends = {glm::vec2(0.1f, 0.1f), glm::vec2(0.2f, 0.25f), glm::vec2(0.5f, 0.6f)};
    for (std::size_t i = 0; i < Bends.size(); ++i) {
        // With the muzzle at the origin, aim along z, range 10 and a target at (4, 0, 10), points
        // 2 to 4 come out at (0.4, 0, 1.9), (1, 0, 4) and (2.4, 0, 8): they leave along the aim
        // and curve towards the target. With range 0 they lie on the straight line to the target.
        const glm::vec3 onAim = muzzle + forward * _linkedRange * Bends[i].x;
        _rayPositions[i + 2] = onAim + (target - onAim) * Bends[i].y;
    }
}

void ToolGun::DrawBeam() {
    const glm::vec3 muzzle = _muzzle->Position();
    _rayPositions[0] = _rayStart->Position();
    if (Rigidbody* body = _linkedRB.Get()) {
        // Started only when silent, because this runs each frame and would otherwise restart the
        // loop.
        if (AudioSource* loop = _loopSound.Get())
            if (!loop->IsPlaying()) loop->Play();
        const glm::vec3 held = body->GetTransform()->Position();
        _rayPositions[1] = muzzle;
        BendBeam(held);
        _rayPositions[5] = held;
    } else {
        const Transform* aim = AimTransform();
        // While searching, the beam has a fixed length along the aim, whatever it meets. When idle
        // its end is the muzzle. Points 1 to 5 share that end, which leaves one straight segment.
        const glm::vec3 end = _linkSearch ? aim->Position() + aim->Forward() * SearchBeamLength : muzzle;
        for (std::size_t i = 1; i < _rayPositions.size(); ++i) _rayPositions[i] = end;
    }
    ApplyBeam();
    LineRenderer* line = _lineRenderer.Get();
    if (line && line->Enabled()) {
        // Taken up in the next frame's texture scale, as the beam material expects.
        const float length = glm::distance(GetTransform()->Position(), _rayPositions[5]);
        _length.x = _mainTextureLength * length;
        _length.z = _noiseTextureLength * length;
    }
}

void ToolGun::ApplyBeam() {
    LineRenderer* line = _lineRenderer.Get();
    if (!line) return;
    line->SetPositions(_rayPositions);
    if (Material* material = line->GetMaterial()) {
        // DrawBeam updates x and z; y and w keep their initial 1, so the textures scale along the
        // beam but not across it.
        material->SetTextureScale("_MainTex", {_length.x, _length.y});
        material->SetTextureScale("_Noise", {_length.z, _length.w});
    }
}

void ToolGun::FastLinkToTransform(Transform* target) {
    if (!target) return;
    // A new target replaces the running short beam, so two routines don't write the same points. A
    // stopped routine doesn't get to its last line, hence the flag is cleared by hand.
    StopRoutine(_fastLink);
    _fastLink = {};
    _fastLinkRunning = false;
    if (!IsActiveAndEnabled()) return;  // a put-away gun draws nothing
    // Hands over the position and not the transform, so the target may be destroyed while the beam
    // is still showing.
    _fastLink = StartRoutine(FastLink(target->Position()));
}

Routine ToolGun::FastLink(glm::vec3 target) {
    _fastLinkRunning = true;
    if (FeedbackPlayer* start = _startSound.Get()) start->Play(target);
    PlayEffects(true);
    for (int drawn = 0; drawn < FastLinkFrames; ++drawn) {
        // Resumes after DrawBeam has filled the same six points for this frame; earlier, the short
        // beam would be overwritten. The 30 rounds last half a second at 60 frames per second.
        co_await EndOfFrame();
        _rayPositions[0] = _rayStart->Position();
        _rayPositions[1] = _muzzle->Position();
        BendBeam(target);
        _rayPositions[5] = target;
        if (LineRenderer* line = _lineRenderer.Get()) line->SetPositions(_rayPositions);
    }
    PlayEffects(false);
    _fastLinkRunning = false;
}
