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
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    for (LogCapture* c : s.captures) c->_lines.push_back({level, std::string(text)});
    // "{}" keeps braces in the text from being read as format fields.
    if (s.consoleEnabled) s.console->log(ToSpd(level), "{}", text);
    if (s.file) s.file->log(ToSpd(level), "{}", text);
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file) {
        s.file->flush();
        s.file.reset();
    }
    if (path.empty()) return true;
    try {
        s.file = std::make_shared<spdlog::logger>("sandbox-file",
                                                  std::make_shared<spdlog::sinks::basic_file_sink_st>(path, true));
        s.file->set_pattern("%H:%M:%S.%e [%l] %v");
        s.file->flush_on(spdlog::level::info);
        return true;
    } catch (const std::exception& e) {
        Write(LogLevel::Error, fmt::format("cannot open log file {}: {}", path, e.what()));
        return false;
    }
}

void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& c = State().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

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
