#pragma once
// Appends one JSON object per event to a file and flushes it, so a crash loses at most the
// line being written; readers skip a torn last line.
#include <cstdio>
#include <string>

#include "engine/services/IAnalyticsSink.h"

namespace Engine {

class JsonLinesSink : public IAnalyticsSink {
public:
    explicit JsonLinesSink(std::string path);
    ~JsonLinesSink() override;
    JsonLinesSink(const JsonLinesSink&) = delete;
    JsonLinesSink& operator=(const JsonLinesSink&) = delete;

    bool IsOpen() const { return _file != nullptr; }
    const std::string& Path() const { return _path; }
    void Write(const AnalyticsEvent& event) override;

    static std::string ToJsonLine(const AnalyticsEvent& event);

private:
    std::string _path;
    std::FILE* _file = nullptr;
    bool _reportedError = false;
};

}  // namespace Engine
