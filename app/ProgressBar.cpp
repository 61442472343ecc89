/*
 * Redraws one terminal line in place by starting each draw with a carriage return, until Finish
 * ends the line.
 */
#include "app/ProgressBar.h"

#include <unistd.h>
#include <algorithm>

namespace Sandbox {

bool ProgressBar::WantedOn(std::FILE* out) { return out && isatty(fileno(out)) != 0; }

void ProgressBar::Update(double gameSeconds, double realSeconds) {
    if (_draws > 0 && realSeconds - _lastDraw < RedrawInterval) return;
    _lastDraw = realSeconds;
    Draw(gameSeconds);
}

void ProgressBar::Finish(double gameSeconds) {
    Draw(gameSeconds);
    std::fputc('\n', _out);
    std::fflush(_out);
}

void ProgressBar::Draw(double gameSeconds) {
    constexpr int Width = 30;
    // Capped at 30 cells for a run past its total: 15 s of 60 fills 7. A total of zero leaves the
    // bar empty.
    const int filled = _total > 0 ? static_cast<int>(Width * std::min(1.0, gameSeconds / _total)) : 0;
    std::fprintf(_out, "\r[%.*s%*s] %6.1f / %.1f s", filled, "==============================", Width - filled, "",
                 gameSeconds, _total);
    std::fflush(_out);
    ++_draws;
}

}  // namespace Sandbox
