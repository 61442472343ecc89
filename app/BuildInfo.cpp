/*
 * Gives the version and the compiled-in commit, with "unknown" for an empty one.
 */
#include "app/BuildInfo.h"

#ifndef SANDBOX_COMMIT
#define SANDBOX_COMMIT "unknown"
#endif

namespace Sandbox {

const char* GameVersion() { return "0.1.0"; }
const char* BuildCommit() { return SANDBOX_COMMIT[0] ? SANDBOX_COMMIT : "unknown"; }

}  // namespace Sandbox
