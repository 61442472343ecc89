#pragma once
// Replacing a file so that a crash, a power cut or a full disk at any moment leaves either the
// old contents or the new ones, never a half-written or empty file: write a temporary file in
// the same folder, fsync it, rename it over the target, then fsync the folder so the rename
// itself is durable.
#include <string>
#include <string_view>

namespace Engine {

class AtomicFile {
public:
    // False with `outError` set on any failure; the target is then untouched and the
    // temporary file removed.
    static bool Write(const std::string& path, std::string_view bytes, std::string* outError = nullptr);

    // Fault injection for tests: the next writes fail at this stage as a full disk would
    // (ENOSPC; a failing Write stage writes half the bytes first). Reset with None.
    enum class Stage { None, Open, Write, Sync, Close, Rename, SyncFolder };
    static void FailAtForTests(Stage stage);
};

}  // namespace Engine
