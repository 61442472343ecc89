#pragma once
// Writes a crash report to the data folder when the game dies of an uncaught exception or a
// fatal signal, then lets the process end as it would have. Reports are plain text files
// named crash-<time>-<pid>.txt: the game's version and commit, what happened, and the stack with
// function names. The game says on stderr where it wrote the report.
#include <string>

namespace Engine {

class CrashReporter {
public:
    // Installs the handlers, reporting into `folder` (created when needed). Idempotent;
    // a later call moves the reports to the new folder.
    static bool Install(const std::string& folder);
    static bool IsInstalled();
    // Named in every report (the app knows them; the engine does not).
    static void SetBuildInfo(const std::string& version, const std::string& commit);
    // Marks later reports of uncaught errors as fatal (the analytics start-up sets it).
    static void SetReportUncaughtExceptionsAsFatal(bool fatal);
    static bool ReportUncaughtExceptionsAsFatal();
    // Writes a report now (used by the handlers; also callable by code that caught something
    // it cannot recover from). Returns the report's path, empty when it could not be written.
    static std::string WriteReport(const std::string& kind, const std::string& message);
    // One line per frame, "#N function (module+0xOFFSET)", innermost first; function names come
    // from the dynamic symbols, else from addr2line when it is installed, else "??".
    static std::string SymbolizeFrames(void* const* frames, int count);
    // After a fatal signal the raw frames are written at once; naming them may take this long
    // (default 5 s) before the process ends anyway. Large debug builds on slow machines need more.
    static void SetNamingTimeLimit(unsigned seconds);
};

}  // namespace Engine
