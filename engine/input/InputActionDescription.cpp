/*
 * Turns JSON text into an InputActionDescription, dropping faulty entries and carrying on with the
 * rest. Load reads a file and hands its text to Parse, which builds the JSON tree, walks the maps
 * and passes their entries to ReadAction and ReadBinding; composite bindings go on to ReadPart. A
 * map's actions must be read before its bindings, because a binding stores its action as an index
 * into the actions kept so far. One Reader travels through the whole walk and collects the
 * messages, so a helper reports a fault there and simply returns.
 */
#include "engine/input/InputActionDescription.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/ControlLayout.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// Carries the source name and the caller's error list through the walk, and holds the field checks
// that maps, actions, bindings and parts share. Its methods report and return rather than stop the
// walk, so the caller decides whether the entry survives.
class Reader {
public:
    Reader(std::string_view source, std::vector<std::string>* outErrors) : _source(source), _outErrors(outErrors) {}

    // An empty `where` means the fault concerns the document as a whole, and the message then has
    // no middle section.
    void Error(std::string_view where, std::string_view what) {
        std::string line =
            where.empty() ? fmt::format("{}: {}", _source, what) : fmt::format("{}: {}: {}", _source, where, what);
        // Logged before the push, which moves the string away.
        Log::Error(line);
        if (_outErrors) _outErrors->push_back(std::move(line));
    }

    // Reports keys of `object` that are not in `known` (usually typos that would silently do nothing).
    void CheckKeys(const Json& object, std::initializer_list<std::string_view> known, std::string_view where) {
        // `object` must already be known to be a JSON object, since iterators have keys only
        // there; the callers check this first. An unknown key is only reported, and the rest of
        // the entry is still read.
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool found = false;
            for (std::string_view k : known) found = found || it.key() == k;
            if (!found) {
                std::string list;
                for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
                Error(where, fmt::format("unknown field \"{}\" (expected one of: {})", it.key(), list));
            }
        }
    }

    // A string field; false (with an error) when present with another type.
    bool String(const Json& object, const char* key, std::string& out, std::string_view where) {
        // A missing or null field is no error and leaves `out` alone, so callers can put a default
        // there beforehand, as ReadAction does with "button". A wrong type leaves `out` alone too,
        // but returns false so that the caller can skip the step that needs the text.
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) return true;
        if (!it->is_string()) {
            Error(where, fmt::format("field \"{}\" must be a string, got {}", key, it->dump()));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    // Appends the processors named in `text`, created for values of `dims` axes (1 or 2). A syntax
    // error discards the whole list, because the calls can't be told apart reliably; a call that
    // Create refuses costs only itself, and the others keep their order.
    void Processors(const std::string& text, int dims, std::vector<InputProcessor>& out, std::string_view where) {
        std::vector<InputCall> calls;
        std::string error;
        if (!ParseInputCalls(text, calls, &error)) {
            Error(where, "processors " + error);
            return;
        }
        for (const InputCall& call : calls) {
            InputProcessor p;
            if (InputProcessor::Create(call, dims, p, &error)) out.push_back(p);
            else Error(where, error);
        }
    }

    // Fills `out` from the first call in `text`. Blank text leaves `out` at its default, which is
    // how a binding names no interaction. With two calls, the second is reported and the first is
    // still used.
    void Interaction(const std::string& text, InputInteraction& out, std::string_view where) {
        std::vector<InputCall> calls;
        std::string error;
        if (!ParseInputCalls(text, calls, &error)) {
            Error(where, "interactions " + error);
            return;
        }
        if (calls.empty()) return;
        if (calls.size() > 1) Error(where, fmt::format("only one interaction per binding; using {}", calls[0].name));
        if (!InputInteraction::Create(calls[0], out, &error)) Error(where, error);
    }

private:
    std::string _source;
    // Not owned and may be null; when given, it must outlive the Reader.
    std::vector<std::string>* _outErrors;
};

bool ParseActionType(std::string_view s, InputActionType& out) {
    // The comma operator assigns `out` and then yields true. Without a match `out` keeps its old
    // value, so the caller has to set the fallback.
    if (EqualsIgnoreCase(s, "value")) return out = InputActionType::Value, true;
    if (EqualsIgnoreCase(s, "button")) return out = InputActionType::Button, true;
    if (EqualsIgnoreCase(s, "passThrough")) return out = InputActionType::PassThrough, true;
    return false;
}

bool ParseControlType(std::string_view s, InputControlType& out) {
    if (EqualsIgnoreCase(s, "button")) return out = InputControlType::Button, true;
    if (EqualsIgnoreCase(s, "axis")) return out = InputControlType::Axis, true;
    if (EqualsIgnoreCase(s, "vector2")) return out = InputControlType::Vector2, true;
    return false;
}

