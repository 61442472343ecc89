#pragma once
// The on-screen side of --profile in a window: the per-phase frame cost the profiler prints
// every 5 s (mean and p99 since the start, allocations per steady frame), and the bots' ragdoll
// budget (ragdolls down, awake, asleep; corpses against the cap). A low, wide panel at the
// bottom centre, where neither the desktop HUD nor the phone's stick and thumb buttons sit,
// kept inside the safe area; it grows on a dense phone screen so its lines stay legible. It takes no touches and
// survives a level's reload. The text changes twice a second, so the panel costs the frame next to nothing.
#include <array>
#include <string>

#include "engine/core/Core.h"

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

namespace Sandbox {

class FrameProfiler;

class ProfileOverlay {
public:
    static constexpr float RefreshSeconds = 0.5f;

    ProfileOverlay(Engine::World& world, const FrameProfiler& profiler);
    ~ProfileOverlay();
    ProfileOverlay(const ProfileOverlay&) = delete;
    ProfileOverlay& operator=(const ProfileOverlay&) = delete;

    // After each frame.
    void Update();
    // The lines under the two tables: the ragdoll budget.
    const std::string& BudgetLine() const { return _budget; }
    Engine::GameObject* Root() const { return _root.Get(); }

private:
    void Build();
    void Refresh();
    void Fit();

    Engine::World& _world;
    const FrameProfiler& _profiler;
    Engine::Ref<Engine::GameObject> _root;
    Engine::Ref<Engine::RectTransform> _panel;
    // Two tables side by side, each of names, means and p99s; then the budget line.
    static constexpr int Columns = 6;
    std::array<Engine::Ref<Engine::Text>, Columns> _columns;
    std::array<std::string, Columns> _texts;
    Engine::Ref<Engine::Text> _budgetText;
    std::string _budget;
    double _nextRefresh = 0.0;
};

}  // namespace Sandbox
