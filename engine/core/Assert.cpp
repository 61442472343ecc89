/*
 * Logs a failed assertion, then calls a replaceable handler. The default one aborts, but with
 * NDEBUG defined it returns and the program runs on.
 */
#include "engine/core/Assert.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace Engine {
namespace {

void DefaultHandler(const char*, std::string_view, const char*, int) {
#ifndef NDEBUG
    std::abort();
#endif
}

AssertHandler g_handler = &DefaultHandler;

}  // namespace

// Null restores the default, so g_handler can be called unchecked.
void SetAssertHandler(AssertHandler handler) { g_handler = handler ? handler : &DefaultHandler; }

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    Log::Error("assertion failed at {}:{}: {} ({})", file, line, message, condition);
    g_handler(condition, message, file, line);
}

}  // namespace Engine
