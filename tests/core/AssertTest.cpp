/*
 * Checks that a failed SANDBOX_ASSERT becomes a nonfatal gtest failure plus a log entry with the
 * condition's text, while a true condition runs once and logs nothing.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace {

int g_calls = 0;
bool CountedTrue() {
    ++g_calls;
    return true;
}

}  // namespace

TEST(Assert, AFailedAssertFailsTheTestAndLogsWhere) {
    Engine::LogCapture log;
    EXPECT_NONFATAL_FAILURE(SANDBOX_ASSERT(1 + 1 == 3, "arithmetic broke"), "arithmetic broke");
    EXPECT_TRUE(log.Contains("assertion failed at"));
    EXPECT_TRUE(log.Contains("arithmetic broke (1 + 1 == 3)"));
}

TEST(Assert, AHoldingConditionIsEvaluatedOnceAndSaysNothing) {
    Engine::LogCapture log;
    // The counter is a global, so a repeated run would start from the old count.
    g_calls = 0;
    SANDBOX_ASSERT(CountedTrue(), "never shown");
    EXPECT_EQ(g_calls, 1);
    EXPECT_FALSE(log.Contains("assertion failed"));
}
