/*
 * Parses call lists such as "Scale(factor=10),Invert" into names with float parameters.
 * ParseInputCalls checks only the syntax and accepts any well-formed name; ReadInputCallParameters
 * then compares a call's parameters with the names its caller supports. Parsing works on views
 * into the input text and copies a piece only when it is stored in a call.
 */
#include "engine/input/InputCall.h"

#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "engine/input/ControlLayout.h"

namespace Engine {
namespace {

// The casts matter because std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool ValidName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// true and false become 1 and 0. std::from_chars takes no leading '+', so it is removed first, and
// it must consume the whole text, so "2x" fails.
bool ParseValue(std::string_view text, float& out) {
    if (EqualsIgnoreCase(text, "true")) return out = 1.0f, true;
    if (EqualsIgnoreCase(text, "false")) return out = 0.0f, true;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

bool ParseInputCalls(std::string_view text, std::vector<InputCall>& outCalls, std::string* outError) {
    // Calls parsed before the error stay in outCalls, so callers should ignore the list after a
    // false return.
    auto fail = [&](std::string message) {
        if (outError) *outError = std::move(message);
        return false;
    };
    std::string_view rest = Trim(text);
    while (!rest.empty()) {
        InputCall call;
        // Whichever comes first decides: in "Tap,Scale(factor=2)" the comma precedes the
        // parenthesis, so Tap has no parameters.
        const size_t open = rest.find_first_of("(,");
        const std::string_view name = Trim(rest.substr(0, open));
        if (!ValidName(name)) return fail(fmt::format("\"{}\": expected a name such as Scale(factor=2)", text));
        call.name = std::string(name);
        if (open != std::string_view::npos && rest[open] == '(') {
            const size_t close = rest.find(')', open);
            if (close == std::string_view::npos) return fail(fmt::format("\"{}\": missing ')' after {}", text, name));
            std::string_view args = rest.substr(open + 1, close - open - 1);
            // Empty parentheses give no parameters. A blank remainder ends the loop, so "(x=1,)"
            // is accepted, unlike a comma after the last call.
            while (!Trim(args).empty()) {
                const size_t comma = args.find(',');
                const std::string_view arg = Trim(args.substr(0, comma));
                const size_t eq = arg.find('=');
                if (eq == std::string_view::npos)
                    return fail(
                        fmt::format("\"{}\": parameter \"{}\" of {} needs the form name=value", text, arg, name));
                const std::string_view key = Trim(arg.substr(0, eq));
                const std::string_view value = Trim(arg.substr(eq + 1));
                float number = 0;
                if (!ValidName(key) || !ParseValue(value, number))
                    return fail(
                        fmt::format("\"{}\": parameter \"{}\" of {} needs a number or true/false", text, arg, name));
                call.parameters.emplace_back(std::string(key), number);
                if (comma == std::string_view::npos) break;
                args.remove_prefix(comma + 1);
            }
            rest = Trim(rest.substr(close + 1));
        } else {
            // Keeps the comma at the front of `rest`, so the separator check below works the same
            // with and without parentheses.
            rest = open == std::string_view::npos ? std::string_view() : rest.substr(open);
        }
        outCalls.push_back(std::move(call));
        if (rest.empty()) break;
        if (rest.front() != ',') return fail(fmt::format("\"{}\": expected ',' between entries", text));
        rest = Trim(rest.substr(1));
        if (rest.empty()) return fail(fmt::format("\"{}\": nothing after the last ','", text));
    }
    return true;
}

// `outValues` needs room for as many floats as there are names. With names x and y, "y=0.2" writes
// outValues[1]. A repeated parameter takes its last value, and values written before an unknown
// one stay written.
bool ReadInputCallParameters(const InputCall& call, std::initializer_list<std::string_view> names, float* outValues,
                             std::string* outError) {
    for (const auto& [key, value] : call.parameters) {
        int index = 0;
        bool known = false;
        for (std::string_view n : names) {
            if (EqualsIgnoreCase(n, key)) {
                outValues[index] = value;
                known = true;
                break;
            }
            ++index;
        }
        if (!known) {
            std::string expected;
            for (std::string_view n : names) expected += (expected.empty() ? "" : ", ") + std::string(n);
            if (outError)
                *outError = fmt::format("{} has no parameter \"{}\" (it takes: {})", call.name, key,
                                        expected.empty() ? std::string("none") : expected);
            return false;
        }
    }
    return true;
}

}  // namespace Engine
