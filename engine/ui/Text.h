#pragma once
// A UI text: UTF-8 string, size, colour, alignment, wrapping, line spacing and best fit,
// drawn with the default font (Latin, Cyrillic and CJK) unless another is set.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Text : public Graphic {
    SANDBOX_REFLECT(Text);

public:
    Text();

    std::string text;
    std::shared_ptr<Font> font;  // null: Font::Default()
    float fontSize = 28.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    float minSize = 10.0f;
    // A soft dark outline keeps white text readable over a bright sky.
    float outline = 0.0f;
    Color outlineColor = Color(0, 0, 0, 0.6f);

    void SetText(std::string value) { text = std::move(value); }
    Font& ActiveFont() const;
    // Glyphs laid out at the last draw (or now, if never drawn).
    const std::vector<LaidGlyph>& Glyphs();
    // Size the text needs at the current font size without wrapping.
    glm::vec2 PreferredSize();

    void Populate(UIDrawList& list, const GraphicContext& context) override;

private:
    void Relayout();

    std::vector<LaidGlyph> _glyphs;
    std::string _laidText;
    glm::vec4 _laidRect{-1.0f};
    float _laidSize = -1.0f;
    int _laidAlign = -1;
    bool _laidWrap = false;
    float _laidSpacing = 0.0f;
    bool _laidBestFit = false;
};

}  // namespace Engine
