#pragma once
// Key-value preferences in one SQLite file. Each write is its own transaction in a WAL journal
// with full sync, so a crash at any moment leaves the old value or the new one, never part of
// one. Only a file that SQLite itself reports as damaged (not a database, corrupt pages, a
// failed integrity check) is moved aside (".corrupt-" plus a time stamp) with an error in the
// log, and a fresh store starts with defaults. Any other failure (a full or read-only disk,
// an I/O error) never touches the file: its values are copied into memory, changes live there
// for this run with a warning, and the next start that can write finds everything as it was.
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class PrefsStore {
public:
    explicit PrefsStore(std::string path);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    const std::string& Path() const { return _path; }
    // False when the store fell back to memory (nothing will persist).
    bool Persistent() const { return _persistent; }

    // Fault injection for tests (a disk cannot be filled or made read-only for root): the set-up
    // of a store file fails with this SQLite result code (0: no fault), and files open as on a
    // read-only disk.
    static void FailSetUpForTests(int sqliteCode);
    static void ReadOnlyDiskForTests(bool readOnly);

    // Reads return `fallback` for a missing key, and also (with a warning) for a key that
    // holds another kind of value.
    int GetInt(std::string_view key, int fallback = 0);
    float GetFloat(std::string_view key, float fallback = 0.0f);
    std::string GetString(std::string_view key, std::string_view fallback = {});
    bool HasKey(std::string_view key);

    // False (with an error in the log) when the write did not reach the store.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

private:
    enum class Kind : int { Int = 0, Float = 1, String = 2 };
    struct Stored;

    // What opening a file came to; only Damaged allows setting the file aside.
    enum class Opened { Writable, ReadOnly, Damaged, Failed };

    bool CreateFolder();
    Opened OpenAt(const std::string& file);
    bool OpenInMemory();
    bool CopyIntoMemory();
    bool PrepareStatements();
    bool SetAside();
    void Close();
    std::optional<Stored> Read(std::string_view key, Kind expected);
    bool Write(std::string_view key, Kind kind, sqlite3_stmt* bound);
    sqlite3_stmt* Prepare(const char* sql);

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    bool _persistent = false;
};

}  // namespace Engine
