/*
 * Reads a timeline of input lines into commands and writes a command back as such a line.
 * LoadInputScript reads the file and passes its text to ParseInputScript, which checks each line
 * by its verb and leaves the device part to Engine::InputCommand. A bad line adds an error and is
 * left out while parsing goes on, so one pass reports all the bad lines. FormatScriptCommand goes
 * the other way.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace Sandbox {
namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The whole text must be the number: "1s" and an empty text fail, and so does "+1", since
// from_chars takes no plus sign. It also ignores the locale, so the decimal sign is a point
// everywhere.
bool ParseNumber(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// A call's numeric argument reaches the method as a float; one that is a number only as a double
// (inf, nan, 1e39, 1e-50) would fail as text in the middle of the run.
bool IsOutOfFloatRange(const std::string& s) {
    const char* b = s.data();
    const char* e = b + s.size();
    double d = 0;
    const auto rd = std::from_chars(b, e, d);
    // Text that is no number, or has something after it, is an ordinary argument and is let
    // through. A number too large even for a double, such as 1e999, is still read to its end, so
    // it goes on to the float test and is caught there.
    if (rd.ptr != e || (rd.ec != std::errc() && rd.ec != std::errc::result_out_of_range)) return false;
    float f = 0;
    const auto rf = std::from_chars(b, e, f);
    return rf.ec != std::errc() || rf.ptr != e || !std::isfinite(f);
}

std::string Join(const std::vector<std::string>& words, size_t from) {
    std::string s;
    for (size_t i = from; i < words.size(); ++i) s += (s.empty() ? "" : " ") + words[i];
    return s;
}

}  // namespace

// Replaces the commands in out but only appends to outErrors. The result is false for errors that
// were already in the list, so pass an empty one to judge this text alone.
bool ParseInputScript(const std::string& text, const std::string& label, InputScript& out,
                      std::vector<std::string>& outErrors) {
    out.commands.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) { outErrors.push_back(fmt::format("{}:{}: {}", label, lineNo, msg)); };
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++lineNo;
        // Without a '#', find gives npos and the whole line is kept. The cut comes before the
        // split, so a '#' inside a word starts a comment too.
        const std::string line = raw.substr(0, raw.find('#'));
        std::vector<std::string> w = Split(line);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        if (!ParseNumber(w[0], c.time) || c.time < 0) {
            fail("expects a time in seconds (a number >= 0) first, got \"" + w[0] + "\"");
            continue;
        }
        if (w.size() < 2) {
            fail("expects a command after the time");
            continue;
        }
        const std::string& verb = w[1];
        // A device line is the input system's own command after the time; a tap is its press.
        auto device = [&](const std::string& command) {
            std::string error;
            if (Engine::InputCommand::Parse(command, c.device, &error)) return true;
            fail(error);
            return false;
        };
        using K = ScriptCommand::Kind;
        if (verb == "down" || verb == "up" || verb == "set" || verb == "delta") {
            c.kind = verb == "down" ? K::Down : verb == "up" ? K::Up : verb == "set" ? K::Set : K::Delta;
            // The size test only guards the access; a line without a path still goes to the device
            // parser, which judges it.
            if (w.size() >= 3) c.path = w[2];
            if (!device(Join(w, 1))) continue;
        } else if (verb == "tap") {
            c.kind = K::Tap;
            if (w.size() != 3) {
                fail("tap expects 1 argument(s)");
                continue;
            }
            c.path = w[2];
            // Checked as a press, so a tap takes the same controls as down.
            if (!device("down " + c.path)) continue;
        } else if (verb == "touch") {
            c.kind = K::Touch;
            double id;
            // Ten fingers at most, and a script has no cancel: it lifts its fingers with up.
            if (w.size() < 5 || !ParseNumber(w[2], id) || id < 0 || id > 9 || id != std::floor(id)) {
                fail("touch expects ID (0..9) down|move|up X Y");
                continue;
            }
            if (w[3] != "down" && w[3] != "move" && w[3] != "up") {
                fail("touch phase must be down, move or up, got \"" + w[3] + "\"");
                continue;
            }
            if (w[4].size() > 1 && w[4][0] == '@') {
                // At a HUD element: where it is on screen is known only when the line plays.
                double dx = 0, dy = 0;
                // Both offsets or neither: five words leave them at 0, and a sixth without a
                // seventh is refused.
                if (w.size() == 6 || (w.size() == 7 && (!ParseNumber(w[5], dx) || !ParseNumber(w[6], dy)))) {
                    fail("touch at an object expects ID down|move|up @OBJECT [DX DY]");
                    continue;
                }
                c.path = w[4].substr(1);
                c.dx = static_cast<float>(dx);
                c.dy = static_cast<float>(dy);
                // Zeros fill the place of the coordinates so that the parser can check the finger
                // and the phase. The non-empty path is what later marks this touch as one at an
                // object.
                if (!device("touch " + w[2] + " " + w[3] + " 0 0")) continue;
            } else if (w.size() != 6) {
                fail("touch expects ID (0..9) down|move|up X Y");
                continue;
            } else if (!device(Join(w, 1))) continue;
        } else if (verb == "screenshot") {
            c.kind = K::Screenshot;
            if (w.size() != 3) {
                fail("screenshot expects FILE");
                continue;
            }
            c.path = w[2];
        } else if (verb == "call") {
            c.kind = K::Call;
            if (w.size() < 5) {
                fail("call expects OBJECT COMPONENT METHOD [ARGS...]");
                continue;
            }
            c.path = w[2];
            c.component = w[3];
            c.method = w[4];
            c.args.assign(w.begin() + 5, w.end());
            const auto bad = std::find_if(c.args.begin(), c.args.end(), IsOutOfFloatRange);
            if (bad != c.args.end()) {
                fail("call argument \"" + *bad + "\" is not a finite number in a float's range");
                continue;
            }
        } else if (verb == "quit") {
            c.kind = K::Quit;
            if (w.size() != 2) {
                fail("quit takes no arguments");
                continue;
            }
        } else {
            fail("unknown command \"" + verb + "\"");
            continue;
        }
        out.commands.push_back(std::move(c));
    }
    // Stable, so lines with the same time keep their order in the file: a down written before an
    // up at the same second stays before it.
    std::stable_sort(out.commands.begin(), out.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return outErrors.empty();
}

bool LoadInputScript(const std::string& file, InputScript& out, std::vector<std::string>& outErrors) {
    // Binary mode leaves line ends as they are; a carriage return counts as white space when the
    // line is split, so it drops out.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        outErrors.push_back("cannot open script " + file);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseInputScript(ss.str(), file, out, outErrors);
}

std::string FormatScriptCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    // At most nine significant digits: 1.5 stays 1.5, and a third becomes 0.333333333.
    const std::string t = fmt::format("{:.9g}", c.time);
    switch (c.kind) {
        case K::Down:
        case K::Up:
        case K::Set:
        case K::Delta:
        case K::Touch:
            if (c.kind == K::Touch && !c.path.empty()) {
                // For "touch 0 down 0 0" the inner search finds the last space and the outer one
                // the space before it. Cutting there leaves "touch 0 down", to which the object
                // and its offsets are added.
                const std::string phase = Engine::InputCommand::Format(c.device.event);
                // "touch ID PHASE 0 0" with the place put back.
                const std::string head = phase.substr(0, phase.rfind(' ', phase.rfind(' ') - 1));
                return fmt::format("{} {} @{} {} {}", t, head, c.path, c.dx, c.dy);
            }
            return t + " " + Engine::InputCommand::Format(c.device.event);
        case K::Tap: return t + " tap " + c.path;
        case K::Screenshot: return t + " screenshot " + c.path;
        case K::Call: {
            std::string s = t + " call " + c.path + " " + c.component + " " + c.method;
            for (auto& a : c.args) s += " " + a;
            return s;
        }
        case K::Quit: return t + " quit";
    }
    return t;
}

}  // namespace Sandbox
