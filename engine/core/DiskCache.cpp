/*
 * Stores blobs in a folder, one file per name, and hands one back only if it was written by the
 * same build for the same key. Write puts a header with the combined key, size and check in front
 * of the payload and renames a finished temporary file into place; Read verifies these in turn and
 * reports a miss on any mismatch. The build is identified by hashing the build ids of the loaded
 * objects, and without that identity nothing is read or written. The folder setting is shared by
 * the process and guarded by a mutex.
 */
#include "engine/core/DiskCache.h"

#include <unistd.h>
#if defined(__linux__)
#include <elf.h>
#include <link.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace Engine {
namespace {

constexpr char Magic[8] = {'S', 'B', 'X', 'C', 'A', 'C', 'H', 'E'};
// Raise this when the header layout changes, so that Read takes existing files for old entries
// instead of misreading them.
constexpr uint32_t FormatVersion = 1;

// magic, format, spare, key, payload size, payload check
constexpr size_t HeaderSize = 8 + 4 + 4 + 8 + 8 + 8;

struct Settings {
    std::mutex mutex;
    std::string folder;
};

Settings& TheSettings() {
    static Settings settings;
    return settings;
}

// Each step can be undone (the multipliers are odd), so two different inputs never give the same
// output.
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

#if defined(__linux__)
// Adds the GNU build id of one loaded object (the program, then each library) to the hash.
int AddBuildId(dl_phdr_info* info, size_t, void* data) {
    // The pair holds the running hash and whether the program itself had a build id.
    auto& state = *static_cast<std::pair<CacheHasher, bool>*>(data);
    // The main program is listed with an empty name.
    const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
    bool found = false;
    for (int i = 0; i < info->dlpi_phnum && !found; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = at + ph.p_memsz;
        const size_t align = ph.p_align == 8 ? 8 : 4;
        // Rounds up to the note alignment: with 4, a length of 5 takes 8 bytes.
        auto padded = [align](size_t n) { return (n + align - 1) & ~(align - 1); };
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const unsigned char* name = at + sizeof note;
            const unsigned char* desc = name + padded(note.n_namesz);
            const unsigned char* next = desc + padded(note.n_descsz);
            // A note that would run past its segment ends the walk before its name or contents are
            // read.
            if (next > end) break;
            // The name length of 4 counts the terminating zero of "GNU".
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                state.first.Add(desc, note.n_descsz);
                found = true;
                break;
            }
            at = next;
        }
    }
    // A library without an id (the system's vDSO) is named instead; the program must have one.
    if (!found) {
        if (program) state.second = false;
        else state.first.Add(std::string_view(info->dlpi_name));
    }
    // Zero tells dl_iterate_phdr to go on to the next object.
    return 0;
}
#endif

// Makes a file name without separators or dots. "a/b" and "a_b" both become "a_b", as do names
// that differ only after 96 characters, so such entries share one file.
std::string SafeName(std::string_view name) {
    std::string out;
    out.reserve(std::min<size_t>(name.size(), 96));
    for (char c : name.substr(0, 96)) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        out.push_back(plain ? c : '_');
    }
    return out.empty() ? std::string("_") : out;
}

uint64_t Check(std::span<const unsigned char> bytes) {
    CacheHasher h;
    h.Add(bytes.data(), bytes.size());
    return h.Value();
}

// Mixing in the code hash makes each new build miss the entries of the one before, even when the
// caller's key is unchanged.
uint64_t FullKey(uint64_t key) {
    CacheHasher h;
    h.Add(key);
    h.Add(DiskCache::CodeHash());
    return h.Value();
}

}  // namespace

// Takes eight bytes at a time, then the rest. How the data is split matters: adding 3 bytes and
// then 5 hashes differently from adding all 8 at once.
void CacheHasher::Add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    _length += size;
    while (size >= 8) {
        uint64_t word = 0;
        std::memcpy(&word, p, 8);
        _hash = (_hash ^ Mix(word)) * 0x9E3779B97F4A7C15ull;
        _hash ^= _hash >> 29;
        p += 8;
        size -= 8;
    }
    if (size > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, size);
        // The count of leftover bytes, 1 to 7, goes into the top bits, above the data on
        // little-endian machines, so a short tail differs from the same tail padded with zeros.
        _hash = (_hash ^ Mix(word ^ (static_cast<uint64_t>(size) << 59))) * 0x9E3779B97F4A7C15ull;
        _hash ^= _hash >> 29;
    }
}

uint64_t CacheHasher::Value() const { return Mix(_hash ^ Mix(_length)); }

void DiskCache::SetFolder(std::string folder) {
    Settings& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.folder = std::move(folder);
}

