/*
 * Fills the parts of a notice line, skipping a part whose reference is unset. SetText and SetCount
 * also switch their text's object on, so a line can start with both hidden and show only what it
 * was given; SetSprite leaves visibility alone.
 */
#include "game/ui/DropNote.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

SANDBOX_DESCRIBE(DropNote) {
    t.Field("_itemImage", &DropNote::_itemImage)
        .Field("_textField", &DropNote::_textField)
        .Field("_countField", &DropNote::_countField)
        .Method("SetText", &DropNote::SetText);
}

void DropNote::SetSprite(std::shared_ptr<Engine::Sprite> sprite) {
    if (_itemImage) _itemImage->sprite = std::move(sprite);
}

void DropNote::SetText(std::string text) {
    if (!_textField) return;
    _textField->SetText(std::move(text));
    _textField->GetGameObject()->SetActive(true);
}

void DropNote::SetCount(std::string count, Engine::Color color) {
    if (!_countField) return;
    _countField->SetText(std::move(count));
    _countField->color = color;
    _countField->GetGameObject()->SetActive(true);
}
