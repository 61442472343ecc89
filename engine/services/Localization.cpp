/*
 * Keeps one process-wide state: the loaded texts, the current language and the warnings already
 * given. Reading clears the texts and warnings, then merges the new tables in; the language
 * survives. A lookup goes from key to current language to English, and the caller falls back to
 * the key itself before placeholders are filled in. The language is settled on first need from the
 * environment, so lookups go through EnsureLanguage first. Nothing here takes a lock, so reading
 * and lookups must not overlap across threads.
 */
#include "engine/services/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Storage.h"

namespace Engine {
namespace {

// Keys are looked up by view, so asking for a text builds no string.
struct KeyHash {
    using is_transparent = void;
    // A string and a view of the same characters hash alike by the standard's guarantee; without
    // that, a find by view would miss keys stored as strings.
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

struct LocalizationState {
    // key -> language -> text
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>, KeyHash, std::equal_to<>> table;
    std::set<std::string> languages;
    std::string current;
    bool languageChosen = false;
    bool read = false;
    std::set<std::string> warned;
};

LocalizationState& State() {
    static LocalizationState state;
    return state;
}

Event<>& LanguageChanged() {
    // Kept apart from LocalizationState, so ResetForTests, which replaces the whole state, leaves
    // the subscribers in place.
    static Event<> event;
    return event;
}

void EnsureLanguage() {
    LocalizationState& s = State();
    if (s.languageChosen) return;
    s.languageChosen = true;
    s.current = Localization::SystemLanguage();
}

void WarnOnce(const std::string& what) {
    // The whole message is the memory, so one key missing in two languages is reported once for
    // each. StartReading empties the set, and a reload reports again.
    if (State().warned.insert(what).second) Log::Warning(what);
}

bool LoadText(std::string_view text, const std::string& name, LocalizationState& s) {
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Localization: {} is not a JSON object of keys", name);
        return false;
    }
    bool ok = true;
    for (const auto& [key, entry] : doc.items()) {
        if (!entry.is_object()) {
            Log::Error("Localization: {}: key \"{}\" expects an object of language: text", name, key);
            ok = false;
            continue;
        }
        auto& texts = s.table[key];
        for (const auto& [language, value] : entry.items()) {
            if (!value.is_string()) {
                Log::Error("Localization: {}: key \"{}\", language \"{}\" expects a text", name, key, language);
                ok = false;
                continue;
            }
            // Files merge by key and language: a later file replaces just the texts it names.
            // Codes are stored as written while lookups use normalized ones, so a table has to say
            // "zh-Hans", not "zh_CN".
            texts[language] = value.get<std::string>();
            s.languages.insert(language);
        }
    }
    return ok;
}

// What was loaded goes; the language stays.
LocalizationState& StartReading() {
    LocalizationState& s = State();
    s.table.clear();
    s.languages.clear();
    s.warned.clear();
    EnsureLanguage();
    return s;
}

bool LoadFile(const std::filesystem::path& file, LocalizationState& s) {
    const auto text = Storage::ReadAllText(file.string());
    if (!text) {
        Log::Error("Localization: cannot read {}", file.string());
        return false;
    }
    return LoadText(*text, file.string(), s);
}

}  // namespace

bool Localization::Read() { return ReadFolder(Storage::ContentPath() + "/locale"); }

bool Localization::ReadFolder(const std::string& folder) {
    LocalizationState& s = StartReading();
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec || files.empty()) {
        Log::Error("Localization: no tables in {}", folder);
        // Marks that a read took place, not that it succeeded; the old texts are already gone by
        // now.
        s.read = true;
        return false;
    }
    // Sorted, so a key defined twice resolves the same way on every machine.
    std::sort(files.begin(), files.end());
    bool ok = true;
    // LoadFile stands before `&& ok` so that it still runs after an earlier file failed; the other
    // way round, the first bad file would stop the loading.
    for (const auto& file : files) ok = LoadFile(file, s) && ok;
    s.read = true;
    return ok;
}

bool Localization::ReadTable(std::string_view json, const std::string& name) {
    LocalizationState& s = StartReading();
    const bool ok = LoadText(json, name, s);
    s.read = true;
    return ok;
}

bool Localization::IsRead() { return State().read; }

std::string Localization::Localize(std::string_view key) { return Localize(key, {}); }

