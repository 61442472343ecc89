/*
 * Holds the one settings object of the process and passes it on to storage, preferences,
 * analytics, crash reports and language. Configure sets the data path early because the folder
 * steps after it ask Storage for that path. When the folder cannot be made, removing temporaries
 * and installing crash reports are skipped, but the language is still set.
 */
#include "engine/services/Services.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "engine/services/Storage.h"

namespace Engine {
namespace {

ServiceSettings& Current() {
    static ServiceSettings settings;
    return settings;
}

}  // namespace

void Services::Configure(const ServiceSettings& settings) {
    // Must be compared before the next line overwrites the old settings; afterwards the two would
    // be equal.
    const bool dataMoved = settings.dataDir != Current().dataDir;
    Current() = settings;
    Storage::SetDataPath(settings.dataDir);
    if (dataMoved) Prefs::Close();  // reopened from the new folder on next use
    Analytics::SetOutputPath(settings.analyticsOut);
    if (Storage::EnsureDataPath()) {
        if (const int removed = AtomicFile::RemoveStaleTemporaries(Storage::DataPath()))
            Log::Info("Services: removed {} temporary files of interrupted writes from {}", removed,
                      Storage::DataPath());
        if (!CrashReporter::Install(Storage::DataPath()))
            Log::Error("Services: crash reports cannot be written to {}", Storage::DataPath());
    }
    if (!settings.language.empty()) Localization::SetCurrentLanguage(settings.language);
}

const ServiceSettings& Services::Settings() { return Current(); }
// Storage and the other services keep what the last Configure gave them.
void Services::SetSettings(const ServiceSettings& settings) { Current() = settings; }

ServiceSettings Services::FromEnvironment() {
    ServiceSettings settings;
    if (const char* host = std::getenv("SANDBOX_SHEET_HOST")) settings.sheetHost = host;
    return settings;
}

}  // namespace Engine
