/*
 * Checks that the progress bar redraws at a pace set by real time, finishes its output with a
 * newline and is wanted only on a terminal. A temporary file stands in for the terminal, and its
 * contents are read back after Finish.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/ProgressBar.h"

using Sandbox::ProgressBar;

namespace {

std::string ReadAll(std::FILE* f) {
    std::string s;
    // Also needed between writing and reading the same C stream.
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

}  // namespace

// A fast headless run steps hundreds of frames per real second; the bar follows real time.
TEST(ProgressBar, RedrawsOnRealTimeNotPerFrame) {
    struct Case {
        int frames;
        double realSeconds;  // the whole run
        int maxDraws;        // Update's draws, Finish not counted
    };
    for (const Case c : {Case{600, 0.1, 1}, Case{600, 2.0, 9}, Case{10, 10.0, 10}}) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ProgressBar bar(f, 10.0);
        // The first argument is game time: 600 frames reach the bar's full 10 s, whether they took
        // 0.1 or 2 real seconds.
        for (int i = 1; i <= c.frames; ++i) bar.Update(i / 60.0, c.realSeconds * i / c.frames);
        EXPECT_LE(bar.Draws(), c.maxDraws) << c.frames << " frames in " << c.realSeconds << " s";
        EXPECT_GE(bar.Draws(), 1);
        bar.Finish(c.frames / 60.0);
        const std::string out = ReadAll(f);
        // Allows under 60 bytes per draw, Finish included: 120 for the first case.
        EXPECT_LT(out.size(), static_cast<size_t>(c.maxDraws + 1) * 60u);
        EXPECT_EQ(out.back(), '\n') << "the shell prompt starts on its own line";
        std::fclose(f);
    }
}

TEST(ProgressBar, OnlyATerminalGetsIt) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(ProgressBar::WantedOn(f));
    std::fclose(f);
    EXPECT_FALSE(ProgressBar::WantedOn(nullptr));
}
