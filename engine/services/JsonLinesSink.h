#pragma once
// Appends one JSON object per event to a file. Every line goes out in one write, and a write
// that the disk cuts short is truncated away again, so the file holds whole lines only: a full
// disk loses events, never the shape of the file. A torn last line that a crash left behind is
// dropped when the file is opened. A failure is logged once, and so is the moment writing
// works again.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/services/IAnalyticsSink.h"

namespace Engine {

class JsonLinesSink : public IAnalyticsSink {
public:
    explicit JsonLinesSink(std::string path);
    ~JsonLinesSink() override;
    JsonLinesSink(const JsonLinesSink&) = delete;
    JsonLinesSink& operator=(const JsonLinesSink&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    const std::string& Path() const { return _path; }
    void Write(const AnalyticsEvent& event) override;

    static std::string ToJsonLine(const AnalyticsEvent& event);

    // Fault injection for tests: the disk has room for only this many more bytes; a write
    // beyond them lands in part and then fails as a full disk does. Nothing: no limit.
    static void LimitSpaceForTests(std::optional<size_t> bytes);

private:
    void DropTornTail();

    std::string _path;
    int _fd = -1;
    bool _failing = false;
    int _lost = 0;  // events not written since the failure began
};

}  // namespace Engine