// Appends one action to the map. Only a non-object, a bad name or a duplicate drops the action; a
// bad type or controlType falls back to button or axis instead, so that the bindings referring to
// the action still find it.
void ReadAction(Reader& r, const Json& j, InputMapDescription& map, std::string_view mapWhere) {
    if (!j.is_object()) {
        r.Error(mapWhere, fmt::format("an action must be an object, got {}", j.dump()));
        return;
    }
    InputActionDescriptionEntry a;
    r.String(j, "name", a.name, mapWhere);
    // The empty check also catches a missing or non-string name, since String leaves a.name empty
    // in both cases.
    if (a.name.empty() || a.name.find('/') != std::string::npos) {
        r.Error(mapWhere, fmt::format("action {} needs a non-empty \"name\" without '/'", j.dump()));
        return;
    }
    const std::string where = fmt::format("{}: action \"{}\"", mapWhere, a.name);
    // The first of two equal names wins, and "jump" equals "Jump". This keeps names unique within
    // the map, so the lookup in ReadBinding can match one action at most.
    for (const auto& other : map.actions)
        if (EqualsIgnoreCase(other.name, a.name)) {
            r.Error(where, "a second action of that name; it is left out");
            return;
        }
    r.CheckKeys(j, {"name", "type", "controlType", "initialStateCheck", "processors", "interactions"}, where);

    std::string type = "button";
    r.String(j, "type", type, where);
    if (!ParseActionType(type, a.type)) {
        r.Error(where, fmt::format("unknown type \"{}\" (expected value, button or passThrough); using button", type));
        a.type = InputActionType::Button;
    }
    std::string controlType;
    r.String(j, "controlType", controlType, where);
    // A button action may omit controlType and keeps the Button default of the struct. An unknown
    // type has already become Button above, so it does not cause a second error here.
    if (controlType.empty()) {
        if (a.type != InputActionType::Button) {
            r.Error(where, "a value or passThrough action needs \"controlType\" (button, axis or vector2); using axis");
            a.controlType = InputControlType::Axis;
        }
    } else if (!ParseControlType(controlType, a.controlType)) {
        r.Error(where,
                fmt::format("unknown controlType \"{}\" (expected button, axis or vector2); using axis", controlType));
        a.controlType = InputControlType::Axis;
    }
    // The default depends on the final type, so it is set after the type fallback and before the
    // explicit field may override it. Unlike the string fields, a null here is reported.
    a.initialStateCheck = a.type == InputActionType::Value;
    if (auto it = j.find("initialStateCheck"); it != j.end()) {
        if (it->is_boolean()) a.initialStateCheck = it->get<bool>();
        else r.Error(where, fmt::format("field \"initialStateCheck\" must be true or false, got {}", it->dump()));
    }
    std::string text;
    // The processors work on the action's value, so their width follows the control type settled
    // above: 2 for vector2, 1 for axis and button.
    if (r.String(j, "processors", text, where))
        r.Processors(text, a.controlType == InputControlType::Vector2 ? 2 : 1, a.processors, where);
    // String leaves `text` alone when the key is missing, so without this the processors text
    // would be parsed as an interaction.
    text.clear();
    if (r.String(j, "interactions", text, where)) r.Interaction(text, a.interaction, where);
    map.actions.push_back(std::move(a));
}

// Adds one entry to b.parts for each usable control. A list calls this again per element with the
// same part, so "left": ["<Keyboard>/a", "<Keyboard>/leftArrow"] gives two entries for left. Lists
// inside lists are flattened, and the nesting limit in Parse bounds the recursion.
void ReadPart(Reader& r, const Json& j, CompositePart part, InputBindingDescription& b, std::string_view where) {
    if (j.is_array()) {
        for (const Json& each : j) ReadPart(r, each, part, b, where);
        return;
    }
    InputPartDescription p;
    p.part = part;
    std::string path, processors;
    const std::string partWhere = fmt::format("{}: part \"{}\"", where, InputComposite::PartName(part));
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object()) {
        r.CheckKeys(j, {"path", "processors"}, partWhere);
        r.String(j, "path", path, partWhere);
        r.String(j, "processors", processors, partWhere);
    } else {
        r.Error(partWhere,
                fmt::format("a part is a control path, a list of them or {{\"path\": ...}}, got {}", j.dump()));
        return;
    }
    std::string error;
    if (!ControlPath::TryParse(path, p.path, &error)) {
        r.Error(partWhere, error + "; the part is left out");
        return;
    }
    if (p.path.Dimensions() != 1) {
        r.Error(partWhere, fmt::format("\"{}\" is a 2D control; a part reads one axis (e.g. \"{}/y\"); the part is "
                                       "left out",
                                       path, path));
        return;
    }
    // A part delivers a single axis, hence 1 even under a 2D composite. Processors for the
    // combined value belong to the binding and are read in ReadBinding.
    r.Processors(processors, 1, p.processors, partWhere);
    b.parts.push_back(std::move(p));
}

