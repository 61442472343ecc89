#pragma once
// Replacing a file so that a crash, a power cut or a full disk at any moment leaves either the
// old contents or the new ones, never a half-written or empty file: write a temporary file in
// the same folder, fsync it, rename it over the target, then fsync the folder so the rename
// itself is durable.
#include <chrono>
#include <string>
#include <string_view>

namespace Engine {

class AtomicFile {
public:
    // False with `outError` set on any failure; the target is then untouched and the
    // temporary file removed.
    static bool Write(const std::string& path, std::string_view bytes, std::string* outError = nullptr);

    // A write that is killed leaves its temporary file ("<target>.tmp-<pid>") behind. Removes
    // those in `folder` and below whose process is gone or that are older than StaleAfter
    // (a write takes milliseconds; the pid may since belong to another program). Returns
    // how many were removed. Called on the data folder at start.
    static constexpr std::chrono::seconds StaleAfter{60};
    static int RemoveStaleTemporaries(const std::string& folder);

    // Fault injection for tests: the next writes fail at this stage as a full disk would
    // (ENOSPC; a failing Write stage writes half the bytes first). Reset with None.
    enum class Stage { None, Open, Write, Sync, Close, Rename, SyncFolder };
    static void FailAtForTests(Stage stage);
    // Called just before each stage of every write, so a crash test can count the steps and
    // stop the writer dead at any one of them. Null (the default) calls nothing.
    using StepHook = void (*)(Stage stage);
    static void SetStepHookForTests(StepHook hook);
};

}  // namespace Engine
