/*
 * Sends each log line to the registered captures, to stderr and to an optional file. All of them
 * hang off one static state, built on first use, so logging needs no set-up call. Captures get the
 * raw text at every level, while the console and the file get it without markup, and the console
 * also filters by level.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace Engine {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleEnabled = true;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state = [] {
        LogState s;
        s.console = std::make_shared<spdlog::logger>("sandbox", std::make_shared<spdlog::sinks::stderr_sink_st>());
        s.console->set_pattern("[%l] %v");
        s.console->set_level(spdlog::level::info);
        return s;
    }();
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

// After a known name there must be nothing, or '=' and at least one character. "b", "/b" and
// "color=red" pass; "color=" fails, as its 6 characters are not more than 5 + 1.
bool IsMarkupTag(std::string_view tag) {
    if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
    const std::string_view name = tag.substr(0, tag.find('='));
    for (std::string_view known : {"color", "b", "i", "u", "s", "size"})
        if (name == known) return name.size() == tag.size() ? true : tag.size() > name.size() + 1;
    return false;
}

}  // namespace

std::string Log::StripMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
        if (close != std::string_view::npos && IsMarkupTag(text.substr(i + 1, close - i - 1))) {
            i = close + 1;
            continue;
        }
        // For an unknown tag just the '<' is copied and the scan goes on behind it. In "<x<b>" the
        // first try sees "x<b", which is no tag; later "<b>" is found and dropped, leaving "<x".
        out += text[i++];
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    for (LogCapture* c : s.captures) c->_lines.push_back({level, std::string(text)});
    const bool toConsole = s.consoleEnabled && s.console->should_log(ToSpd(level));
    // Saves the stripping when neither output wants the line; the captures already have it.
    if (!toConsole && !s.file) return;
    const std::string plain = text.find('<') == std::string_view::npos ? std::string(text) : StripMarkup(text);
    // "{}" keeps braces in the text from being read as format fields.
    if (toConsole) s.console->log(ToSpd(level), "{}", plain);
    if (s.file) s.file->log(ToSpd(level), "{}", plain);
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    // The old file is closed before the new one is opened. If opening fails there is no log file,
    // and the error below reaches only the console and the captures.
    if (s.file) {
        s.file->flush();
        s.file.reset();
    }
    if (path.empty()) return true;
    try {
        // The `true` truncates, so a file that already exists is emptied.
        s.file = std::make_shared<spdlog::logger>("sandbox-file",
                                                  std::make_shared<spdlog::sinks::basic_file_sink_st>(path, true));
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->set_level(spdlog::level::trace);
        // Flushes after every line, so the last messages are not left in a buffer if the program
        // dies.
        s.file->flush_on(spdlog::level::trace);
        return true;
    } catch (const std::exception& e) {
        Write(LogLevel::Error, fmt::format("cannot open log file {}: {}", path, e.what()));
        return false;
    }
}

void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }
void Log::SetConsoleLevel(LogLevel level) { State().console->set_level(ToSpd(level)); }

// The list keeps the bare address, so a capture must stay where it is in memory until its
// destructor takes it out.
LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& c = State().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Searches the raw text, markup included: "low ammo" is not found in "low <b>ammo</b>".
bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace Engine
