// Locale tables: any text is read as a table (its faulty entries reported and skipped), and
// every key then localizes in every language the table names, and in one it does not, with
// and without values for its placeholders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/services/Localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Engine::Localization::ReadTable(text, "locale/fuzz.json");
    std::vector<std::string> keys;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object())
        for (const auto& item : doc.items()) keys.push_back(item.key());
    keys.push_back("no such key {0}");

    static const std::vector<std::string> Values = {"one", "{1}", "{0}"};
    std::vector<std::string> languages = Engine::Localization::Languages();
    languages.push_back("xx");
    for (const auto& language : languages) {
        Engine::Localization::SetCurrentLanguage(language);
        for (const auto& key : keys) {
            Engine::Localization::Localize(key);
            Engine::Localization::Localize(key, Values);
        }
    }
    return 0;
}
