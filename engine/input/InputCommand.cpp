/*
 * Converts between one-line text commands and InputEvent in both directions. Parse splits the line
 * into words and branches on the verb: touch has a layout of its own, while down, up, set and
 * delta share the control path parsing and then check that the control suits the verb. Format
 * chooses the verb from the event type, the number of axes and the value.
 */
#include "engine/input/InputCommand.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/input/ControlLayout.h"

namespace Engine {
namespace {

// Splits on blanks into at most `max` words; false when there are more.
bool Split(std::string_view line, std::string_view* words, int max, int& count) {
    // The words are views into `line`, so they are valid only as long as the caller's text.
    count = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        if (count == max) return false;
        words[count++] = line.substr(i, j - i);
        i = j;
    }
    return true;
}

// Takes the whole text or fails. from_chars also reads "inf" and "nan", which the last check
// refuses.
bool Number(std::string_view text, float& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(std::string* outError, std::string message) {
    if (outError) *outError = std::move(message);
    return false;
}

}  // namespace

bool InputCommand::Parse(std::string_view line, InputCommand& out, std::string* outError) {
    // The longest valid command has five words (touch ID phase X Y). The sixth slot lets a line
    // with one word too many reach the checks below, which say what was expected.
    std::string_view w[6];
    int n = 0;
    if (!Split(line, w, 6, n)) return Fail(outError, fmt::format("input command \"{}\": too many words", line));
    if (n == 0) return Fail(outError, "empty input command");
    // From here on a failure can leave `out` partly filled, so it may be used only after a true
    // return.
    out = InputCommand{};
    InputEvent& e = out.event;
    const std::string_view verb = w[0];

    if (EqualsIgnoreCase(verb, "touch")) {
        if (n != 5)
            return Fail(outError, fmt::format("input command \"{}\": expected touch ID down|move|up X Y", line));
        float id = 0;
        // The bound keeps the cast to int below within range, and the floor comparison refuses IDs
        // such as 1.5.
        if (!Number(w[1], id) || id != std::floor(id) || std::fabs(id) > 1e9f)
            return Fail(outError, fmt::format("input command \"{}\": touch ID must be a whole number", line));
        e.type = InputEventType::Touch;
        e.touchId = static_cast<int>(id);
        if (EqualsIgnoreCase(w[2], "down")) e.touchPhase = TouchPhase::Began;
        else if (EqualsIgnoreCase(w[2], "move")) e.touchPhase = TouchPhase::Moved;
        else if (EqualsIgnoreCase(w[2], "up")) e.touchPhase = TouchPhase::Ended;
        else if (EqualsIgnoreCase(w[2], "cancel")) e.touchPhase = TouchPhase::Canceled;
        else
            return Fail(outError,
                        fmt::format("input command \"{}\": touch phase must be down, move, up or cancel", line));
        if (!Number(w[3], e.value.x) || !Number(w[4], e.value.y))
            return Fail(outError, fmt::format("input command \"{}\": X and Y must be numbers", line));
        // Only the device is set, since a touch is told apart by its ID and not by a control path.
        e.control.device = DeviceKind::Touchscreen;
        return true;
    }

    const bool down = EqualsIgnoreCase(verb, "down"), up = EqualsIgnoreCase(verb, "up");
    const bool set = EqualsIgnoreCase(verb, "set"), delta = EqualsIgnoreCase(verb, "delta");
    if (!down && !up && !set && !delta)
        return Fail(outError, fmt::format("input command \"{}\": unknown verb \"{}\" (expected down, up, set, delta or "
                                          "touch)",
                                          line, verb));
    if (n < 2) return Fail(outError, fmt::format("input command \"{}\": needs a control path", line));
    std::string error;
    if (!ControlPath::TryParse(w[1], e.control, &error))
        return Fail(outError, fmt::format("input command \"{}\": {}", line, error));
    const int dims = e.control.Dimensions();
    if (down || up) {
        if (n != 2) return Fail(outError, fmt::format("input command \"{}\": {} takes only a path", line, verb));
        // down and up stand for the values 1 and 0 on a single axis, which has no meaning for a 2D
        // control or for one that accumulates deltas.
        if (dims != 1 || e.control.IsDelta())
            return Fail(outError,
                        fmt::format("input command \"{}\": {} needs a button or axis; use set or delta", line, verb));
        e.type = InputEventType::SetValue;
        e.value = {down ? 1.0f : 0.0f, 0.0f};
        return true;
    }
    // Verb and path make two words, plus one number per axis: "set <Gamepad>/leftStick 0.5 -1" has
    // four words for two dimensions. This check also guarantees that w[2] and, for 2D, w[3] are
    // filled.
    if (n != 2 + dims)
        return Fail(outError, fmt::format("input command \"{}\": {} takes {} number{} for {}", line, verb, dims,
                                          dims == 2 ? "s" : "", e.control.ToString()));
    if (!Number(w[2], e.value.x) || (dims == 2 && !Number(w[3], e.value.y)))
        return Fail(outError, fmt::format("input command \"{}\": the values must be numbers", line));
    // The verb must match the kind of control, so a parsed AddDelta event refers to a delta
    // control and a SetValue event to one that holds a value.
    if (delta && !e.control.IsDelta())
        return Fail(outError, fmt::format("input command \"{}\": {} is not a delta control; use set", line,
                                          e.control.ToString()));
    if (set && e.control.IsDelta())
        return Fail(outError,
                    fmt::format("input command \"{}\": {} is a delta control; use delta", line, e.control.ToString()));
    e.type = delta ? InputEventType::AddDelta : InputEventType::SetValue;
    return true;
}

std::string InputCommand::Format(const InputEvent& e) {
    if (e.type == InputEventType::Touch) {
        // "move" is the default, so it covers Moved and whatever phase is not named below.
        std::string_view phase = "move";
        if (e.touchPhase == TouchPhase::Began) phase = "down";
        else if (e.touchPhase == TouchPhase::Ended) phase = "up";
        else if (e.touchPhase == TouchPhase::Canceled) phase = "cancel";
        return fmt::format("touch {} {} {} {}", e.touchId, phase, e.value.x, e.value.y);
    }
    const std::string path = e.control.ToString();
    const int dims = e.control.Dimensions();
    if (e.type == InputEventType::AddDelta)
        return dims == 2 ? fmt::format("delta {} {} {}", path, e.value.x, e.value.y)
                         : fmt::format("delta {} {}", path, e.value.x);
    if (dims == 2) return fmt::format("set {} {} {}", path, e.value.x, e.value.y);
    // Exact comparison is intended: only 1 and 0 have a short verb, and 0.5 is written as "set
    // PATH 0.5". Two-axis values have returned above, because down and up can't express them.
    if (e.value.x == 1.0f) return "down " + path;
    if (e.value.x == 0.0f) return "up " + path;
    return fmt::format("set {} {}", path, e.value.x);
}

}  // namespace Engine
