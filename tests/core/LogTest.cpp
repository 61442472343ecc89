/*
 * Tests how log lines are cleaned and where they go. StripMarkup is checked directly first; then
 * the same three messages are logged at several console levels while a file and a capture listen
 * too. The file must hold each line, dated and without tags, whatever the console level was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "services/TempDir.h"

using namespace Engine;

TEST(Log, RichTextTagsAreStrippedAndOtherAngleBracketsStay) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A tag goes only if its name is a known one and it is closed by '>'. An unknown name, a
    // comparison or an unterminated tag stays as written, since it may be part of the message.
    for (const Case c : {
             Case{"<color=yellow>Purchases sync completed!</color>", "Purchases sync completed!"},
             Case{"Sheet 3 downloaded to <color=grey>/d/Purchases/stats.csv</color>",
                  "Sheet 3 downloaded to /d/Purchases/stats.csv"},
             Case{"<b>bold</b> <i>it</i> <size=20>big</size>", "bold it big"},
             Case{"You didn't add the <Unregistered> state!", "You didn't add the <Unregistered> state!"},
             Case{"tap <Keyboard>/space", "tap <Keyboard>/space"},
             Case{"1 < 2 > 0", "1 < 2 > 0"},
             Case{"<color=red unterminated", "<color=red unterminated"},
             Case{"<colour=red>x", "<colour=red>x"},
         })
        EXPECT_EQ(Log::StripMarkup(c.in), c.out) << c.in;
}

// The file gets the whole log with dates and without mark-up; the console only what its level lets
// through; captures see every line as the game wrote it.
TEST(Log, TheFileGetsEverythingTheConsoleItsLevel) {
    TestSupport::TempDir dir;
    const std::string file = dir / "game.log";
    ASSERT_TRUE(Log::SetFile(file));
    LogCapture capture;
    Log::SetConsoleEnabled(true);
    struct Case {
        LogLevel consoleLevel;
        bool debugShown, infoShown, warningShown;
    };
    for (const Case c : {Case{LogLevel::Info, false, true, true}, Case{LogLevel::Debug, true, true, true},
                         Case{LogLevel::Warning, false, false, true}}) {
        Log::SetConsoleLevel(c.consoleLevel);
        // Capturing has to start before the messages are logged and is ended by GetCapturedStderr,
        // so each pass sees only its own output.
        testing::internal::CaptureStderr();
        Log::Debug("Set GetUp");
        Log::Info("<color=yellow>Purchases sync completed!</color>");
        Log::Warning("Downloading error: HTTP 500");
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(console.find("Set GetUp") != std::string::npos, c.debugShown) << console;
        EXPECT_EQ(console.find("Purchases sync completed!") != std::string::npos, c.infoShown) << console;
        EXPECT_EQ(console.find("Downloading error") != std::string::npos, c.warningShown) << console;
        EXPECT_EQ(console.find("<color"), std::string::npos) << console;
    }
    // Level and console switch belong to the whole process, so they are put back for the tests
    // that follow.
    Log::SetConsoleLevel(LogLevel::Info);
    if (!std::getenv("SANDBOX_TEST_LOG")) Log::SetConsoleEnabled(false);
    Log::SetFile("");

    EXPECT_TRUE(capture.Contains(LogLevel::Debug, "Set GetUp"));
    // The capture still has the tags, unlike console and file.
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "<color=yellow>Purchases sync completed!</color>"));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find("[debug] Set GetUp"), std::string::npos) << log;
    // The line break directly after the text shows that the closing tag is gone too.
    EXPECT_NE(log.find("[info] Purchases sync completed!\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("<color"), std::string::npos) << log;
    // Each line starts with its date: YYYY-MM-DD HH:MM:SS.mmm
    std::istringstream lines(log);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // The date takes 10 characters, the space 1 and the time 12, which makes 23. Stopping on a
        // shorter line also keeps the index checks below in range.
        ASSERT_GE(line.size(), 23u) << line;
        EXPECT_EQ(line[4], '-') << line;
        EXPECT_EQ(line[7], '-') << line;
        EXPECT_EQ(line[10], ' ') << line;
        EXPECT_EQ(line[19], '.') << line;
    }
    // Three passes of three messages, including those the console held back.
    EXPECT_EQ(count, 9);
}
