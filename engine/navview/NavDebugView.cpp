/*
 * Draws the navigation state as debug lines, rebuilt each frame while the view is on. Update
 * handles the toggle key and then calls Draw, which reads the mesh and agents from NavSystem and
 * writes lines to RenderSystem. The mesh outlines are cached and refetched when NavSystem's mesh
 * version differs from the one last seen; agents and paths are read afresh each time.
 */
#include "engine/navview/NavDebugView.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

namespace {

constexpr Color MeshColor{0.0f, 0.75f, 1.0f, 0.6f};
constexpr Color PathColor{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color WalkingColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color WaitingColor{0.6f, 0.6f, 0.6f, 1.0f};
constexpr Color OffMeshColor{1.0f, 0.0f, 0.0f, 1.0f};
// Lifted a little off the floor so the outlines do not flicker in it.
constexpr float Lift = 0.05f;
constexpr int RingSegments = 12;
// The renderer drops expired lines before it draws its frame, so a line of no duration drawn
// during the frame would never be seen; this one lasts through the frame's draw and is gone by
// the next.
constexpr float ThisFrame = 1e-4f;

}  // namespace

void NavDebugView::AddLoopSteps(PlayerLoopSystem& loop) {
    loop.InsertStep(LoopPhase::LateUpdate, {std::string(DrawStep), [this] { Update(); }});
}

void NavDebugView::Update() {
    // Without an input system the key is skipped, but a view switched on from code still draws.
    if (const InputSystem* input = _world.Get<InputSystem>())
        if (input->GetKeyboard().WasPressedThisFrame(ToggleKey)) {
            _visible = !_visible;
            Log::Info("Navigation debug view {}", _visible ? "on" : "off");
        }
    if (_visible) Draw();
}

void NavDebugView::Draw() {
    NavSystem* nav = _world.Get<NavSystem>();
    RenderSystem* render = _world.Get<RenderSystem>();
    if (!nav || !render) return;
    DebugDraw& debug = render->Debug();
    // The stored version starts at -1 and the nav system's at 0, so the first draw fetches the
    // edges. A bake made while the view is hidden is picked up by the next draw.
    if (_meshVersion != nav->MeshVersion()) {
        _meshVersion = nav->MeshVersion();
        _edges.clear();
        nav->Mesh().ForEachEdge([&](const glm::vec3& a, const glm::vec3& b) { _edges.emplace_back(a, b); });
    }
    const glm::vec3 lift(0.0f, Lift, 0.0f);
    for (const auto& [a, b] : _edges) debug.Line(a + lift, b + lift, MeshColor, ThisFrame);

    for (const NavMeshAgent* agent : nav->Agents()) {
        const glm::vec3 at = agent->GetTransform()->Position();
        const bool walking = agent->IsOnNavMesh() && !agent->ReachedEndOfPath();
        // Off the mesh is tested first, because walking is false there too and the agent would
        // come out grey.
        const Color color = !agent->IsOnNavMesh() ? OffMeshColor : walking ? WalkingColor : WaitingColor;
        for (int i = 0; i < RingSegments; ++i) {
            // Each segment spans 30 degrees; with radius 0.5 the first runs from (0.5, 0, 0) to
            // about (0.433, 0, 0.25).
            const float a0 = 6.2831853f * static_cast<float>(i) / RingSegments;
            const float a1 = 6.2831853f * static_cast<float>(i + 1) / RingSegments;
            const float r = agent->Radius();
            debug.Line(at + lift + glm::vec3(std::cos(a0) * r, 0, std::sin(a0) * r),
                       at + lift + glm::vec3(std::cos(a1) * r, 0, std::sin(a1) * r), color, ThisFrame);
        }
        debug.Line(at, at + glm::vec3(0, agent->Height(), 0), color, ThisFrame);
        if (!walking) continue;
        agent->GetCorners(_corners);
        glm::vec3 from = at;
        for (const glm::vec3& c : _corners) {
            debug.Line(from + lift, c + lift, PathColor, ThisFrame);
            from = c;
        }
        // Here from is the last corner, or the agent's position if there were none, so this line
        // closes the gap to the destination.
        if (agent->HasDestination()) debug.Line(from + lift, agent->Destination() + lift, PathColor * 0.6f, ThisFrame);
    }
}

}  // namespace Engine
