/*
 * Keeps typed values in a SQLite table, one row per key, and falls back in steps when the file is
 * unusable. The constructor tries the file, then a fresh file after setting a damaged one aside,
 * or a copy in memory when the file can't be written, and last an empty store in memory. Reads and
 * writes share two prepared statements, which are null when no store opened; reads then give the
 * fallback and writes return false. A write to the file commits by itself, so no save call is
 * needed.
 */
#include "engine/services/PrefsStore.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/services/Storage.h"

namespace Engine {

// Only the field that matches `kind` is filled; the others keep their defaults.
struct PrefsStore::Stored {
    Kind kind;
    long long i = 0;
    double f = 0;
    std::string s;
};

namespace {

// These numbers are what the kind column holds on disk, so changing one would make existing rows
// read as another type.
const char* KindName(int kind) {
    switch (kind) {
        case 0: return "an int";
        case 1: return "a float";
        case 2: return "a string";
    }
    return "an unknown kind of value";
}

std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // UTC, so a change of time zone or daylight saving doesn't upset the order of the names.
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// SQLite's own verdicts on the file's contents. Everything else (a full disk, an I/O error, no
// permission) is about the device, and setting the file aside would throw away good values.
bool IsDamage(int rc) {
    // Extended codes carry the primary one in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A file name as the path of a file: URI.
std::string UriPath(const std::string& path) {
    std::string out;
    for (const char c : path) {
        // In a URI '?' starts the parameters, '#' the fragment and '%' an escape, so "a?b#1.db"
        // has to become "a%3Fb%231.db" to name the same file.
        if (c == '%' || c == '?' || c == '#') out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else out += c;
    }
    return out;
}

// `value` has no declared type, so SQLite stores what was bound without converting it. Read
// depends on this: in an INTEGER column 1.0 would turn into an integer and no longer pass as a
// float.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";

// Process-wide, and in force for each later OpenAt until set back; the stores in memory ignore
// both.
std::atomic<int> g_failSetUp{SQLITE_OK};
std::atomic<bool> g_readOnlyDisk{false};

}  // namespace

// _persistent is set only where OpenAt reports Writable, so it tells values that reach the disk
// from those that last for this run.
PrefsStore::PrefsStore(std::string path) : _path(std::move(path)) {
    if (CreateFolder()) {
        switch (OpenAt(_path)) {
            case Opened::Writable: _persistent = true; return;
            case Opened::Damaged:
                Log::Error("Preferences: {} cannot be used; setting it aside and starting with defaults", _path);
                // With the old file out of the way, this second OpenAt creates an empty one. If
                // either step fails, the store in memory below takes over.
                if (SetAside() && OpenAt(_path) == Opened::Writable) {
                    _persistent = true;
                    return;
                }
                break;
            case Opened::ReadOnly:
            case Opened::Failed:
                // A full or read-only disk says nothing about the values: keep the file as it
                // is and play with what it holds.
                if (CopyIntoMemory()) {
                    Log::Warning(
                        "Preferences: {} cannot be written; its values are used, and changes are kept in "
                        "memory for this run only",
                        _path);
                    return;
                }
                break;
        }
    }
    if (Storage::FileExists(_path))
        Log::Error("Preferences: cannot use {}; it is left as it is and preferences are kept in memory for this run",
                   _path);
    else Log::Error("Preferences: cannot create {}; preferences are kept in memory for this run", _path);
    if (!OpenInMemory()) Log::Error("Preferences: no store at all; every read gives its default");
}

PrefsStore::~PrefsStore() { Close(); }

void PrefsStore::FailSetUpForTests(int sqliteCode) { g_failSetUp.store(sqliteCode, std::memory_order_relaxed); }
void PrefsStore::ReadOnlyDiskForTests(bool readOnly) { g_readOnlyDisk.store(readOnly, std::memory_order_relaxed); }

// Statements go before the connection, since sqlite3_close refuses to close one that still has
// any. Finalizing null does nothing and the pointers are cleared, so calling this again does no
// harm.
void PrefsStore::Close() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    _select = _upsert = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

bool PrefsStore::CreateFolder() {
    const size_t slash = _path.rfind('/');
    // A bare file name or one directly under the root has no folder to create; "a/b/prefs.db" asks
    // for "a/b".
    if (slash == std::string::npos || slash == 0) return true;
    std::string error;
    if (Storage::CreateDirectories(_path.substr(0, slash), &error)) return true;
    Log::Error("Preferences: cannot create the folder of {}: {}", _path, error);
    return false;
}

// Leaves the connection and both statements ready only for Writable; the other results come back
// with everything closed, so the constructor can go straight on to its next attempt.
PrefsStore::Opened PrefsStore::OpenAt(const std::string& file) {
    Close();
    const int access = g_readOnlyDisk.load(std::memory_order_relaxed) ? SQLITE_OPEN_READONLY
                                                                      : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(file.c_str(), &_db, access | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning("Preferences: cannot open {}: {}", file, _db ? sqlite3_errmsg(_db) : "out of memory");
        // A failed open usually still hands out a connection, which has to be closed.
        Close();
        return IsDamage(rc) ? Opened::Damaged : Opened::Failed;
    }
    // Waits up to two seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(_db, 2000);
    // Reading the schema is the first thing that touches the file's pages, so a file that is
    // not a database at all fails here; quick_check then catches damaged pages.
    const std::string setup = std::string("PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL;") + Schema;
    char* error = nullptr;
    const int injected = g_failSetUp.load(std::memory_order_relaxed);
    // An injected code stands in for the whole set-up, and `error` stays null; the text then comes
    // from sqlite3_errstr.
    rc = injected != SQLITE_OK ? injected : sqlite3_exec(_db, setup.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        Close();
        if (IsDamage(rc)) {
            Log::Error("Preferences: {} is not a usable store: {}", file, why);
            return Opened::Damaged;
        }
        Log::Warning("Preferences: cannot set up {}: {}", file, why);
        return Opened::Failed;
    }
    // A sound file answers with one row, "ok"; other text describes damage. No row means the check
    // could not run, for instance on an I/O error, and then the error code decides between Damaged
    // and Failed.
    sqlite3_stmt* check = Prepare("PRAGMA quick_check;");
    rc = check ? sqlite3_step(check) : sqlite3_errcode(_db);
    const bool checked = rc == SQLITE_ROW;
    const bool ok = checked && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    if (!checked) rc = sqlite3_errcode(_db);
    sqlite3_finalize(check);
    if (!ok) {
        const bool damaged = checked || IsDamage(rc);
        if (damaged) Log::Error("Preferences: {} failed its integrity check", file);
        else Log::Warning("Preferences: cannot check {}: {}", file, sqlite3_errstr(rc));
        Close();
        return damaged ? Opened::Damaged : Opened::Failed;
    }
    if (!PrepareStatements()) {
        // Taken before Close, which drops the connection that holds the code.
        rc = sqlite3_errcode(_db);
        Close();
        return IsDamage(rc) ? Opened::Damaged : Opened::Failed;
    }
    // SQLite quietly opens a file it may not write read-only; every write would then fail.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        Close();
        return Opened::ReadOnly;
    }
    return Opened::Writable;
}

// May leave one statement prepared when the other fails; callers answer false with Close, which
// finalizes it.
bool PrefsStore::PrepareStatements() {
    _select = Prepare("SELECT kind, value FROM prefs WHERE key = ?1;");
    // The update replaces the kind along with the value, so a key set as an int and then as a
    // string keeps a single row, now a string.
    _upsert = Prepare(
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value;");
    return _select && _upsert;
}

bool PrefsStore::OpenInMemory() {
    Close();
    if (sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(_db, Schema, nullptr, nullptr, nullptr) != SQLITE_OK || !PrepareStatements()) {
        Close();
        return false;
    }
    return true;
}

// Fills a database in memory from the file without writing to the file. Returns false with
// everything closed when there is no file or neither way of opening it gives a full copy.
bool PrefsStore::CopyIntoMemory() {
    if (!Storage::FileExists(_path) || !OpenInMemory()) return false;
    // The backup replaces the whole database beneath these statements, so they are dropped here
    // and prepared again once it is done.
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    _select = _upsert = nullptr;
    // Read-only first, which still sees a journal left by a crash; a folder where not even the
    // journal's index can be made only allows reading the file as it stands.
    bool copied = false;
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        sqlite3* disk = nullptr;
        const std::string uri = "file:" + UriPath(_path) + mode;
        if (sqlite3_open_v2(uri.c_str(), &disk, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(_db, "main", disk, "main");
            // -1 asks for all pages in one step; anything but SQLITE_DONE means the copy is
            // incomplete, and the next mode is tried.
            copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            sqlite3_backup_finish(backup);
        }
        sqlite3_close(disk);
        if (copied) break;
    }
    // The schema runs again because the copied file may have no prefs table, and preparing the
    // statements would then fail.
    if (!copied || sqlite3_exec(_db, Schema, nullptr, nullptr, nullptr) != SQLITE_OK || !PrepareStatements()) {
        Log::Error("Preferences: cannot read {}", _path);
        Close();
        return false;
    }
    return true;
}

// The caller owns the statement and has to finalize it; null means the SQL could not be compiled,
// which is logged here.
sqlite3_stmt* PrefsStore::Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        Log::Error("Preferences: {}", sqlite3_errmsg(_db));
        return nullptr;
    }
    return stmt;
}