// Resolves the action, then reads either a composite with its parts or a single control path, and
// last the processors and interaction. The binding is built in a local and appended at the very
// end, so an early return leaves the map unchanged.
void ReadBinding(Reader& r, const Json& j, int index, InputMapDescription& map, std::string_view mapWhere) {
    const std::string where = fmt::format("{}: binding {}", mapWhere, index);
    if (!j.is_object()) {
        r.Error(where, fmt::format("a binding must be an object, got {}", j.dump()));
        return;
    }
    r.CheckKeys(j, {"action", "name", "path", "composite", "parts", "processors", "interactions"}, where);
    InputBindingDescription b;
    std::string actionName, composite;
    r.String(j, "action", actionName, where);
    // The struct's default of 0 would be a valid index, so -1 marks "not found". A missing
    // "action" leaves actionName empty and matches nothing, because ReadAction refuses empty
    // names. Bindings of an action that was left out also end here.
    b.action = -1;
    for (size_t i = 0; i < map.actions.size(); ++i)
        if (EqualsIgnoreCase(map.actions[i].name, actionName)) b.action = static_cast<int>(i);
    if (b.action < 0) {
        r.Error(where, actionName.empty()
                           ? std::string("needs \"action\"")
                           : fmt::format("no action \"{}\" in this map; the binding is left out", actionName));
        return;
    }
    // This reference stays valid because nothing below adds to map.actions.
    const InputActionDescriptionEntry& action = map.actions[static_cast<size_t>(b.action)];
    r.String(j, "name", b.name, where);
    r.String(j, "path", b.path, where);
    r.String(j, "composite", composite, where);
    // Names the binding by content as well as by number, for example: map "Player": binding 0
    // (<Gamepad>/leftStick of "Move").
    const std::string bwhere =
        fmt::format("{} ({} of \"{}\")", where, composite.empty() ? b.path : composite, action.name);

    int dims = 1;
    if (!composite.empty()) {
        std::vector<InputCall> calls;
        std::string error;
        // The order matters: calls[0] may be touched only once the count is known to be 1. When
        // the syntax is fine but the count is wrong, `error` is still empty, which selects the
        // "one composite per binding" message.
        if (!ParseInputCalls(composite, calls, &error) || calls.size() != 1 ||
            !InputComposite::Create(calls[0], b.composite, &error)) {
            r.Error(bwhere, (error.empty() ? "one composite per binding" : error) + "; the binding is left out");
            return;
        }
        // A TwoAxis composite fits only a vector2 action, and the other composites fit only axis
        // and button actions, so the two conditions must agree.
        const bool wantsVector = action.controlType == InputControlType::Vector2;
        if (wantsVector != (b.composite.type == CompositeType::TwoAxis)) {
            r.Error(bwhere,
                    fmt::format("{} gives {} but the action is {}; the binding is left out", calls[0].name,
                                wantsVector ? "one axis" : "a 2D vector", wantsVector ? "a 2D vector" : "one axis"));
            return;
        }
        auto parts = j.find("parts");
        if (parts == j.end() || !parts->is_object()) {
            r.Error(bwhere,
                    "a composite needs \"parts\", an object of part name to control path; the binding is left out");
            return;
        }
        // nlohmann::json keeps object keys sorted, so parts arrive as down, left, right, up
        // whatever their order in the file. A bad part name skips that part alone.
        for (auto it = parts->begin(); it != parts->end(); ++it) {
            CompositePart part;
            if (!InputComposite::ParsePart(it.key(), part) || !b.composite.HasPart(part)) {
                r.Error(bwhere, fmt::format("{} has no part \"{}\" (it has {})", calls[0].name, it.key(),
                                            b.composite.type == CompositeType::TwoAxis ? "up, down, left, right"
                                                                                       : "negative, positive"));
                continue;
            }
            ReadPart(r, it.value(), part, b, bwhere);
        }
        dims = b.composite.Dimensions();
    } else {
        if (j.contains("parts")) r.Error(bwhere, "\"parts\" belongs to a composite binding; it is ignored");
        std::string error;
        if (!ControlPath::TryParse(b.path, b.control, &error)) {
            r.Error(where, fmt::format("action \"{}\": {}; the binding is left out", action.name,
                                       b.path.empty() ? std::string("needs \"path\" or \"composite\"") : error));
            return;
        }
        dims = b.control.Dimensions();
        // Only an axis action refuses a 2D control here; vector2 and button actions accept one.
        if (dims == 2 && action.controlType == InputControlType::Axis) {
            r.Error(bwhere, fmt::format("a 2D control on a one-axis action; bind one axis of it (\"{}/y\"); the "
                                        "binding is left out",
                                        b.path));
            return;
        }
    }
    std::string text;
    // The binding's processors see what the control or composite delivers, so `dims` comes from
    // there and not from the action's control type.
    if (r.String(j, "processors", text, bwhere)) r.Processors(text, dims, b.processors, bwhere);
    text.clear();
    if (r.String(j, "interactions", text, bwhere)) r.Interaction(text, b.interaction, bwhere);
    map.bindings.push_back(std::move(b));
}

}  // namespace

