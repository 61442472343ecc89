#include "engine/services/PrefsStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/Storage.h"

namespace Engine {

struct PrefsStore::Stored {
    Kind kind;
    long long i = 0;
    double f = 0;
    std::string s;
};

namespace {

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
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

PrefsStore::PrefsStore(std::string path) : _path(std::move(path)) {
    if (Open()) return;
    Log::Error("Preferences: {} cannot be used; setting it aside and starting with defaults", _path);
    SetAside();
    if (Open()) return;
    Log::Error("Preferences: cannot create {}; preferences are kept in memory for this run", _path);
    if (!OpenAt(":memory:")) Log::Error("Preferences: no store at all; every read gives its default");
}

PrefsStore::~PrefsStore() { Close(); }

void PrefsStore::Close() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    _select = _upsert = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

bool PrefsStore::Open() {
    const size_t slash = _path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string error;
        if (!Storage::CreateDirectories(_path.substr(0, slash), &error)) {
            Log::Error("Preferences: cannot create the folder of {}: {}", _path, error);
            return false;
        }
    }
    if (!OpenAt(_path)) return false;
    _persistent = true;
    return true;
}

bool PrefsStore::OpenAt(const std::string& file) {
    Close();
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        Log::Error("Preferences: cannot open {}: {}", file, _db ? sqlite3_errmsg(_db) : "out of memory");
        Close();
        return false;
    }
    sqlite3_busy_timeout(_db, 2000);
    // Reading the schema is the first thing that touches the file's pages, so a file that is
    // not a database at all fails here; quick_check then catches damaged pages.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    char* error = nullptr;
    if (sqlite3_exec(_db, setup, nullptr, nullptr, &error) != SQLITE_OK) {
        Log::Error("Preferences: {} is not a usable store: {}", file, error ? error : "unknown error");
        sqlite3_free(error);
        Close();
        return false;
    }
    sqlite3_stmt* check = Prepare("PRAGMA quick_check;");
    bool ok = check && sqlite3_step(check) == SQLITE_ROW &&
              std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    if (!ok) {
        Log::Error("Preferences: {} failed its integrity check", file);
        Close();
        return false;
    }
    _select = Prepare("SELECT kind, value FROM prefs WHERE key = ?1;");
    _upsert = Prepare(
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value;");
    if (!_select || !_upsert) {
        Close();
        return false;
    }
    return true;
}

sqlite3_stmt* PrefsStore::Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        Log::Error("Preferences: {}", sqlite3_errmsg(_db));
        return nullptr;
    }
    return stmt;
}

void PrefsStore::SetAside() {
    Close();
    const std::string aside = _path + ".corrupt-" + TimeStamp();
    std::error_code ec;
    if (std::filesystem::exists(_path, ec)) {
        std::filesystem::rename(_path, aside, ec);
        if (ec) {
            Log::Error("Preferences: cannot move {} aside: {}", _path, ec.message());
            std::filesystem::remove(_path, ec);
        } else {
            Log::Error("Preferences: the damaged store was kept as {}", aside);
        }
    }
    // The journal files belong to the damaged store; replaying them into a new one would
    // bring the damage back.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = _path + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, aside + suffix, ec);
        if (ec) std::filesystem::remove(side, ec);
    }
}

std::optional<PrefsStore::Stored> PrefsStore::Read(std::string_view key, Kind expected) {
    if (!_select) return std::nullopt;
    sqlite3_reset(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(_select);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) Log::Error("Preferences: cannot read \"{}\": {}", key, sqlite3_errmsg(_db));
        sqlite3_reset(_select);
        return std::nullopt;
    }
    const int kind = sqlite3_column_int(_select, 0);
    const int type = sqlite3_column_type(_select, 1);
    const bool typeOk = (kind == 0 && type == SQLITE_INTEGER) || (kind == 1 && type == SQLITE_FLOAT) ||
                        (kind == 2 && type == SQLITE_TEXT);
    if (kind != static_cast<int>(expected) || !typeOk) {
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
        out.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(_select, 1)));
    }
    sqlite3_reset(_select);
    return out;
}

int PrefsStore::GetInt(std::string_view key, int fallback) {
    auto v = Read(key, Kind::Int);
    return v ? static_cast<int>(v->i) : fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) {
    auto v = Read(key, Kind::Float);
    return v ? static_cast<float>(v->f) : fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) {
    auto v = Read(key, Kind::String);
    return v ? std::move(v->s) : std::string(fallback);
}

bool PrefsStore::HasKey(std::string_view key) {
    if (!_select) return false;
    sqlite3_reset(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(_select) == SQLITE_ROW;
    sqlite3_reset(_select);
    return found;
}

bool PrefsStore::Write(std::string_view key, Kind kind, sqlite3_stmt* bound) {
    sqlite3_bind_text(bound, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(bound, 2, static_cast<int>(kind));
    const int rc = sqlite3_step(bound);
    sqlite3_reset(bound);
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
    sqlite3_stmt* del = Prepare("DELETE FROM prefs WHERE key = ?1;");
    if (!del) return false;
    sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(del) == SQLITE_DONE;
    sqlite3_finalize(del);
    return ok;
}

bool PrefsStore::DeleteAll() {
    return _db && sqlite3_exec(_db, "DELETE FROM prefs;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace Engine