bool PrefsStore::SetAside() {
    Close();
    const std::string aside = _path + ".corrupt-" + TimeStamp();
    std::error_code ec;
    if (std::filesystem::exists(_path, ec)) {
        // The main file moves first: if that fails, its journals have not been touched and the set
        // stays together.
        std::filesystem::rename(_path, aside, ec);
        if (ec) {
            // Never deleted: what cannot be moved aside stays for a later start to retry.
            Log::Error("Preferences: cannot move {} aside: {}", _path, ec.message());
            return false;
        }
        Log::Error("Preferences: the damaged store was kept as {}", aside);
    }
    // The journal files belong to the damaged store; replaying them into a new one would
    // bring the damage back.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = _path + suffix;
        // The suffix goes after the new name, where SQLite looks for it, so the kept store still
        // has its journal. One that can't be moved is deleted, since under the old name it would
        // be taken for the new store's.
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, aside + suffix, ec);
        if (ec) std::filesystem::remove(side, ec);
    }
    return true;
}

// Gives nothing for an absent key, a failed read or a value of another kind, so the getters need
// just one test for their fallback.
std::optional<PrefsStore::Stored> PrefsStore::Read(std::string_view key, Kind expected) {
    if (!_select) return std::nullopt;
    sqlite3_reset(_select);
    // The length is passed because a view need not end in a zero, and SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(_select);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) Log::Error("Preferences: cannot read \"{}\": {}", key, sqlite3_errmsg(_db));
        sqlite3_reset(_select);
        return std::nullopt;
    }
    const int kind = sqlite3_column_int(_select, 0);
    const int type = sqlite3_column_type(_select, 1);
    // The kind column and the storage class of the value must agree; a row marked as an int that
    // holds text counts as damaged.
    const bool typeOk = (kind == 0 && type == SQLITE_INTEGER) || (kind == 1 && type == SQLITE_FLOAT) ||
                        (kind == 2 && type == SQLITE_TEXT);
    if (kind != static_cast<int>(expected) || !typeOk) {
        // A key stored with SetInt and read with GetFloat ends here: no conversion is made, the
        // message says "holds an int, not a float", and the row stays as it was.
        Log::Warning("Preferences: \"{}\" holds {}, not {}; using the default", key,
                     typeOk ? KindName(kind) : "a damaged value", KindName(static_cast<int>(expected)));
        sqlite3_reset(_select);
        return std::nullopt;
    }
    Stored out;
    out.kind = expected;
    if (expected == Kind::Int) out.i = sqlite3_column_int64(_select, 1);
    else if (expected == Kind::Float) out.f = sqlite3_column_double(_select, 1);
    else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_select, 1));
        // Uses the byte count rather than the terminator, so a string with a zero inside comes
        // back whole. The text is fetched first, as the count refers to that form.
        out.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(_select, 1)));
    }
    // A statement left on its row would keep a read transaction open and hold back the journal's
    // checkpoints.
    sqlite3_reset(_select);
    return out;
}

