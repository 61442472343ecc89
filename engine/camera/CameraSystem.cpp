/*
 * Decides which virtual camera is live and moves the main camera to it. Virtual cameras and brains
 * join the system's lists when enabled and leave when disabled or destroyed, each remembering its
 * own slot. Once a frame the system updates the brains; a brain asks for the live camera, starts a
 * blend if it changed, has it compute its placement and writes the result to its own object. The
 * lists hold plain pointers, so an object must unregister before it goes away.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/MathUtil.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace Engine {

void CameraSystem::AddLoopSteps(PlayerLoopSystem& loop) {
    loop.InsertStep(LoopPhase::LateUpdate, {"CameraBrainUpdate", [this] { Update(_world.GetClock().DeltaTime()); }},
                    LoopStep::LateUpdate);
}

void CameraSystem::Register(VirtualCamera* v) {
    // Taken even when the camera is already listed, so registering again makes it the newest among
    // equal priorities.
    v->_activation = _nextActivation++;
    if (v->_systemIndex >= 0) return;
    v->_systemIndex = static_cast<int>(_cameras.size());
    _cameras.push_back(v);
}

void CameraSystem::Unregister(VirtualCamera* v) {
    const int i = v->_systemIndex;
    v->_systemIndex = -1;
    // A second call finds slot -1 and does nothing, so OnDisable followed by the destructor is
    // fine.
    if (i < 0 || i >= static_cast<int>(_cameras.size()) || _cameras[static_cast<size_t>(i)] != v) return;
    _cameras.erase(_cameras.begin() + i);
    // Cameras behind the removed one moved down a place: removing slot 0 of three turns slots 1
    // and 2 into 0 and 1.
    for (size_t k = static_cast<size_t>(i); k < _cameras.size(); ++k) _cameras[k]->_systemIndex = static_cast<int>(k);
}

void CameraSystem::Register(CameraBrain* b) {
    if (b->_systemIndex >= 0) return;
    b->_systemIndex = static_cast<int>(_brains.size());
    _brains.push_back(b);
}

void CameraSystem::Unregister(CameraBrain* b) {
    const int i = b->_systemIndex;
    b->_systemIndex = -1;
    if (i < 0 || i >= static_cast<int>(_brains.size()) || _brains[static_cast<size_t>(i)] != b) return;
    _brains.erase(_brains.begin() + i);
    for (size_t k = static_cast<size_t>(i); k < _brains.size(); ++k) _brains[k]->_systemIndex = static_cast<int>(k);
}

// Null when no virtual camera is enabled. List order does not matter, as each registration has its
// own activation number.
VirtualCamera* CameraSystem::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : _cameras)
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->_activation > best->_activation))
            best = v;
    return best;
}

void CameraSystem::Update(float dt) {
    for (size_t i = 0; i < _brains.size(); ++i) {
        CameraBrain* b = _brains[i];
        b->ManualUpdate(b->ignoreTimeScale ? _world.GetClock().UnscaledDeltaTime() : dt);
    }
}

// ---- CameraBrain ----

SANDBOX_DESCRIBE(CameraBrain) {
    t.Field("DefaultBlendTime", &CameraBrain::defaultBlendTime)
        .Field("IgnoreTimeScale", &CameraBrain::ignoreTimeScale)
        .Field("ApplyLens", &CameraBrain::applyLens);
}

CameraBrain::~CameraBrain() {
    if (_systemIndex >= 0)
        if (CameraSystem* cs = GetWorld().Get<CameraSystem>()) cs->Unregister(this);
}

void CameraBrain::OnEnable() {
    if (CameraSystem* cs = GetWorld().Get<CameraSystem>()) cs->Register(this);
}

void CameraBrain::OnDisable() {
    if (CameraSystem* cs = GetWorld().Get<CameraSystem>()) cs->Unregister(this);
}

void CameraBrain::ManualUpdate(float dt) {
    CameraSystem* cs = GetWorld().Get<CameraSystem>();
    if (!cs) return;
    Camera* cam = GetComponent<Camera>();
    Transform* t = GetTransform();
    VirtualCamera* live = cs->LiveCamera();
    VirtualCamera* previous = _active.Get();
    if (live != previous) {
        if (live) {
            // The first camera to go live is cut to. _blendTime keeps its value after a blend
            // ends, so a camera that appears after a spell without one still blends if the last
            // switch did.
            if (previous || _blendTime > 0.0f) {
                // Blend from wherever the camera is now, also from the middle of a blend.
                _fromPosition = t->Position();
                _fromRotation = t->Rotation();
                _fromFov = cam ? cam->fieldOfView : live->fieldOfView;
                _blendTime = std::max(0.0f, defaultBlendTime);
            } else {
                _blendTime = 0.0f;
            }
            _blendElapsed = 0.0f;
            // Drops old damping lag, so the blend heads for the settled placement.
            live->SnapToTarget();
        }
        // Set before the event, so handlers already see the new camera through
        // ActiveVirtualCamera.
        _active = live;
        OnCameraActivated.Invoke(live, previous);
    }
    if (!live) return;
    live->UpdateState(dt);
    glm::vec3 pos = live->StatePosition();
    glm::quat rot = live->StateRotation();
    float fov = live->fieldOfView;
    if (_blendTime > 0.0f && _blendElapsed < _blendTime) {
        _blendElapsed += dt;
        const float x = std::clamp(_blendElapsed / _blendTime, 0.0f, 1.0f);
        // Smoothstep: 0.15 s into a 0.6 s blend, x is 0.25 and s about 0.156. The start stays
        // fixed while the end follows the live camera.
        const float s = x * x * (3.0f - 2.0f * x);
        pos = glm::mix(_fromPosition, pos, s);
        rot = Math::Slerp(_fromRotation, rot, s);
        fov = _fromFov + (fov - _fromFov) * s;
    }
    t->SetPositionAndRotation(pos, rot);
    if (cam && applyLens) {
        cam->fieldOfView = fov;
        cam->nearClipPlane = live->nearClipPlane;
        cam->farClipPlane = live->farClipPlane;
    }
}

}  // namespace Engine
