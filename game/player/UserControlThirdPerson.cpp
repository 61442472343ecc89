#include "game/player/UserControlThirdPerson.h"

#include "engine/render/Camera.h"
#include "game/input/InputProvider.h"

using namespace Engine;

SANDBOX_DESCRIBE(UserControlThirdPerson) {
    t.Field("walkByDefault", &UserControlThirdPerson::walkByDefault)
        .Field("canCrouch", &UserControlThirdPerson::canCrouch)
        .Field("canJump", &UserControlThirdPerson::canJump)
        .Field("cam", &UserControlThirdPerson::cam);
}

void UserControlThirdPerson::OnCreate() {
    if (g_player && g_player.Get() != this && g_player->GetGameObject() != GetGameObject()) {
        Destroy(GetGameObject());
        return;
    }
    g_player = this;
    _gameControls = &InputProvider::GameControls();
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
    if (g_player.Get() == this) g_player = nullptr;
}

void UserControlThirdPerson::OnStart() {
    if (!cam)
        if (Camera* main = Camera::Main()) cam = main->GetTransform();
}

void UserControlThirdPerson::OnUpdate() {
    if (!_gameControls) return;
    state.input = _gameControls->Player().Move().ReadValue<glm::vec2>();
    const glm::quat camRotation = cam ? cam->Rotation() : glm::quat(1, 0, 0, 0);
    glm::vec3 v = camRotation * glm::vec3(state.input.x, 0, state.input.y);
    if (glm::dot(v, v) >= 1e-10f) {
        // Flatten onto the body's horizontal plane, keeping the stick's magnitude.
        const glm::vec3 up = GetTransform()->Up();
        const float len = glm::length(v);
        const glm::vec3 flat = Math::SafeNormalize(v - up * glm::dot(v, up));
        v = flat * len;
    }
    state.move = v * (walkByDefault ? 0.5f : 1.0f);
    const glm::vec3 camForward = cam ? cam->Forward() : GetTransform()->Forward();
    state.lookPos = GetTransform()->Position() + camForward * 100.0f;
}

void UserControlThirdPerson::OnJumpDown(const InputAction::CallbackContext&) {
    _isJumpProcessed = false;
    state.jump = canJump;
}

void UserControlThirdPerson::OnJumpUp(const InputAction::CallbackContext&) {
    if (_isJumpProcessed) {
        state.jump = false;
        return;
    }
    // A tap shorter than a physics step: keep the jump down until the body has used it.
    if (GetGameObject()->ActiveInHierarchy()) StartRoutine(ClearJumpWhenProcessed());
}

Routine UserControlThirdPerson::ClearJumpWhenProcessed() {
    co_await WaitUntil([this] { return _isJumpProcessed; });
    state.jump = false;
}
