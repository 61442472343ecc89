// The navigation debug view: off until F3, then the mesh, the agents and their paths each frame.
#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/navview/NavDebugView.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

using namespace Engine;
using Json = nlohmann::json;

namespace Testing {
namespace {

// Checks the view by counting the lines that the render system holds after a frame, told apart by
// colour. SetUp() loads a floor and sends one agent across it, so there is a mesh, an agent and a
// path to show. PressToggle() then plays the key press through the keyboard and steps a frame,
// after which the counts are compared with the mesh's own number of edges.
class NavDebugViewTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        const Json floor = {{"name", "Floor"},
                            {"static", true},
                            {"position", {0, -0.5f, 0}},
                            {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {20, 1, 20}}}})}};
        // The level is loaded before the walker is created, so the mesh is there when the agent is
        // added. A failure here keeps the test body from running.
        ASSERT_TRUE(SceneLoader::LoadLevelJson(GetWorld(), {{"objects", Json::array({floor})}}, "floor"));
        GameObject* walker = GetWorld().CreateObject("Walker");
        walker->GetTransform()->SetPosition({-5, 0, 0});
        _agent = walker->AddComponent<NavMeshAgent>();
        _agent->SetDestination({5, 0, 0});
    }

    // What the renderer gets after the frame (it drops expired lines before it draws).
    const std::vector<DebugDrawLine>& Drawn() const { return GetWorld().Get<RenderSystem>()->Debug().Lines(); }
    int Lines() const { return static_cast<int>(Drawn().size()); }
    int LinesOf(const Color& color) const {
        int n = 0;
        // Adds 1 for a match. Colours are compared exactly, so the values in the test must equal
        // those the view draws with.
        for (const DebugDrawLine& l : Drawn()) n += l.color == color;
        return n;
    }
    void PressToggle() {
        GetWorld().Get<InputSystem>()->GetKeyboard().Press(NavDebugView::ToggleKey);
        Step();
        // Released after the step, so the press lasts one whole frame and the next call counts as
        // a new press.
        GetWorld().Get<InputSystem>()->GetKeyboard().Release(NavDebugView::ToggleKey);
    }

    NavMeshAgent* _agent = nullptr;
};

TEST_F(NavDebugViewTest, TheKeyShowsMeshAgentsAndPathsAndHidesThemAgain) {
    Step(5);
    EXPECT_EQ(Lines(), 0) << "off by default";

    PressToggle();
    EXPECT_TRUE(GetWorld().Get<NavDebugView>()->Visible());
    int edges = 0;
    GetWorld().Get<NavSystem>()->Mesh().ForEachEdge([&](const glm::vec3&, const glm::vec3&) { ++edges; });
    ASSERT_GT(edges, 0);
    EXPECT_EQ(LinesOf({0.0f, 0.75f, 1.0f, 0.6f}), edges) << "every outline of the mesh";
    // Twelve pieces of the ring and one line for the post.
    EXPECT_EQ(LinesOf(Color::Green()), 12 + 1) << "the walking agent's ring and post";
    EXPECT_GE(LinesOf({1.0f, 0.92f, 0.016f, 1.0f}), 1) << "its path";
    Step(30);
    EXPECT_EQ(LinesOf({0.0f, 0.75f, 1.0f, 0.6f}), edges) << "drawn anew each frame, never piling up";

    PressToggle();
    Step();
    EXPECT_EQ(Lines(), 0);
}

}  // namespace
}  // namespace Testing