namespace {
// The text shown for `key` in the current language (English when it has none), or null.
const std::string* Lookup(std::string_view key) {
    LocalizationState& s = State();
    const auto it = s.table.find(key);
    if (it == s.table.end()) {
        WarnOnce(fmt::format("Localization: no text for key \"{}\"", key));
        return nullptr;
    }
    const auto& texts = it->second;
    auto text = texts.find(s.current);
    if (text == texts.end()) {
        WarnOnce(fmt::format("Localization: key \"{}\" has no {} text; showing English", key, s.current));
        text = texts.find(std::string(Localization::DefaultLanguage));
        if (text == texts.end()) return nullptr;
    }
    // Points into the table, so it holds only until the next read or reset.
    return &text->second;
}

template <class Value>
void AppendFormatted(std::string& out, std::string_view text, std::span<const Value> values) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t j = i + 1;
            size_t index = 0;
            // Takes at most four digits, which keeps index at 9999 or below. For "{12}" j stops on
            // the brace with index 12; "{}" and "{12345}" fail the test below and stay as text.
            while (j < text.size() && j - i <= 4 && std::isdigit(static_cast<unsigned char>(text[j])))
                index = index * 10 + static_cast<size_t>(text[j++] - '0');
            if (j > i + 1 && j < text.size() && text[j] == '}' && index < values.size()) {
                out += values[index];
                i = j;
                continue;
            }
        }
        // A brace that opens no placeholder is copied alone and scanning goes on right behind it,
        // so "{{0}" with the value "x" gives "{x". Inserted values are not scanned again.
        out += text[i];
    }
}
}  // namespace

std::string Localization::Localize(std::string_view key, std::span<const std::string> values) {
    EnsureLanguage();
    const std::string* text = Lookup(key);
    return Format(text ? std::string_view(*text) : key, values);
}

void Localization::LocalizeInto(std::string& out, std::string_view key, std::span<const std::string_view> values) {
    EnsureLanguage();
    const std::string* text = Lookup(key);
    // Cleared before key and values are read for the output, so neither may be a view into `out`.
    out.clear();
    AppendFormatted(out, text ? std::string_view(*text) : key, values);
}

std::string Localization::Format(std::string_view text, std::span<const std::string> values) {
    std::string out;
    out.reserve(text.size());
    AppendFormatted(out, text, values);
    return out;
}

const std::string& Localization::CurrentLanguage() {
    EnsureLanguage();
    return State().current;
}

void Localization::SetCurrentLanguage(std::string_view language) {
    LocalizationState& s = State();
    // Settles the system language first, so there is a value to compare with: on an English
    // system, choosing "en_US" changes nothing and fires no event.
    EnsureLanguage();
    const std::string normal = NormalizeLanguage(language);
    if (normal == s.current) return;
    s.current = normal;
    // Comes after the assignment, so handlers that localize get the new language.
    LanguageChanged().Invoke();
}

std::vector<std::string> Localization::Languages() {
    const auto& l = State().languages;
    return {l.begin(), l.end()};
}

// Cuts the encoding and modifier, then ignores case: "zh_TW.UTF-8" becomes "zh-tw" and gives
// "zh-Hant". Chinese keeps its script because the two are separate texts; elsewhere the region
// goes, so "pt_BR" and "pt_PT" both give "pt".
std::string Localization::NormalizeLanguage(std::string_view locale) {
    std::string code(locale.substr(0, locale.find_first_of(".@")));
    if (code.empty() || code == "C" || code == "POSIX") return std::string(DefaultLanguage);
    std::replace(code.begin(), code.end(), '_', '-');
    std::string lower = code;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "zh-hans" || lower == "zh" || lower == "zh-cn" || lower == "zh-sg") return "zh-Hans";
    if (lower == "zh-hant" || lower == "zh-tw" || lower == "zh-hk" || lower == "zh-mo") return "zh-Hant";
    // Other languages by their base code ("ru-RU" -> "ru").
    return lower.substr(0, lower.find('-'));
}

std::string Localization::SystemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // The first variable with a value decides, and an empty one counts as unset: LC_ALL=C
        // gives English even when LANG names Russian.
        if (value && *value) return NormalizeLanguage(value);
    }
    return std::string(DefaultLanguage);
}

Event<>& Localization::OnLanguageChanged() { return LanguageChanged(); }

void Localization::ResetForTests() {
    LocalizationState& s = State();
    // Also clears languageChosen, so the next use reads the environment again.
    s = LocalizationState{};
}

}  // namespace Engine
