#pragma once
// The progress bar of headless runs on a terminal. It redraws on the real-time clock, not per
// frame: a fast run steps hundreds of frames a second, and a line per frame is only noise in a
// terminal's scroll-back (and kilobytes in a captured log).
#include <cstdio>

namespace Sandbox {

class ProgressBar {
public:
    static constexpr double RedrawInterval = 0.25;  // real seconds between redraws

    // Draws only onto a terminal: a pipe or a file gets nothing.
    static bool WantedOn(std::FILE* out);

    ProgressBar(std::FILE* out, double totalGameSeconds) : _out(out), _total(totalGameSeconds) {}
    // Called every frame; draws the first time and then once per RedrawInterval of `realSeconds`.
    void Update(double gameSeconds, double realSeconds);
    // The last state, then a line break.
    void Finish(double gameSeconds);
    int Draws() const { return _draws; }

private:
    void Draw(double gameSeconds);

    std::FILE* _out;
    double _total;
    double _lastDraw = 0;
    int _draws = 0;
};

}  // namespace Sandbox
