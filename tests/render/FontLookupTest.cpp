#include <gtest/gtest.h>

#include <string>

#include "engine/render/Font.h"

using namespace Engine;

namespace {

// The default font's faces come from fontconfig by family; these are the families it was
// drawn with, and a family nobody installed must be a clear message, never a crash.
TEST(FontLookup, PreferredFamiliesResolveToTheirFiles) {
    struct Case {
        const char* family;
        const char* lang;
        uint32_t probe;
        const char* file;
    };
    const Case cases[] = {
        {"DejaVu Sans", "en", 'A', "DejaVuSans.ttf"},
        {"DejaVu Sans", "ru", 0x0416, "DejaVuSans.ttf"},  // Cyrillic comes from the same face
        {"WenQuanYi Micro Hei", "zh-cn", 0x4E2D, "wqy-microhei.ttc"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string path = Font::FindSystemFont(c.family, c.lang, c.probe, error);
        if (path.empty()) GTEST_SKIP() << "system fonts missing: " << error;
        EXPECT_NE(path.find(c.file), std::string::npos) << c.family << " resolved to " << path;
        EXPECT_TRUE(error.empty()) << error;
    }
}

TEST(FontLookup, AFontWithoutTheWantedCharactersIsAMessage) {
    std::string error;
    // No font has a glyph for a code point in the last private-use plane.
    const std::string path = Font::FindSystemFont("No Such Family", "en", 0x10FFFD, error);
    EXPECT_TRUE(path.empty()) << path;
    EXPECT_NE(error.find("No Such Family"), std::string::npos) << error;
}

}  // namespace
