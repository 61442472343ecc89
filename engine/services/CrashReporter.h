#pragma once
// Writes a crash report to the data folder when the game dies of an uncaught exception or a
// fatal signal, then lets the process end as it would have. Reports are plain text files
// named crash-<time>-<pid>.txt.
#include <string>

namespace Engine {

class CrashReporter {
public:
    // Installs the handlers, reporting into `folder` (created when needed). Idempotent;
    // a later call moves the reports to the new folder.
    static bool Install(const std::string& folder);
    static bool IsInstalled();
    // Marks later reports of uncaught errors as fatal (the analytics start-up sets it).
    static void SetReportUncaughtExceptionsAsFatal(bool fatal);
    static bool ReportUncaughtExceptionsAsFatal();
    // Writes a report now (used by the handlers; also callable by code that caught something
    // it cannot recover from). Returns the report's path, empty when it could not be written.
    static std::string WriteReport(const std::string& kind, const std::string& message);
};

}  // namespace Engine
