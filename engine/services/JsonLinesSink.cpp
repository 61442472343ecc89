#include "engine/services/JsonLinesSink.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Storage.h"

namespace Engine {

JsonLinesSink::JsonLinesSink(std::string path) : _path(std::move(path)) {
    const size_t slash = _path.rfind('/');
    if (slash != std::string::npos && slash > 0) Storage::CreateDirectories(_path.substr(0, slash));
    _file = std::fopen(_path.c_str(), "ab");
    if (!_file) Log::Error("Analytics: cannot open {} for writing; events are not recorded", _path);
}

JsonLinesSink::~JsonLinesSink() {
    if (_file) std::fclose(_file);
}

std::string JsonLinesSink::ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const AnalyticsParam& p : event.params) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    nlohmann::ordered_json line;
    line["time"] = event.timeMs;
    line["session"] = event.session;
    line["event"] = event.name;
    line["params"] = std::move(params);
    // Replace, not throw, on text that is not valid UTF-8: an event is never worth a crash.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonLinesSink::Write(const AnalyticsEvent& event) {
    if (!_file) return;
    const std::string line = ToJsonLine(event) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), _file) != line.size() || std::fflush(_file) != 0) {
        if (!_reportedError) Log::Error("Analytics: cannot write to {}", _path);
        _reportedError = true;
    }
}

}  // namespace Engine
