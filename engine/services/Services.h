#pragma once
// The device services' settings in one place. The app fills them from its command line and
// environment (--data-dir, --sheet-host / SANDBOX_SHEET_HOST, --analytics-out, --ads, --lang)
// and calls Configure once before the first scene loads.
#include <string>

namespace Engine {

enum class AdsMode { Local, Off };

struct ServiceSettings {
    std::string dataDir;       // empty: the XDG data folder
    std::string sheetHost;     // scheme and host of the spreadsheet service; empty: offline
    std::string analyticsOut;  // empty: <data folder>/analytics.jsonl
    AdsMode ads = AdsMode::Local;
    std::string language;  // empty: the system locale
};

class Services {
public:
    // Applies the settings: data folder, analytics file, crash reports (in the data folder),
    // language. Ads and the sheet host are read by the components that use them.
    static void Configure(const ServiceSettings& settings);
    static const ServiceSettings& Settings();
    // Keeps the settings without side effects (tests).
    static void SetSettings(const ServiceSettings& settings);
    // The settings the environment gives (SANDBOX_SHEET_HOST); the app overrides them with
    // its command line.
    static ServiceSettings FromEnvironment();
};

}  // namespace Engine
