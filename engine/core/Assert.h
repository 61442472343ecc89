#pragma once
// Programming errors: a broken invariant or a call in the wrong state. SANDBOX_ASSERT logs the
// failed condition with its place, then calls the assert handler. Debug builds stop at once
// (the default handler aborts, so the crash report and a debugger see the caller's frame);
// release builds log and go on, since a player's game should limp rather than vanish. The test
// main installs a handler that fails the running test, in every build type.
//
// Content and settings errors are not programming errors: they name the file, object and field
// and use the default (see CheckSetting). Never assert on outside input.
#include <string_view>

namespace Engine {

using AssertHandler = void (*)(const char* condition, std::string_view message, const char* file, int line);

// The handler that runs after the log line; null restores the build's default.
void SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* condition, std::string_view message, const char* file, int line);

}  // namespace Engine

#define SANDBOX_ASSERT(condition, message)                                     \
    do {                                                                       \
        if (!(condition)) [[unlikely]]                                         \
            ::Engine::AssertFailed(#condition, (message), __FILE__, __LINE__); \
    } while (false)
