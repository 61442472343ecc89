/*
 * Forwards each preference call to one process-wide PrefsStore, created when first needed and
 * replaced by Open or Close, after which a reference taken from Store() is no longer valid.
 */
#include "engine/services/Prefs.h"

#include <memory>

#include "engine/services/PrefsStore.h"
#include "engine/services/Storage.h"

namespace Engine {
namespace {

std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

}  // namespace

PrefsStore& Prefs::Store() {
    auto& store = Current();
    if (!store) store = std::make_unique<PrefsStore>(Storage::DataPath() + "/prefs.db");
    return *store;
}

void Prefs::Open(const std::string& path) {
    // The old store goes first because the assignment below builds the new one before it releases
    // the old; with the same path, two connections would then be open on one file at once.
    Current().reset();
    Current() = std::make_unique<PrefsStore>(path);
}

void Prefs::Close() { Current().reset(); }

int Prefs::GetInt(std::string_view key, int fallback) { return Store().GetInt(key, fallback); }
float Prefs::GetFloat(std::string_view key, float fallback) { return Store().GetFloat(key, fallback); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return Store().GetString(key, fallback);
}
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
bool Prefs::SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
bool Prefs::SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
bool Prefs::SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
bool Prefs::DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
bool Prefs::DeleteAll() { return Store().DeleteAll(); }

}  // namespace Engine
