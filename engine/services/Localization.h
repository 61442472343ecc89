#pragma once
// Translated texts: tables of key × language read from content/locale/*.json, each file an
// object {"key": {"en": "...", "zh-Hans": "...", "ru": "..."}}. The current language comes
// from the setting (--lang) or else the system locale, falling back to English. A key with no
// text in the current language shows its English text; a key unknown to every table shows
// the key itself. Each missing key or translation is logged once.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace Engine {

class Localization {
public:
    static constexpr std::string_view DefaultLanguage = "en";

    // Loads every table of content/locale/ (replacing what was loaded). Bad files are
    // reported by name and skipped. False when any file had errors or none was found.
    static bool Read();
    static bool ReadFolder(const std::string& folder);
    // One table from its text (replacing what was loaded), `name` naming it in messages.
    static bool ReadTable(std::string_view json, const std::string& name);
    static bool IsRead();

    static std::string Localize(std::string_view key);
    static std::string Localize(std::string_view key, std::span<const std::string> values);
    // Replaces {0}, {1}, ... by the values in order; a placeholder without a value stays.
    static std::string Format(std::string_view text, std::span<const std::string> values);
    // The same into `out`, which keeps its storage: a HUD line rewritten every second (a
    // countdown) then costs no allocation once it has been as long once.
    static void LocalizeInto(std::string& out, std::string_view key, std::span<const std::string_view> values = {});

    static const std::string& CurrentLanguage();
    // Fires OnLanguageChanged when the language actually changes. Unknown codes are kept (the
    // texts then fall back to English) so a later table can still supply them.
    static void SetCurrentLanguage(std::string_view language);
    // Languages that the loaded tables define.
    static std::vector<std::string> Languages();
    // "ru_RU.UTF-8" -> "ru", "zh_CN" -> "zh-Hans"; from LC_ALL, LC_MESSAGES, LANG.
    static std::string SystemLanguage();
    static std::string NormalizeLanguage(std::string_view locale);

    static Event<>& OnLanguageChanged();

    static void ResetForTests();
};

}  // namespace Engine
