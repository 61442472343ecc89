/*
 * Claims the world's player slot, then turns stick, camera and jump button into the intent.
 * OnCreate has to win the slot before it touches the shared controls: a duplicate leaves
 * _gameControls null, so its OnUpdate returns at once and its OnDestroy removes nothing. Jump
 * arrives through callbacks while the stick and the look point are polled each frame, and
 * _steeringHeld gates both paths.
 */
#include "game/player/UserControlThirdPerson.h"

#include "engine/render/Camera.h"
#include "engine/ui/MenuNavigation.h"
#include "game/input/InputProvider.h"

using namespace Engine;

SANDBOX_DESCRIBE(UserControlThirdPerson) {
    t.Field("walkByDefault", &UserControlThirdPerson::walkByDefault)
        .Field("canCrouch", &UserControlThirdPerson::canCrouch)
        .Field("canJump", &UserControlThirdPerson::canJump)
        .Field("cam", &UserControlThirdPerson::cam);
}

namespace {
struct PlayerSlot {
    Engine::Ref<UserControlThirdPerson> player;
};
}  // namespace

UserControlThirdPerson* UserControlThirdPerson::Player(Engine::World& world) {
    return world.Local<PlayerSlot>().player.Get();
}

void UserControlThirdPerson::OnCreate() {
    Engine::Ref<UserControlThirdPerson>& player = GetWorld().Local<PlayerSlot>().player;
    // Only a player on another object counts as a rival; a component on the same object takes the
    // slot over.
    if (player && player.Get() != this && player->GetGameObject() != GetGameObject()) {
        Destroy(GetGameObject());
        return;
    }
    player = this;
    _gameControls = &InputProvider::GameControls(GetWorld());
    _gameControls->Player().Jump().OnPerformed.Add(this, &UserControlThirdPerson::OnJumpDown);
    _gameControls->Player().Jump().OnCanceled.Add(this, &UserControlThirdPerson::OnJumpUp);
    _subscribed = true;
}

void UserControlThirdPerson::OnDestroy() {
    // The shared controls outlive every level: leave no handler behind.
    if (_subscribed && _gameControls) {
        _gameControls->Player().Jump().OnPerformed.Remove(this, &UserControlThirdPerson::OnJumpDown);
        _gameControls->Player().Jump().OnCanceled.Remove(this, &UserControlThirdPerson::OnJumpUp);
    }
    // A destroyed duplicate comes through here as well and must not clear the slot of the player
    // that won it.
    if (Engine::Ref<UserControlThirdPerson>& player = GetWorld().Local<PlayerSlot>().player; player.Get() == this)
        player = nullptr;
}

void UserControlThirdPerson::OnStart() {
    if (!cam)
        if (Camera* main = Camera::Main(GetWorld())) cam = main->GetTransform();
}

void UserControlThirdPerson::SetSteeringHeld(bool held) {
    _steeringHeld = held;
    if (!held) return;
    // Zeroed here because OnUpdate returns early while held and would leave the last move
    // standing. jumpPresses keeps its value, since the reader compares it with a count of its own.
    _intent.input = glm::vec2(0);
    _intent.move = glm::vec3(0);
    _intent.jumpHeld = false;
}

void UserControlThirdPerson::OnUpdate() {
    if (!_gameControls || _steeringHeld) return;
    _intent.input = _gameControls->Player().Move().ReadValue<glm::vec2>();
    const glm::quat camRotation = cam ? cam->Rotation() : glm::quat(1, 0, 0, 0);
    glm::vec3 v = camRotation * glm::vec3(_intent.input.x, 0, _intent.input.y);
    if (glm::dot(v, v) >= 1e-10f) {
        // Flatten onto the body's horizontal plane, keeping the stick's magnitude.
        const glm::vec3 up = GetTransform()->Up();
        // Measured before flattening: with the camera pitched 60 degrees down, a full stick
        // forward has a flat part of only 0.5, and scaling its direction by len brings it back to
        // 1.
        const float len = glm::length(v);
        const glm::vec3 flat = Math::SafeNormalize(v - up * glm::dot(v, up));
        v = flat * len;
    }
    _intent.move = v * (walkByDefault ? 0.5f : 1.0f);
    const glm::vec3 camForward = cam ? cam->Forward() : GetTransform()->Forward();
    _intent.lookAt = GetTransform()->Position() + camForward * 100.0f;
}

void UserControlThirdPerson::OnJumpDown(const InputAction::CallbackContext& ctx) {
    if (!canJump || _steeringHeld) return;
    // An open menu walked by the pad takes its south button as "pick": that press is not a jump.
    if (ctx.device && ctx.device->GetKind() == DeviceKind::Gamepad && MenuNavigation::AnyOpen(GetWorld())) return;
    ++_intent.jumpPresses;
    _intent.jumpHeld = true;
}

// Not gated by canJump or the hold, so a release clears the flag whatever happened since the
// press.
void UserControlThirdPerson::OnJumpUp(const InputAction::CallbackContext&) { _intent.jumpHeld = false; }
