/*
 * Brings the purchase table into memory and refreshes the cached CSV tabs when the online version
 * number differs from the stored one. OnCreate loads the stored version and calls Sync, whose
 * routine asks for the online version, downloads and test-parses the tabs one by one, stores the
 * new version and ends in ReadData. ReadData collects the tab texts, has a worker parse them and
 * moves the result into state shared through the World, from which the static getters answer. The
 * version is stored after the last tab, so an interrupted run is repeated.
 */
#include "game/rewards/DataUpdater.h"

#include <array>
#include <cctype>
#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/Prefs.h"
#include "engine/services/Services.h"
#include "engine/services/Storage.h"
#include "engine/services/WebRequest.h"
#include "game/rewards/CsvSheet.h"

SANDBOX_DESCRIBE(SheetReference) { t.Field("Name", &SheetReference::name).Field("Id", &SheetReference::id); }

SANDBOX_DESCRIBE(DataUpdater) {
    t.Field("TableId", &DataUpdater::tableId)
        .Field("PurchasesSheet", &DataUpdater::purchasesSheet)
        .Field("StatsSheet", &DataUpdater::statsSheet)
        .Field("ParametersSheet", &DataUpdater::parametersSheet)
        .Method("Sync", &DataUpdater::Sync);
}

namespace {

namespace Log = Engine::Log;

constexpr const char* VersionKey = "purchasesVersion";

struct SharedData {
    PurchaseTable remoteData;
    int purchasesVersion = 0;
    bool synced = false;
    Engine::Event<> onSynced;
};

SharedData& Shared(Engine::World& world) { return world.Local<SharedData>(); }

// Percent-encodes each byte outside letters, digits and - . _ ~ as two upper-case hex digits: a
// space (32) becomes %20 and a slash %2F, so an id cannot add path parts to the address.
std::string UrlEncode(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

Engine::WebRequestOptions TabOptions() {
    Engine::WebRequestOptions o;
    o.maxBodyBytes = DataUpdater::MaxTabBytes;
    return o;
}

struct TabText {
    std::string name;
    std::string text;
    bool rows;
};

struct ParsedTabs {
    PurchaseTable table;
    std::string failedTab;  // empty when every tab was read
    std::string error;
};

// Pure work on its own copies, so it can run on any thread; the caller logs.
ParsedTabs ParseTabs(const std::vector<TabText>& tabs) {
    ParsedTabs out;
    // The tabs share one table and an existing key is kept, so the order of `tabs` decides: a key
    // in both the first and the second tab gets the first one's numbers. Empty tabs are skipped,
    // and the first unreadable tab ends the loop.
    for (const TabText& tab : tabs) {
        if (tab.text.empty()) continue;
        const bool ok = tab.rows ? CsvSheet::ReadRowSheet(tab.text, out.table, out.error)
                                 : CsvSheet::ReadColumnSheet(tab.text, out.table, out.error);
        if (!ok) {
            out.failedTab = tab.name;
            break;
        }
    }
    return out;
}

// Parses on a worker thread while the frames go on; `out` must outlive the wait.
Engine::Routine ParseOffTheFrame(std::vector<TabText> tabs, ParsedTabs& out) {
    // Owned jointly by this routine and the worker's lambda: the fallback below still has the tabs
    // when std::async throws, and the worker's copy of the pointer keeps them alive while it
    // parses.
    const auto shared = std::make_shared<const std::vector<TabText>>(std::move(tabs));
    std::future<ParsedTabs> parsing;
    try {
        // The explicit async policy matters: under a deferred one wait_for would report deferred,
        // not ready, and the wait below would not end.
        parsing = std::async(std::launch::async, [shared] { return ParseTabs(*shared); });
    } catch (const std::system_error& e) {
        Log::Warning("DataUpdater: no thread for reading the tabs ({}); reading them now", e.what());
        std::promise<ParsedTabs> now;
        now.set_value(ParseTabs(*shared));
        parsing = now.get_future();
    }
    co_await Engine::WaitUntil(
        [f = &parsing] { return f->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    out = parsing.get();
}

}  // namespace

// The result points into the shared table. ReadData replaces that table only while it is empty, so
// a later sync does not invalidate a pointer handed out here.
const std::vector<float>* DataUpdater::GetData(Engine::World& world, std::string_view id) {
    const SharedData& s = Shared(world);
    if (!s.synced) return nullptr;
    const auto it = s.remoteData.find(std::string(id));
    return it == s.remoteData.end() ? nullptr : &it->second;
}

// The fallback is about -3.4e38 rather than 0, so callers can tell a missing value from a real
// zero.
float DataUpdater::GetValue(Engine::World& world, std::string_view id) {
    const std::vector<float>* data = GetData(world, id);
    return data && !data->empty() ? data->front() : std::numeric_limits<float>::lowest();
}

bool DataUpdater::Synced(Engine::World& world) { return Shared(world).synced; }
Engine::Event<>& DataUpdater::OnSynced(Engine::World& world) { return Shared(world).onSynced; }

// Trailing slashes of the host are dropped because the pattern brings its own leading slash. The
// tab id is an integer and needs no encoding.
std::string DataUpdater::BuildAddress(std::string_view host, std::string_view tableId, int64_t tabId) {
    while (!host.empty() && host.back() == '/') host.remove_suffix(1);
    return fmt::format("{}/spreadsheets/d/{}/export?format=csv&gid={}", host, UrlEncode(tableId), tabId);
}

std::string DataUpdater::CacheFolder() { return Engine::Storage::DataPath() + "/Purchases/"; }

// A scene that names its document configures the whole sync; otherwise the build settings do.
void DataUpdater::ApplyBuildSettings() {
    if (!tableId.empty()) return;
    nlohmann::json project;
    std::string error;
    if (!Engine::ReadContentJson("project.json", project, error) || !project.contains("sheet")) return;
    const nlohmann::json& sheet = project["sheet"];
    auto readSheet = [&](const char* key, SheetReference& out) {
        if (!sheet.contains(key)) return;
        const nlohmann::json& j = sheet[key];
        // The null default makes a missing key fail the type test instead of throwing, and
        // is_object() comes first because value() throws on other types. An entry with a Name but
        // no Id is refused whole, so `out` keeps its old pair.
        if (j.is_object() && j.value("Name", nlohmann::json()).is_string() &&
            j.value("Id", nlohmann::json()).is_number_integer()) {
            out.name = j["Name"].get<std::string>();
            out.id = j["Id"].get<int64_t>();
        } else {
            Log::Error("project.json: sheet.{} expects {{\"Name\": text, \"Id\": integer}}", key);
        }
    };
    if (sheet.value("TableId", nlohmann::json()).is_string()) tableId = sheet["TableId"].get<std::string>();
    else Log::Error("project.json: sheet.TableId expects a text");
    readSheet("PurchasesSheet", purchasesSheet);
    readSheet("StatsSheet", statsSheet);
    readSheet("ParametersSheet", parametersSheet);
}

bool DataUpdater::SheetsValid() const {
    bool ok = true;
    for (const SheetReference* sheet : {&purchasesSheet, &statsSheet, &parametersSheet}) {
        // The name becomes part of a file path: only a plain file name may do that.
        if (!Engine::Storage::IsPlainFileName(sheet->name)) {
            Log::Error("DataUpdater: the tab name \"{}\" is not a plain file name; that tab is skipped", sheet->name);
            ok = false;
        }
    }
    return ok;
}

// The order matters: the sync needs the document id from the build settings and compares the
// online version with the stored one. The object outlives scene changes, so loading a scene does
// not cut a download short.
void DataUpdater::OnCreate() {
    ApplyBuildSettings();
    Shared(GetWorld()).purchasesVersion = Engine::Prefs::GetInt(VersionKey, 0);
    Engine::DontDestroyOnLoad(GetGameObject());
    Sync();
}

void DataUpdater::Sync() {
    if (_sync) StopRoutine(_sync);
    _sync = StartRoutine(SyncRoutine());
}

// Ends in ReadData except when the version is not a whole number or a tab fails; those two exits
// leave the table as it was.
Engine::Routine DataUpdater::SyncRoutine() {
    std::string host = Engine::Services::Settings().sheetHost;
    if (host.empty() || tableId.empty() || !SheetsValid()) {
        if (host.empty())
            Log::Debug(
                "DataUpdater: no spreadsheet host set (--sheet-host or SANDBOX_SHEET_HOST); reading the cached tabs");
        else if (tableId.empty())
            Log::Warning("DataUpdater: no TableId in the build settings; reading the cached tabs");
        co_await ReadData();
        co_return;
    }

    const std::string address = BuildAddress(host, tableId, 0);
    Log::Debug("Downloading: " + address + "...");
    Engine::WebRequestOptions versionOptions;
    versionOptions.maxBodyBytes = 64 * 1024;
    auto request = Engine::WebRequest::Get(address, versionOptions);
    request->Send();
    co_await request->Completion();
    if (!request->Succeeded()) {
        Log::Warning("Downloading error: " + request->Error());
        co_await ReadData();
        co_return;
    }

    const std::string text = request->Body();
    const auto version = CsvSheet::ParseWholeNumber(text);
    Log::Debug("StringVersion " + CsvSheet::Excerpt(text));
    if (!version) {
        Log::Error("DataUpdater: the version tab holds \"{}\", not a whole number; nothing is read",
                   CsvSheet::Excerpt(text));
        co_return;
    }
    SharedData& s = Shared(GetWorld());
    // The test is for equality, not order: with 7 stored, an online 7 downloads nothing, while 8
    // or 6 fetches the tabs again.
    if (*version == s.purchasesVersion) {
        co_await ReadData();
        co_return;
    }

    const std::array<const SheetReference*, 3> tabs{&purchasesSheet, &statsSheet, &parametersSheet};
    for (const SheetReference* sheet : tabs) {
        bool ok = false;
        co_await DownloadTab(*sheet, ok);
        // A failed tab ends the run: the version stays, so the next start downloads again.
        if (!ok) co_return;
    }
    // Reached once the three tabs have succeeded. Memory and preferences change together, so a
    // later Sync in this run sees the new version just as the next start does.
    s.purchasesVersion = *version;
    Engine::Prefs::SetInt(VersionKey, *version);
    co_await ReadData();
    Log::Debug("<color=yellow>Purchases sync completed!</color>");
}

// Fetches one tab, parses it as a trial and writes it to the cache. `outOk` starts false, so an
// early exit counts as failure; both references must outlive the routine.
Engine::Routine DataUpdater::DownloadTab(const SheetReference& sheet, bool& outOk) {
    outOk = false;
    Log::Debug("<color=yellow>" + sheet.name + " purchases sync started...</color>");
    const std::string address = BuildAddress(Engine::Services::Settings().sheetHost, tableId, sheet.id);
    Log::Debug("Downloading: " + address + "...");
    auto request = Engine::WebRequest::Get(address, TabOptions());
    request->Send();
    co_await request->Completion();
    if (!request->Succeeded()) {
        Log::Error("Downloading error: " + request->Error());
        co_return;
    }
    const std::string path = CacheFolder() + sheet.name + ".csv";
    if (!request->Body().empty()) {
        // A tab that cannot be read must not replace the copy that can: the cache and the
        // version stay, and the next start downloads again.
        std::vector<TabText> tab(1);
        tab[0].name = sheet.name;
        tab[0].text = request->Body();
        // The layout is chosen by address, not by name: `sheet` has to be the statsSheet member
        // itself, since a copy of it would be read as rows.
        tab[0].rows = &sheet != &statsSheet;
        ParsedTabs check;
        co_await ParseOffTheFrame(std::move(tab), check);
        if (!check.failedTab.empty()) {
            Log::Error("DataUpdater: tab {} refused: {}; the cached copy stays", sheet.name, check.error);
            co_return;
        }
    }
    if (request->Body().empty()) {
        Log::Warning("DataUpdater: tab {} came back empty; the cached copy stays", sheet.name);
    } else {
        std::string error;
        if (!Engine::Storage::CreateDirectories(CacheFolder(), &error) ||
            !Engine::AtomicFile::Write(path, request->Body(), &error)) {
            Log::Error("DataUpdater: cannot cache tab {}: {}", sheet.name, error);
            co_return;
        }
        Log::Debug(fmt::format("Sheet {0} downloaded to <color=grey>{1}</color>", sheet.id, path));
    }
    outOk = true;
}

// Tries the cached file, then the built-in resource, and gives an empty text when neither can be
// had or the name is refused; ParseTabs skips empty texts.
std::string DataUpdater::ReadTabText(const SheetReference& sheet) const {
    if (!Engine::Storage::IsPlainFileName(sheet.name)) return {};
    const std::string path = CacheFolder() + sheet.name + ".csv";
    if (Engine::Storage::FileExists(path)) {
        if (auto text = Engine::Storage::ReadAllText(path)) return *text;
        Log::Error("DataUpdater: cannot read {}; using the built-in copy", path);
    }
    return Engine::Storage::ReadResource("Purchases/" + sheet.name).value_or(std::string());
}

Engine::Routine DataUpdater::ReadData() {
    // A filled table is kept for the rest of the run, so tabs downloaded after that show up at the
    // next start.
    if (!Shared(GetWorld()).remoteData.empty()) co_return;
    // The files are read here, the tabs parsed on a worker: a tab can be megabytes, and the
    // frame must not wait for it. The table is taken over back on the main thread.
    std::vector<TabText> tabs;
    // Pairs each tab with its layout, true for rows and false for columns. The order is also the
    // precedence when tabs share a key.
    for (const auto& [sheet, rows] :
         {std::pair{&purchasesSheet, true}, std::pair{&statsSheet, false}, std::pair{&parametersSheet, true}}) {
        tabs.push_back({sheet->name, ReadTabText(*sheet), rows});
        if (sheet == &purchasesSheet) Log::Debug("MainSheet text \n" + CsvSheet::Excerpt(tabs.back().text));
    }
    ParsedTabs parsed;
    co_await ParseOffTheFrame(std::move(tabs), parsed);

    SharedData& s = Shared(GetWorld());
    if (!s.remoteData.empty()) co_return;  // another read got there first
    s.remoteData = std::move(parsed.table);
    if (!parsed.failedTab.empty()) {
        Log::Error("DataUpdater: tab {}: {}", parsed.failedTab, parsed.error);
        co_return;
    }
    // Set before the event, because GetData returns null while it is false and listeners may ask
    // at once.
    s.synced = true;
    s.onSynced.Invoke();
}
