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

bool ParseNumber(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool ParseFloat(const std::string& s, float& out) {
    double d;
    if (!ParseNumber(s, d)) return false;
    out = static_cast<float>(d);
    return true;
}

// Structural check of "<Device>/control[/part]"; the input system refines it.
std::string BasicPathCheck(const std::string& p) {
    if (p.size() < 4 || p[0] != '<') return "expects a control path like <Keyboard>/space";
    const size_t close = p.find('>');
    if (close == std::string::npos || close < 2 || close + 2 > p.size() || p[close + 1] != '/')
        return "expects a control path like <Keyboard>/space";
    return {};
}

}  // namespace

bool ParseInputScript(const std::string& text, const std::string& label, const PathValidator& validate,
                      InputScript& out, std::vector<std::string>& outErrors) {
    out.commands.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) { outErrors.push_back(fmt::format("{}:{}: {}", label, lineNo, msg)); };
    while (std::getline(in, raw)) {
        ++lineNo;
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
        auto needPath = [&](size_t count) {
            if (w.size() != count) {
                fail(fmt::format("{} expects {} argument(s)", verb, count - 2));
                return false;
            }
            c.path = w[2];
            std::string why = BasicPathCheck(c.path);
            if (why.empty() && validate) why = validate(c.path);
            if (!why.empty()) {
                fail(verb + " " + c.path + ": " + why);
                return false;
            }
            return true;
        };
        using K = ScriptCommand::Kind;
        if (verb == "down" || verb == "up" || verb == "tap") {
            c.kind = verb == "down" ? K::Down : verb == "up" ? K::Up : K::Tap;
            if (!needPath(3)) continue;
        } else if (verb == "set") {
            c.kind = K::Set;
            if (w.size() != 4 && w.size() != 5) {
                fail("set expects PATH X [Y]");
                continue;
            }
            if (!ParseFloat(w[3], c.x) || (w.size() == 5 && !ParseFloat(w[4], c.y))) {
                fail("set expects numbers after the path");
                continue;
            }
            c.values = static_cast<int>(w.size()) - 3;
            w.resize(3);
            if (!needPath(3)) continue;
        } else if (verb == "delta") {
            c.kind = K::Delta;
            if (w.size() != 5 || !ParseFloat(w[3], c.x) || !ParseFloat(w[4], c.y)) {
                fail("delta expects PATH X Y");
                continue;
            }
            c.values = 2;
            w.resize(3);
            if (!needPath(3)) continue;
        } else if (verb == "touch") {
            c.kind = K::Touch;
            double id;
            if (w.size() != 6 || !ParseNumber(w[2], id) || id < 0 || id > 9 || id != std::floor(id)) {
                fail("touch expects ID (0..9) down|move|up X Y");
                continue;
            }
            c.touchId = static_cast<int>(id);
            c.touchPhase = w[3];
            if (c.touchPhase != "down" && c.touchPhase != "move" && c.touchPhase != "up") {
                fail("touch phase must be down, move or up, got \"" + c.touchPhase + "\"");
                continue;
            }
            if (!ParseFloat(w[4], c.x) || !ParseFloat(w[5], c.y)) {
                fail("touch expects numbers for X and Y");
                continue;
            }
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
    std::stable_sort(out.commands.begin(), out.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return outErrors.empty();
}

bool LoadInputScript(const std::string& file, const PathValidator& validate, InputScript& out,
                     std::vector<std::string>& outErrors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        outErrors.push_back("cannot open script " + file);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseInputScript(ss.str(), file, validate, out, outErrors);
}

std::string FormatScriptCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const std::string t = fmt::format("{:.9g}", c.time);
    switch (c.kind) {
        case K::Down: return t + " down " + c.path;
        case K::Up: return t + " up " + c.path;
        case K::Tap: return t + " tap " + c.path;
        case K::Set:
            return c.values == 2 ? fmt::format("{} set {} {} {}", t, c.path, c.x, c.y)
                                 : fmt::format("{} set {} {}", t, c.path, c.x);
        case K::Delta: return fmt::format("{} delta {} {} {}", t, c.path, c.x, c.y);
        case K::Touch: return fmt::format("{} touch {} {} {} {}", t, c.touchId, c.touchPhase, c.x, c.y);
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
