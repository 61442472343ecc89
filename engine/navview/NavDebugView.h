#pragma once
// The navigation debug view: the mesh's polygon outlines, every agent (a ring of its radius and
// a post of its height: green while it walks, grey while it waits or has arrived, red while it
// is off the mesh) and the corners of its path up to its destination. It lives above both the
// navigation and the renderer, which know nothing of each other, and draws into the renderer's
// debug lines at the end of LateUpdate, once the crowd has moved. F3 switches it on and off;
// SetVisible does from code.
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"
#include "engine/input/Key.h"

namespace Engine {

class World;

class NavDebugView final : public Subsystem {
public:
    static constexpr std::string_view DrawStep = "NavDebugDraw";
    static constexpr Key ToggleKey = Key::F3;

    explicit NavDebugView(World& world) : _world(world) {}
    void AddLoopSteps(PlayerLoopSystem& loop) override;

    bool Visible() const { return _visible; }
    void SetVisible(bool value) { _visible = value; }
    // Reads the key, then draws this frame's lines if the view is on.
    void Update();

private:
    void Draw();

    World& _world;
    bool _visible = false;
    int _meshVersion = -1;
    std::vector<std::pair<glm::vec3, glm::vec3>> _edges;  // the mesh's outlines, kept between bakes
    std::vector<glm::vec3> _corners;
};

}  // namespace Engine
