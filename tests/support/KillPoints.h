#pragma once
// The kill tests' seam: every call that changes a file through SQLite (a write, a truncation, a
// sync, a deletion) and every step of an atomic file write counts as one operation, and the
// process dies by SIGKILL just before operation N once armed. Used only in a forked child.
namespace TestSupport {

class KillPoints {
public:
    // 0: count only.
    static void ArmAt(int n);
    // One operation is about to happen (the seam calls it; a test may for steps of its own).
    static void Operation();
    // Wraps the default SQLite file system so that its file changes count; once per process.
    static void InstallCountingVfs();
};

}  // namespace TestSupport
