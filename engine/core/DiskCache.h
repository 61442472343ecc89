#pragma once
// Results that are slow to make and always come out the same for the same input (a level's
// navigation mesh, the synthesised sounds) kept in the data folder between runs, so a player's
// second start skips making them. One file per entry, named after it; the file carries the key
// it was made for, and the key always includes this build's code (the build ids of the program
// and of every library loaded into it), so a new build or a changed input never reads an old
// result: it makes the thing again and the file is replaced. A file that is damaged (cut short,
// changed on disk) is reported in the log, removed and made again; nothing here ever fails a
// start. Entries may be read and written from worker threads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

// A fast 64-bit hash of bytes, for keys and for the check of a file's contents.
class CacheHasher {
public:
    void Add(const void* data, size_t size);
    void Add(std::string_view text) {
        Add(static_cast<uint64_t>(text.size()));
        Add(text.data(), text.size());
    }
    template <class T>
    void Add(const T& value) requires std::is_trivially_copyable_v<T> {
        Add(&value, sizeof(T));
    }
    uint64_t Value() const;

private:
    uint64_t _hash = 0x243F6A8885A308D3ull;
    uint64_t _length = 0;
};

class DiskCache {
public:
    // The folder the entries live in; empty (the default) turns the cache off, as in tests and
    // benchmarks that must measure the real work.
    static void SetFolder(std::string folder);
    static std::string Folder();
    static bool Enabled() { return !Folder().empty(); }

    // The hash of this build's code; 0 when the program carries no build id, which turns the
    // cache off (a result could not be told from one of another build).
    static uint64_t CodeHash();

    // The bytes stored under `name` for `key`; nothing when the cache is off, the entry is
    // missing or was made for another key or build, or the file is damaged (then logged and
    // removed).
    static std::optional<std::vector<unsigned char>> Read(std::string_view name, uint64_t key);
    // Stores the bytes under `name` for `key`, replacing the file in one step (a reader sees the
    // old file or the new one, never half of one). False when the cache is off or the file cannot
    // be written (logged: the game goes on without it).
    static bool Write(std::string_view name, uint64_t key, std::span<const unsigned char> bytes);

    // The file an entry lives in (its name with anything but letters, digits, '-' and '_'
    // replaced, so a name from content never leaves the folder).
    static std::string PathOf(std::string_view name);
};

// Appends plain values to a byte buffer and reads them back with bounds checks.
class CacheWriter {
public:
    template <class T>
    void Put(const T& value) requires std::is_trivially_copyable_v<T> {
        PutBytes(&value, sizeof(T));
    }
    void PutBytes(const void* data, size_t size);
    std::vector<unsigned char> bytes;
};

class CacheReader {
public:
    explicit CacheReader(std::span<const unsigned char> bytes) : _bytes(bytes) {}
    template <class T>
    bool Get(T& out) requires std::is_trivially_copyable_v<T> {
        return GetBytes(&out, sizeof(T));
    }
    bool GetBytes(void* out, size_t size);
    // The next `size` bytes without copying; empty and false past the end.
    bool View(size_t size, std::span<const unsigned char>& out);
    bool AtEnd() const { return _at == _bytes.size(); }

private:
    std::span<const unsigned char> _bytes;
    size_t _at = 0;
};

}  // namespace Engine
