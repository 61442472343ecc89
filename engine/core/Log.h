#pragma once
// The developer log: plain-text lines at four levels. Debug is the developer's trace (what the
// game's components report as they work); info and above is what a player running the game
// from a terminal may want to know. The console shows info and above unless told otherwise;
// the log file gets every line with its date and time. Rich-text mark-up in a line (such as
// "<color=yellow>") is kept for captures but stripped from what the console and file show.
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Write(LogLevel level, std::string_view text);
inline void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }

template <class... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Also write every line, debug included, to this file (the --log-file option). Empty path closes it.
bool SetFile(const std::string& path);
// Silence the console sink (tests keep their output readable; captures still see every line).
void SetConsoleEnabled(bool enabled);
// The lowest level the console shows (Info unless --verbose or --quiet say otherwise).
void SetConsoleLevel(LogLevel level);
// The text without rich-text tags (<color=...>, </color>, <b>, <i>, <size=...> and their ends);
// other angle brackets, such as control paths ("<Keyboard>/space"), stay.
std::string StripMarkup(std::string_view text);
}  // namespace Log

// Collects every line written while it lives; tests read it. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> _lines;
};

}  // namespace Engine
