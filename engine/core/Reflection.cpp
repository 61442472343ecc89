/*
 * Holds the table of described types and uses it to read, copy and write objects field by field.
 * Types are added first; the next lookup runs Finalize, which links each type to its base and
 * merges inherited members. ReadFields then matches JSON keys to fields and hands each value to
 * that field's reader. Readers throw a LoadError that says only what was expected, and ReadFields
 * adds the file, object, component and field. References are parsed into a request, then resolved
 * by path and narrowed to a component by PickObject.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// The unique_ptrs keep each TypeInfo at a fixed address while the vector grows, which the raw
// pointers in both maps and in baseInfo depend on.
struct TypeTable {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    bool finalized = false;
};

TypeTable& Reg() {
    static TypeTable r;
    return r;
}

// Base fields and methods are appended once every type has registered (a module may add a
// type before the module that holds its base, so this cannot happen at registration).
void Finalize() {
    TypeTable& r = Reg();
    // Add clears the flag, so this may run again after a late registration. That is harmless to
    // types already merged: members they have by name are not appended twice.
    if (r.finalized) return;
    r.finalized = true;
    std::vector<TypeInfo*> done;
    std::function<void(TypeInfo*)> resolve = [&](TypeInfo* t) {
        if (std::find(done.begin(), done.end(), t) != done.end()) return;
        // Marked before recursing, so a type is handled once per run and a loop of bases would
        // end.
        done.push_back(t);
        if (!t->base) return;
        auto it = r.byType.find(*t->base);
        // A base that was never registered is skipped; baseInfo is then not set and nothing is
        // inherited.
        if (it == r.byType.end()) return;
        TypeInfo* b = it->second;
        // The base must be complete first, so that members from its own bases are passed on as
        // well.
        resolve(b);
        t->baseInfo = b;
        // A member the type declares itself wins over a base member of the same name.
        for (const FieldInfo& f : b->fields)
            if (!t->FindField(f.name)) t->fields.push_back(f);
        for (const MethodInfo& m : b->methods)
            if (!t->FindMethod(m.name)) t->methods.push_back(m);
        // Zero counts as "not set", so the nearest base with another value supplies the order.
        if (t->executionOrder == 0) t->executionOrder = b->executionOrder;
    };
    for (auto& t : r.types) resolve(t.get());
}

}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const MethodInfo& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

// Compares addresses, and follows baseInfo, which Finalize fills in; a type counts as being
// itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->baseInfo)
        if (t == &other) return true;
    return false;
}

// The caller fills in the returned entry. Adding a name or type again makes the lookups return the
// newer entry, while All still lists both.
TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    TypeTable& r = Reg();
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    TypeInfo* raw = info.get();
    r.types.push_back(std::move(info));
    r.byName[raw->name] = raw;
    r.byType[type] = raw;
    r.finalized = false;
    return *raw;
}

// Finalizing before the search means callers get entries with inherited members already merged.
const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Finalize();
    auto it = Reg().byName.find(std::string(name));
    return it == Reg().byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_index& type) {
    Finalize();
    auto it = Reg().byType.find(type);
    return it == Reg().byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    Finalize();
    std::vector<const TypeInfo*> out;
    for (auto& t : Reg().types) out.push_back(t.get());
    return out;
}

const TypeInfo* FindTypeInfo(const std::type_info& type) { return TypeRegistry::Find(std::type_index(type)); }

// Words a value for an error message: scalars are shown as written, strings with their quotes,
// while lists and objects are only named, however large they are.
std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return j.dump();
        case Json::value_t::string: return j.dump();
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

void ThrowExpects(std::string_view what, const Json& got) {
    throw LoadError("expects " + std::string(what) + ", got " + JsonKind(got));
}

std::unordered_map<std::type_index, EnumNames>& EnumRegistry() {
    static std::unordered_map<std::type_index, EnumNames> r;
    return r;
}

// Accepts an integer or a registered name. An integer is only checked against int's range, not
// against the registered values.
int ReadEnum(const Json& j, const std::type_index& type) {
    if (j.is_number_integer()) {
        // Unsigned values are compared as uint64_t because the largest ones would turn negative as
        // int64_t and could slip past the upper bound.
        if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                                   : j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                         j.get<int64_t>() > std::numeric_limits<int>::max())
            ThrowExpects("an integer in an int's range", j);
        return j.get<int>();
    }
    auto it = EnumRegistry().find(type);
    if (j.is_string() && it != EnumRegistry().end()) {
        const std::string s = j.get<std::string>();
        for (auto& [name, value] : it->second.names)
            if (name == s) return value;
        // The message lists the accepted names, so a misspelling can be corrected from the error
        // alone.
        std::string all;
        for (auto& [name, value] : it->second.names) all += (all.empty() ? "" : ", ") + name;
        throw LoadError("expects one of " + all + ", got " + j.dump());
    }
    ThrowExpects(it != EnumRegistry().end() ? "a name or an integer" : "an integer", j);
}

void FieldTraits<glm::quat>::Read(const Json& j, glm::quat& v, LoadContext&) {
    // Angles beyond a float's range would make the rotation NaN.
    if (j.is_array())
        for (const Json& e : j)
            if (e.is_number() &&
                !(std::fabs(e.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max())))
                ThrowExpects("a rotation of numbers in a float's range", j);
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
        v = Math::Euler(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
        return;
    }
    if (j.is_array() && j.size() == 4 && j[0].is_number() && j[1].is_number() && j[2].is_number() && j[3].is_number()) {
        // The file order is x, y, z, w, but glm's constructor takes w first. Normalizing lets
        // hand-typed values be slightly off unit length.
        v = glm::normalize(glm::quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
        return;
    }
    ThrowExpects("a rotation: [x, y, z] in degrees or [x, y, z, w]", j);
}

// Hex digits are scaled to 0..1, so "#FF8000" reads as about (1, 0.5, 0) with alpha 1. List values
// are taken as they are, without clamping.
void FieldTraits<Color>::Read(const Json& j, Color& v, LoadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Each digit is checked beforehand because strtol would accept a sign or stop quietly at a
        // bad character.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
            auto byte = [&](size_t i) {
                return static_cast<float>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0f;
            };
            v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return;
        }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4) &&
               std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); })) {
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        return;
    }
    ThrowExpects("a colour: [r, g, b(, a)] or \"#RRGGBB(AA)\"", j);
}

// JSON null returns the untouched default request. Otherwise each key must be known and hold a
// string, and "component" alone is not enough: it only narrows a "ref" or "template".
RefRequest ParseRefRequest(const Json& j) {
    RefRequest r;
    if (j.is_null()) return r;
    if (!j.is_object()) ThrowExpects("a reference {\"ref\": \"path\"} or {\"template\": \"file\"}", j);
    for (auto& [key, value] : j.items()) {
        if (key == "ref" && value.is_string()) r.path = value.get<std::string>();
        else if (key == "template" && value.is_string()) r.templatePath = value.get<std::string>();
        else if (key == "component" && value.is_string()) r.component = value.get<std::string>();
        else throw LoadError("reference has an unknown or malformed key \"" + key + "\"");
    }
    if (!j.contains("ref") && !j.contains("template")) throw LoadError("reference needs \"ref\" or \"template\"");
    // Cleared last, once the whole object has been accepted.
    r.isNull = false;
    return r;
}

// Chooses which object a reference to `go` stands for. A GameObject field takes `go` itself, and
// so does a plain Object field unless a component is named. Otherwise the first component that
// matches the name, if given, and passes isT is taken; null means none fits.
Object* PickObject(GameObject* go, const std::type_info& type, const std::string& component, bool (*isT)(Object*)) {
    if (!go) return nullptr;
    if (type == typeid(GameObject)) return go;
    if (type == typeid(Transform) && component.empty()) return go->GetTransform();
    if (type == typeid(Object) && component.empty()) return go;
    for (Component* c : go->Components()) {
        if (!component.empty() && c->TypeName() != component) continue;
        if (isT(c)) return c;
    }
    return nullptr;
}

// Joins the parts that are set, for example "file: object Door: component Lock: field delay".
std::string LoadContext::Where() const {
    std::string w = fileLabel;
    if (!objectPath.empty()) w += ": object " + objectPath;
    if (!component.empty()) w += ": component " + component;
    if (!field.empty()) w += ": field " + field;
    return w;
}

void LoadContext::Fail(const std::string& message) const { throw LoadError(Where() + ": " + message); }

// With a root, paths are relative to it, and "" or "." means the root itself. Without one, the
// first segment names one of `roots` and the rest is searched below it: "A/B/C" looks for "B/C"
// under A.
GameObject* LoadContext::ResolvePath(const std::string& path) const {
    if (root) {
        if (path.empty() || path == ".") return root;
        Transform* t = root->GetTransform()->Find(path);
        return t ? t->GetGameObject() : nullptr;
    }
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (GameObject* r : roots)
        if (r->Name() == first) {
            if (slash == std::string::npos) return r;
            Transform* t = r->GetTransform()->Find(path.substr(slash + 1));
            return t ? t->GetGameObject() : nullptr;
        }
    return nullptr;
}

GameObject* LoadContext::LoadTemplate(const std::string& path) {
    std::string error;
    if (!assets) throw LoadError("templates cannot be loaded here: " + path);
    GameObject* proto = assets->LoadTemplate(path, error);
    if (!proto) throw LoadError(error);
    return proto;
}

// Fields the JSON does not mention keep their present values. An unknown key is an error unless
// the caller lists it in skipKeys.
void ReadFields(const TypeInfo& type, void* object, const Json& j, LoadContext& ctx,
                std::span<const std::string_view> skipKeys) {
    if (!j.is_object()) ctx.Fail("expects an object of fields, got " + JsonKind(j));
    for (auto& [key, value] : j.items()) {
        if (std::find(skipKeys.begin(), skipKeys.end(), key) != skipKeys.end()) continue;
        const FieldInfo* f = type.FindField(key);
        const std::string saved = ctx.field;
        // Nested records build a dotted name: reading "delay" inside "spawn" reports
        // "spawn.delay". The saved name is put back after each field so the next one does not
        // extend it.
        ctx.field = saved.empty() ? key : saved + "." + key;
        if (!f) ctx.Fail("unknown field (" + type.name + " has no field \"" + key + "\")");
        try {
            f->read(object, value, ctx);
        } catch (const LoadError& e) {
            const std::string msg = e.what();
            // Nested records already carry the full location.
            if (msg.rfind(ctx.fileLabel, 0) == 0) throw;
            ctx.Fail(msg);
        }
        ctx.field = saved;
    }
}

// Goes through each field's own copy function instead of copying memory, so fields that hold
// references can translate them through the CopyContext.
void CopyFields(const TypeInfo& type, const void* source, void* target, CopyContext& ctx) {
    for (const FieldInfo& f : type.fields) f.copy(source, target, ctx);
}

// Inherited fields appear beside the type's own in one flat object, because Finalize has merged
// them into `fields`.
Json WriteFields(const TypeInfo& type, const void* object) {
    Json j = Json::object();
    for (const FieldInfo& f : type.fields) j[f.name] = f.write(object);
    return j;
}

// The JSON form alone picks the type, so the order of tests matters: integers are tested before
// numbers in general, making 3 an int and 3.0 a float.
void FieldTraits<Value>::Read(const Json& j, Value& v, LoadContext& ctx) {
    if (j.is_null()) v = std::monostate{};
    else if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int>();
    else if (j.is_number()) v = j.get<float>();
    else if (j.is_string()) v = j.get<std::string>();
    else if (j.is_array() && j.size() == 3 &&
             std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); }))
        v = glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    else if (j.is_object()) {
        Ref<Object> tmp;
        // Makes the variant hold a reference first, as std::get on the next line throws if another
        // alternative is active.
        v = tmp;
        FieldTraits<Ref<Object>>::Read(j, std::get<Ref<Object>>(v), ctx);
    } else ThrowExpects("an argument (null, bool, number, string, [x, y, z] or a reference)", j);
}

void FieldTraits<Value>::Copy(const Value& s, Value& d, CopyContext& ctx) {
    // A reference goes through the context's Map so it can be redirected for the copy; one whose
    // object is gone is passed as null.
    if (auto* r = std::get_if<Ref<Object>>(&s)) d = Ref<Object>(ctx.Map(r->Get()));
    else d = s;
}

Json FieldTraits<Value>::Write(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* p = std::get_if<glm::vec3>(&v)) return Json::array({p->x, p->y, p->z});
    return nullptr;
}

// std::visit needs an overload for each alternative, so a new kind of Value must be added here
// too. References show the object's name, or "null" once it is destroyed, since the casts of a
// null pointer yield null.
std::string ValueToString(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return fmt::format("{}", f); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const glm::vec3& p) const { return fmt::format("({}, {}, {})", p.x, p.y, p.z); }
        std::string operator()(const Ref<Object>& r) const {
            if (auto* go = dynamic_cast<GameObject*>(r.Get())) return go->Name();
            if (auto* c = dynamic_cast<Component*>(r.Get())) return c->Name();
            return "null";
        }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace Engine
