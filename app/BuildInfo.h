#pragma once
// What this build is: the game's version and the source commit it was built from.

namespace Sandbox {

const char* GameVersion();
// The commit the build system saw when it configured this build; "unknown" outside git.
const char* BuildCommit();

}  // namespace Sandbox
