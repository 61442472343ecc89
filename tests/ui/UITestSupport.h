#pragma once
// Headless UI world: a screen of a known size, a canvas with a hit tester, helpers to make
// elements and to drive a pointer frame by frame.
#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

namespace Testing {

class UIWorld : public TestWorld {
protected:
    void SetUp() override {
        Engine::Screen::SetSize(1920, 1080);
        TestWorld::SetUp();
        _ui = _world->Get<Engine::UISystem>();
        Engine::GameObject* go = GetWorld().CreateObject("Canvas");
        _canvas = go->AddComponent<Engine::Canvas>();
        go->AddComponent<Engine::GraphicRaycaster>();
    }
    void TearDown() override {
        TestWorld::TearDown();
        Engine::Screen::SetSize(1280, 720);
    }

    // An element at `pos` (anchored to the canvas centre) of `size`, under `parent` or the canvas.
    template <class T = Engine::Image>
    T* Element(const char* name, glm::vec2 pos, glm::vec2 size, Engine::Transform* parent = nullptr) {
        Engine::GameObject* go = GetWorld().CreateObject(name, parent ? parent : _canvas->GetTransform());
        auto* rt = go->AddComponent<Engine::RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return go->AddComponent<T>();
    }
    // Feeds one frame of the mouse pointer.
    void Pointer(glm::vec2 screen, bool pressed, int id = Engine::UISystem::MousePointerId) {
        _ui->SetPointer(id, screen, pressed);
        Step();
    }
    static glm::vec2 Centre() { return {960.0f, 540.0f}; }

    Engine::UISystem* _ui = nullptr;
    Engine::Canvas* _canvas = nullptr;
};

}  // namespace Testing