std::string DiskCache::Folder() {
    Settings& s = TheSettings();
    std::lock_guard lock(s.mutex);
    return s.folder;
}

// Zero means that the build is unknown, which turns the cache off. A real hash has its lowest bit
// set, so it can never be zero.
uint64_t DiskCache::CodeHash() {
    // The loaded objects do not change after start-up (the game opens no plug-ins later).
    static const uint64_t Hash = [] {
#if defined(__linux__)
        std::pair<CacheHasher, bool> state{CacheHasher{}, true};
        dl_iterate_phdr(AddBuildId, &state);
        return state.second ? state.first.Value() | 1u : 0u;
#else
        return uint64_t{0};
#endif
    }();
    return Hash;
}

std::string DiskCache::PathOf(std::string_view name) {
    const std::string folder = Folder();
    if (folder.empty()) return {};
    return (std::filesystem::path(folder) / (SafeName(name) + ".bin")).string();
}

std::optional<std::vector<unsigned char>> DiskCache::Read(std::string_view name, uint64_t key) {
    if (!Enabled() || CodeHash() == 0) return std::nullopt;
    const std::string path = PathOf(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0);
    auto damaged = [&](const char* why) -> std::optional<std::vector<unsigned char>> {
        // The stream is closed before its file is removed. A failed removal is ignored, since the
        // caller gets a miss either way.
        in.close();
        Log::Warning("Cache: {} is damaged ({}); making it again", path, why);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return std::nullopt;
    };
    if (length < static_cast<std::streamoff>(HeaderSize)) return damaged("shorter than its header");
    unsigned char header[HeaderSize];
    if (!in.read(reinterpret_cast<char*>(header), HeaderSize)) return damaged("unreadable header");
    CacheReader h(header);
    char magic[8];
    uint32_t format = 0, spare = 0;
    uint64_t storedKey = 0, size = 0, check = 0;
    h.GetBytes(magic, 8);
    h.Get(format);
    h.Get(spare);
    h.Get(storedKey);
    h.Get(size);
    h.Get(check);
    if (std::memcmp(magic, Magic, 8) != 0) return damaged("not a cache file");
    // Another format or another build or input: an old entry, not a damaged one.
    if (format != FormatVersion || storedKey != FullKey(key)) {
        Log::Debug("Cache: {} was made for another build or input; making it again", path);
        return std::nullopt;
    }
    // Comparing with the real file length first keeps a damaged size field from causing a huge
    // allocation. With the 40-byte header, a 140-byte file must state a size of 100.
    if (size != static_cast<uint64_t>(length) - HeaderSize) return damaged("its length does not match its header");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return damaged("unreadable contents");
    if (Check(bytes) != check) return damaged("its contents do not match their check");
    return bytes;
}

bool DiskCache::Write(std::string_view name, uint64_t key, std::span<const unsigned char> bytes) {
    if (!Enabled() || CodeHash() == 0) return false;
    const std::string folder = Folder();
    const std::string path = PathOf(name);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Debug("Cache: cannot make the folder {}: {}", folder, ec.message());
        return false;
    }
    // A file of its own per writer, renamed over the entry when complete.
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates writes within one, as in
    // "x.bin.tmp123-0". The file lies beside the entry, so the rename stays within one file system
    // and readers see the old entry or the new one, never half of one.
    const std::string temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    CacheWriter header;
    header.PutBytes(Magic, 8);
    header.Put(FormatVersion);
    header.Put(uint32_t{0});
    header.Put(FullKey(key));
    header.Put(static_cast<uint64_t>(bytes.size()));
    header.Put(Check(bytes));
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(reinterpret_cast<const char*>(header.bytes.data()),
                      static_cast<std::streamsize>(header.bytes.size()));
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            out.flush();
            ok = static_cast<bool>(out);
        }
    }
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        Log::Debug("Cache: cannot write {}", path);
    }
    return ok;
}

void CacheWriter::PutBytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// Compares with the bytes left instead of adding to the position, so a huge size cannot overflow.
// On failure the position and the output stay as they were.
bool CacheReader::GetBytes(void* out, size_t size) {
    if (size > _bytes.size() - _at) return false;
    if (size > 0) std::memcpy(out, _bytes.data() + _at, size);
    _at += size;
    return true;
}

// Gives a window into the reader's own bytes without copying, so it is valid only as long as they
// are. On failure the window is empty and the position stays.
bool CacheReader::View(size_t size, std::span<const unsigned char>& out) {
    if (size > _bytes.size() - _at) {
        out = {};
        return false;
    }
    out = _bytes.subspan(_at, size);
    _at += size;
    return true;
}

}  // namespace Engine
