#pragma once
// One line of a loot notice: the item's picture, its name and how many came.
#include <memory>
#include <string>

#include "engine/core/Core.h"

namespace Engine {
class Image;
class Text;
class Sprite;
}  // namespace Engine

class DropNote : public Engine::Behaviour {
    SANDBOX_REFLECT(DropNote);

public:
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite);
    void SetText(std::string text);
    void SetCount(std::string count, Engine::Color color);

private:
    Engine::Ref<Engine::Image> _itemImage;
    Engine::Ref<Engine::Text> _textField;
    Engine::Ref<Engine::Text> _countField;
};