// Returns null when the root can't be used: nested too deeply, not valid JSON, or not an object.
// Past that point a description comes back even if entries were dropped, so a caller that must
// know about faults has to look at `outErrors`, not at the pointer.
std::shared_ptr<const InputActionDescription> InputActionDescription::Parse(std::string_view text,
                                                                            std::string_view sourceName,
                                                                            std::vector<std::string>* outErrors) {
    Reader r(sourceName, outErrors);
    Json root;
    // Action maps nest a few levels; thousands of levels would overflow the stack of the messages
    // that print the offending part.
    constexpr int MaxDepth = 64;
    // A type of its own, unrelated to Json::exception, so that the two handlers below can give
    // different messages.
    struct TooDeep : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    try {
        // The callback runs while the text is being parsed, so throwing from it stops before a
        // deeper tree is built. Returning true keeps the value in the tree.
        root = Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
            if (depth > MaxDepth) throw TooDeep("too deep");
            return true;
        });
    } catch (const TooDeep&) {
        r.Error("", fmt::format("nests deeper than {} levels of lists and objects", MaxDepth));
        return nullptr;
    } catch (const Json::exception& e) {  // also out_of_range, for numbers beyond a double
        r.Error("", fmt::format("not valid JSON: {}", e.what()));
        return nullptr;
    }
    if (!root.is_object()) {
        r.Error("", "an action description must be a JSON object with \"name\" and \"maps\"");
        return nullptr;
    }
    auto d = std::make_shared<InputActionDescription>();
    // The source name stands in until a "name" string replaces it.
    d->name = std::string(sourceName);
    r.CheckKeys(root, {"name", "maps"}, "");
    r.String(root, "name", d->name, "");
    auto maps = root.find("maps");
    // Without a list of maps the result is a description with no maps, not null.
    if (maps == root.end() || !maps->is_array()) {
        r.Error("", "needs \"maps\", a list of action maps");
        return d;
    }
    for (const Json& jm : *maps) {
        if (!jm.is_object()) {
            r.Error("", fmt::format("a map must be an object, got {}", jm.dump()));
            continue;
        }
        InputMapDescription map;
        r.String(jm, "name", map.name, "");
        if (map.name.empty() || map.name.find('/') != std::string::npos) {
            r.Error("", "every map needs a non-empty \"name\" without '/'; the map is left out");
            continue;
        }
        const std::string where = fmt::format("map \"{}\"", map.name);
        bool duplicate = false;
        for (const auto& other : d->maps) duplicate = duplicate || EqualsIgnoreCase(other.name, map.name);
        if (duplicate) {
            r.Error(where, "a second map of that name; it is left out");
            continue;
        }
        r.CheckKeys(jm, {"name", "actions", "bindings"}, where);
        // Looking the keys up in this order lets the file list "bindings" ahead of "actions". If
        // "actions" is missing or not a list, the map is kept without actions and its bindings are
        // reported one by one.
        if (auto a = jm.find("actions"); a != jm.end()) {
            if (a->is_array())
                for (const Json& ja : *a) ReadAction(r, ja, map, where);
            else r.Error(where, "\"actions\" must be a list");
        }
        if (auto b = jm.find("bindings"); b != jm.end()) {
            if (b->is_array()) {
                // Counts from 0 and includes rejected entries, so the number in a message is the
                // position in the file's list.
                int index = 0;
                for (const Json& jb : *b) ReadBinding(r, jb, index++, map, where);
            } else {
                r.Error(where, "\"bindings\" must be a list");
            }
        }
        d->maps.push_back(std::move(map));
    }
    return d;
}

std::shared_ptr<const InputActionDescription> InputActionDescription::Load(const std::string& filePath,
                                                                           std::vector<std::string>* outErrors) {
    std::ifstream file(filePath, std::ios::binary);
    if (!file) {
        // No Reader exists yet, so the message is logged and stored by hand in the same form.
        std::string line = fmt::format("{}: cannot open the input action description", filePath);
        Log::Error(line);
        if (outErrors) outErrors->push_back(std::move(line));
        return nullptr;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    // The temporary string lives until Parse returns, which is as long as the view of it is
    // needed. The path serves as source name and so also as the default description name.
    return Parse(buffer.str(), filePath, outErrors);
}

}  // namespace Engine