int PrefsStore::GetInt(std::string_view key, int fallback) {
    auto v = Read(key, Kind::Int);
    return v ? static_cast<int>(v->i) : fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) {
    auto v = Read(key, Kind::Float);
    // SetFloat widened the value to a double, which is exact, so narrowing it gives back the same
    // float.
    return v ? static_cast<float>(v->f) : fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) {
    auto v = Read(key, Kind::String);
    return v ? std::move(v->s) : std::string(fallback);
}

// Looks for the row and not its kind, so this can be true for a key whose getter still returns the
// fallback.
bool PrefsStore::HasKey(std::string_view key) {
    if (!_select) return false;
    sqlite3_reset(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(_select) == SQLITE_ROW;
    sqlite3_reset(_select);
    return found;
}

// The caller has already bound the value as parameter 3; key and kind are added here. True means
// the store took the value, which for a store in memory doesn't put it on disk.
bool PrefsStore::Write(std::string_view key, Kind kind, sqlite3_stmt* bound) {
    sqlite3_bind_text(bound, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(bound, 2, static_cast<int>(kind));
    const int rc = sqlite3_step(bound);
    sqlite3_reset(bound);
    // A reset keeps the bindings; clearing them stops this value from carrying over into a later
    // write and frees SQLite's copy.
    sqlite3_clear_bindings(bound);
    if (rc != SQLITE_DONE) {
        Log::Error("Preferences: cannot store \"{}\": {}", key, sqlite3_errmsg(_db));
        return false;
    }
    return true;
}

bool PrefsStore::SetInt(std::string_view key, int value) {
    if (!_upsert) return false;
    sqlite3_bind_int64(_upsert, 3, value);
    return Write(key, Kind::Int, _upsert);
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    if (!_upsert) return false;
    sqlite3_bind_double(_upsert, 3, static_cast<double>(value));
    return Write(key, Kind::Float, _upsert);
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!_upsert) return false;
    sqlite3_bind_text(_upsert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return Write(key, Kind::String, _upsert);
}

bool PrefsStore::DeleteKey(std::string_view key) {
    if (!_db) return false;
    // Prepared for each call and finalized below, unlike the two shared statements. Deleting an
    // absent key also returns true, since the statement completes with no rows changed.
    sqlite3_stmt* del = Prepare("DELETE FROM prefs WHERE key = ?1;");
    if (!del) return false;
    sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(del) == SQLITE_DONE;
    sqlite3_finalize(del);
    return ok;
}

bool PrefsStore::DeleteAll() {
    // Removes the rows but keeps the table, so the prepared statements go on working.
    return _db && sqlite3_exec(_db, "DELETE FROM prefs;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace Engine
