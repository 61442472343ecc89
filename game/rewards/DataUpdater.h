#pragma once
// Keeps the purchase table in step with the online spreadsheet. At start it asks tab 0 for
// the data version; only when that differs from the cached version are the three tabs
// downloaded (one after another) and cached. The table is then read from the cache, or from
// the copies built into the game when nothing is cached, once per World (the table, its
// version and the synced flag belong to the World, which is the game's whole run); the tabs are
// parsed on a worker thread and the table arrives on the main thread a frame or more later.
//
// The spreadsheet service's scheme and host come from the settings (--sheet-host or
// SANDBOX_SHEET_HOST); without them the game reads what it has, as when offline. The document
// id and the tabs are build settings ("sheet" in content/project.json) unless the scene sets
// them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectMacros.h"
#include "engine/core/Routine.h"
#include "game/rewards/SheetReference.h"

class DataUpdater : public Engine::Behaviour {
    SANDBOX_REFLECT(DataUpdater);

public:
    // Path and query of the CSV export of tab {1} of document {0}, after the service's host.
    static constexpr std::string_view UrlPattern = "/spreadsheets/d/{0}/export?format=csv&gid={1}";
    static constexpr size_t MaxTabBytes = 4u << 20;

    std::string tableId;
    SheetReference purchasesSheet{"purchases", 0};
    SheetReference statsSheet{"stats", 0};
    SheetReference parametersSheet{"parameters", 0};

    void OnCreate() override;
    // Stops a running sync of this component and starts a new one.
    void Sync();

    // The numbers under `id`; null before the table was read or for an unknown key.
    static const std::vector<float>* GetData(Engine::World& world, std::string_view id);
    // The first of them; the lowest float before the table was read, for an unknown key and
    // for a key without numbers.
    static float GetValue(Engine::World& world, std::string_view id);
    static bool Synced(Engine::World& world);
    static Engine::Event<>& OnSynced(Engine::World& world);

    // host + UrlPattern with the document id and tab id URL-encoded.
    static std::string BuildAddress(std::string_view host, std::string_view tableId, int64_t tabId);
    // Storage::DataPath() + "/Purchases/"
    static std::string CacheFolder();

private:
    Engine::Routine SyncRoutine();
    Engine::Routine DownloadTab(const SheetReference& sheet, bool& outOk);
    Engine::Routine ReadData();
    std::string ReadTabText(const SheetReference& sheet) const;
    void ApplyBuildSettings();
    bool SheetsValid() const;

    Engine::RoutineHandle _sync;
};
