/*
 * Checks how texts are loaded, chosen by language, filled with values and replaced by a fallback
 * when missing, and ends with a check of the game's own tables. The loaded tables and the current
 * language are shared static state, so tests reset them around their work. The usual path is to
 * read a folder or a table, set the language, then localize a key. Log captures verify that faults
 * in the data are reported as well as survived.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/services/Localization.h"
#include "engine/services/Storage.h"
#include "services/TempDir.h"

using namespace Engine;

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::ResetForTests();
        std::ofstream(_dir / "ui.json") << R"({
            "greeting": {"en": "Hello", "ru": "Привет", "zh-Hans": "你好"},
            "count": {"en": "{0} x{1}", "ru": "{0} x{1}"},
            "english_only": {"en": "Only English"}
        })";
        // Sits beside the good table to show that one unreadable file makes ReadFolder return
        // false without costing the texts of the other.
        std::ofstream(_dir / "broken.json") << "{ not json";
    }
    void TearDown() override { Localization::ResetForTests(); }
    TestSupport::TempDir _dir;
};

}  // namespace

TEST_F(LocalizationTest, TextsFollowTheLanguage) {
    LogCapture log;
    EXPECT_FALSE(Localization::ReadFolder(_dir.Path())) << "the broken table is reported";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json"));
    Localization::SetCurrentLanguage("en");
    EXPECT_EQ(Localization::Localize("greeting"), "Hello");
    // Locale names from the system are accepted and reduced to a table's language: ru_RU.UTF-8
    // becomes ru, and zh_CN finds the zh-Hans text.
    Localization::SetCurrentLanguage("ru_RU.UTF-8");
    EXPECT_EQ(Localization::CurrentLanguage(), "ru");
    EXPECT_EQ(Localization::Localize("greeting"), "Привет");
    Localization::SetCurrentLanguage("zh_CN");
    EXPECT_EQ(Localization::Localize("greeting"), "你好");
    const std::string values[] = {"a", "3"};
    EXPECT_EQ(Localization::Localize("count", values), "a x3");
}

TEST_F(LocalizationTest, MissingTextsShowAFallbackAndWarnOnce) {
    Localization::ReadFolder(_dir.Path());
    Localization::SetCurrentLanguage("ru");
    LogCapture log;
    EXPECT_EQ(Localization::Localize("english_only"), "Only English");
    EXPECT_EQ(Localization::Localize("no_such_key"), "no_such_key");
    EXPECT_EQ(Localization::Localize("no_such_key"), "no_such_key");
    // Three lookups give two warnings: one for the missing Russian text and one for the unknown
    // key, whose second lookup stays silent.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

// A HUD countdown rewrites its line every second: into its own storage, the same text as
// Localize gives, and no allocation once the line has been as long.
TEST_F(LocalizationTest, LocalizingIntoALineGivesTheSameTextWithoutAllocating) {
    Localization::ReadFolder(_dir.Path());
    Localization::SetCurrentLanguage("ru");
    std::string line;
    const std::string_view views[] = {"a", "3"};
    const std::string values[] = {"a", "3"};
    // The four keys cover a plain text, placeholders, the English fallback and an unknown key that
    // is shown as itself.
    for (const char* key : {"greeting", "count", "english_only", "no_such_key_of_some_length"}) {
        Localization::LocalizeInto(line, key, views);
        EXPECT_EQ(line, Localization::Localize(key, values)) << key;
    }
    // Room is made before the counter is read, so that growing the string is not counted against
    // the loop.
    line.reserve(64);
    const uint64_t before = AllocCounter::Count();
    // Even turns write the greeting and odd ones the count, so the line shrinks and grows again.
    // The last turn, 99, is odd and leaves "a x3".
    for (int i = 0; i < 100; ++i) Localization::LocalizeInto(line, i % 2 ? "count" : "greeting", views);
    EXPECT_EQ(AllocCounter::Count(), before);
    EXPECT_EQ(line, "a x3");
}

TEST_F(LocalizationTest, ATableGivenAsTextReplacesTheLoadedOnesAndKeepsItsGoodEntries) {
    Localization::ReadFolder(_dir.Path());
    Localization::SetCurrentLanguage("en");
    LogCapture log;
    // Two entries are faulty: the Russian title is a number, and "bad" holds a string where an
    // object of languages is needed. The call returns false, yet the English title is kept.
    EXPECT_FALSE(Localization::ReadTable(R"({"title": {"en": "Sandbox", "ru": 7}, "bad": "x"})", "inline.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inline.json: key \"title\", language \"ru\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inline.json: key \"bad\""));
    EXPECT_EQ(Localization::Localize("title"), "Sandbox");
    // Nothing is left to find, so the lookup falls back to the key itself.
    EXPECT_EQ(Localization::Localize("greeting"), "greeting") << "the folder's tables are gone";
    EXPECT_FALSE(Localization::ReadTable("[1, 2]", "list.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "list.json is not a JSON object"));
}

TEST_F(LocalizationTest, LanguageChangesAreAnnounced) {
    Localization::SetCurrentLanguage("en");
    int changes = 0;
    // Added after the language is set to English, so that first change is not counted.
    Localization::OnLanguageChanged().Add([&] { ++changes; });
    Localization::SetCurrentLanguage("ru");
    Localization::SetCurrentLanguage("ru-RU");
    // ru-RU reduces to ru, which is already current, so the second call announces nothing.
    EXPECT_EQ(changes, 1);
}

TEST(LocalizationFormat, Placeholders) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Two values are given, so {2} has none and stays as written, as do {x} and a lone brace.
    // {1}{0}{1} gives 3a3, which shows that order and repeats are free.
    const std::string values[] = {"a", "3"};
    for (const Case& c : {Case{"{0} x{1}", "a x3"}, Case{"{1}{0}{1}", "3a3"}, Case{"{2} stays", "{2} stays"},
                          Case{"{x} {", "{x} {"}, Case{"no placeholders", "no placeholders"}})
        EXPECT_EQ(Localization::Format(c.text, values), c.expected) << c.text;
    // The plain "C" locale names no language and is taken as English.
    EXPECT_EQ(Localization::NormalizeLanguage("C"), "en");
    EXPECT_EQ(Localization::NormalizeLanguage("zh_CN.UTF-8"), "zh-Hans");
    EXPECT_EQ(Localization::NormalizeLanguage("ru_RU.UTF-8"), "ru");
}

// Every text the game's content shows exists in English, Simplified Chinese and Russian.
TEST(LocalizationContent, EveryKeyHasTheThreeLanguages) {
    // This test has no fixture, so it clears the shared tables itself, here and at the end.
    Localization::ResetForTests();
    LogCapture log;
    EXPECT_TRUE(Localization::Read());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    for (const auto& entry : std::filesystem::directory_iterator(Storage::ContentPath() + "/locale")) {
        // Looks at the raw JSON, because Localize would hide a missing translation behind the
        // English text.
        const auto doc = nlohmann::json::parse(*Storage::ReadAllText(entry.path().string()));
        for (const auto& [key, texts] : doc.items())
            for (const char* language : {"en", "zh-Hans", "ru"})
                EXPECT_TRUE(texts.contains(language))
                    << entry.path().filename() << ": " << key << " lacks " << language;
    }
    Localization::ResetForTests();
}
