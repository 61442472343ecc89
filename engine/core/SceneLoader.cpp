/*
 * Turns level, template and object JSON into live objects. A Builder creates the hierarchy
 * recursively and gathers references as fixups, which are resolved once all objects exist, so
 * content may refer to objects that come later. The entry points must set ctx.roots or ctx.root
 * before ResolveFixups. Bad content raises LoadError inside the Builder; the entry points catch
 * it, abandon what was built and return the message. Levels and single objects are handed on for
 * final construction only after their references resolve, while prototypes stop before that step.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/AssetRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

constexpr std::string_view ObjectKeys[] = {"name",     "active", "layer",      "tag",      "static",   "position",
                                           "rotation", "scale",  "components", "children", "template", "overrides"};
// The builder reads enabled and type itself, so ReadFields is told to pass over them.
constexpr std::string_view ComponentSkipKeys[] = {"type", "enabled"};
// One load builds at most this many objects: templates that instance each other twice over
// multiply without end (thirty files make a billion objects), and the check comes before the copy.
constexpr size_t MaxObjectsPerLoad = 100000;
// Objects nested deeper than this are a broken file, not a scene (and each level takes stack).
constexpr int MaxObjectDepth = 256;

// Counts t itself as well: a root with two leaf children gives 3.
size_t CountHierarchy(const Transform& t) {
    size_t n = 1;
    for (const Transform* c : t.Children()) n += CountHierarchy(*c);
    return n;
}

// State of one load. The object, component and field names in ctx say where an error happened, so
// they are kept in step with the work; _objects adds up over the whole load.
class Builder {
public:
    Builder(World& world, std::string label, Scene* scene, bool prototype)
        : _world(world), _scene(scene), _prototype(prototype), ctx(std::move(label)) {
        ctx.assets = &world.Assets();
        _sourceLabel = std::make_shared<const std::string>(ctx.fileLabel);
    }

    // Creates one object and, through recursion, its children. Keys are checked before anything is
    // created, so a misspelt key fails the load instead of being ignored.
    GameObject* Build(const Json& j, Transform* parent, const std::string& parentPath) {
        ctx.objectPath = parentPath;
        ctx.component.clear();
        ctx.field.clear();
        if (!j.is_object()) ctx.Fail("expects an object, got " + JsonKind(j));
        for (auto& [key, value] : j.items())
            if (std::find(std::begin(ObjectKeys), std::end(ObjectKeys), key) == std::end(ObjectKeys))
                ctx.Fail("unknown object key \"" + key + "\"");
        std::string name = "GameObject";
        if (j.contains("name")) {
            if (!j["name"].is_string()) ctx.Fail("name expects a string, got " + JsonKind(j["name"]));
            name = j["name"].get<std::string>();
        }
        // With parentPath "House/Door" and the name "Handle" this gives "House/Door/Handle".
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.objectPath = path;

        // Depth of the object being built: a child's Build runs inside its parent's.
        struct DepthScope {
            // A scope object, so the depth also drops when an exception leaves Build.
            int& depth;
            explicit DepthScope(int& d) : depth(++d) {}
            ~DepthScope() { --depth; }
        } depthScope(_depth);
        // A root has depth 1, so level 256 passes and level 257 fails.
        if (_depth > MaxObjectDepth) ctx.Fail("objects nest deeper than " + std::to_string(MaxObjectDepth) + " levels");

        GameObject* go;
        if (j.contains("template")) {
            if (!j["template"].is_string()) ctx.Fail("template expects a path string");
            GameObject* proto = ctx.LoadTemplate(j["template"].get<std::string>());
            // The whole template hierarchy counts, not just its root, because the clone copies all
            // of it.
            CountObjects(CountHierarchy(*proto->GetTransform()));
            go = _world.CloneHierarchy(*proto, parent, _scene, _prototype);
            // Without a name key the clone is not renamed here.
            if (j.contains("name")) go->SetName(name);
        } else {
            CountObjects(1);
            go = _world.CreateObjectForLoad(name, parent, _scene, _prototype);
            go->SetSourceLabel(_sourceLabel);
        }
        // Only objects without a parent are listed; children are reached through their root.
        if (!parent) built.push_back(go);

        if (j.contains("active")) go->SetActive(ReadBool(j["active"], "active"));
        if (j.contains("static")) go->SetStatic(ReadBool(j["static"], "static"));
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) ctx.Fail("tag expects a string");
            go->SetTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) go->SetLayer(ReadLayer(j["layer"]));
        Transform* t = go->GetTransform();
        if (j.contains("position")) t->SetLocalPosition(ReadField<glm::vec3>(j["position"], "position"));
        if (j.contains("rotation")) t->SetLocalRotation(ReadField<glm::quat>(j["rotation"], "rotation"));
        if (j.contains("scale")) t->SetLocalScale(ReadField<glm::vec3>(j["scale"], "scale"));

        // Comes before components and children, so override paths and types are looked up in what
        // the template supplied, not in what this object adds.
        if (j.contains("overrides")) ApplyOverrides(go, j["overrides"], path);
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) ctx.Fail("components expects a list");
            for (const Json& cj : list) AddComponent(go, cj, path);
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) ctx.Fail("children expects a list");
            for (const Json& child : list) Build(child, t, path);
        }
        // Building children moved objectPath on; later errors should point at this object again.
        ctx.objectPath = path;
        return go;
    }

    // Looks up each stored path, picks the object or component the field wants and assigns it. A
    // missing target or component throws, so a load does not succeed with a dangling reference.
    void ResolveFixups() {
        for (auto& f : ctx.fixups) {
            GameObject* target = ctx.ResolvePath(f.request.path);
            if (!target) throw LoadError(f.where + ": reference \"" + f.request.path + "\" resolves to nothing");
            Object* o = f.pick(target, f.request.component);
            if (!o)
                throw LoadError(
                    f.where + ": object \"" + f.request.path + "\" has no " +
                    (f.request.component.empty() ? std::string("component of the field's type") : f.request.component));
            f.assign(o);
        }
        ctx.fixups.clear();
    }

    // Destroys the listed roots after a failed load. The list is cleared because its pointers are
    // no longer valid.
    void Abandon() {
        for (GameObject* go : built) _world.DestroyImmediate(go);
        built.clear();
    }

    std::vector<GameObject*> built;

private:
    // Call before creating the objects. Exactly 100000 is allowed; with 99990 counted, a template
    // of 20 fails.
    void CountObjects(size_t n) {
        _objects += n;
        if (_objects > MaxObjectsPerLoad)
            ctx.Fail("more than " + std::to_string(MaxObjectsPerLoad) +
                     " objects in one load (templates that instance each other over and over?)");
    }

    // Strict on purpose of the format: 1 or "true" is an error, not a conversion.
    bool ReadBool(const Json& v, const char* what) {
        if (!v.is_boolean()) ctx.Fail(std::string(what) + " expects true or false, got " + JsonKind(v));
        return v.get<bool>();
    }

    // Accepts an index from 0 to 31 or a layer name; a negative lookup result means the name is
    // unknown.
    int ReadLayer(const Json& v) {
        if (v.is_number_integer()) {
            const int l = v.get<int>();
            if (l < 0 || l > 31) ctx.Fail("layer expects 0..31, got " + v.dump());
            return l;
        }
        if (v.is_string()) {
            const int l = Layers::NameToLayer(v.get<std::string>());
            if (l < 0) ctx.Fail("layer \"" + v.get<std::string>() + "\" does not exist");
            return l;
        }
        ctx.Fail("layer expects a number or a layer name, got " + JsonKind(v));
    }

    template <class T>
    T ReadField(const Json& v, const char* what) {
        T value{};
        // Puts the key in front of the inner message, so a bad position is reported as "position"
        // followed by the reason.
        try {
            FieldTraits<T>::Read(v, value, ctx);
        } catch (const LoadError& e) {
            ctx.Fail(std::string(what) + " " + e.what());
        }
        return value;
    }

    void AddComponent(GameObject* go, const Json& cj, const std::string& path) {
        ctx.objectPath = path;
        ctx.component.clear();
        ctx.field.clear();
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.Fail("a component expects an object with a \"type\"");
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || type->kind != TypeKind::Component) ctx.Fail("unknown component type \"" + typeName + "\"");
        // A registered type without a create function cannot be instantiated from content.
        if (!type->create) ctx.Fail("component type \"" + typeName + "\" cannot be created (abstract)");
        ctx.component = typeName;
        Component* c = go->AddComponent(*type);
        if (cj.contains("enabled")) c->SetEnabled(ReadBool(cj["enabled"], "enabled"));
        ReadFields(*type, c, cj, ctx, ComponentSkipKeys);
        ctx.component.clear();
    }

    // Changes fields of components the template already has and does not add new ones. {"Hinge":
    // {"Gate": {...}}} reaches the Gate on child Hinge, and an empty path means the template's
    // root object.
    void ApplyOverrides(GameObject* go, const Json& overrides, const std::string& path) {
        if (!overrides.is_object()) ctx.Fail("overrides expects an object of {\"Child/Path\": {\"Type\": {fields}}}");
        for (auto& [childPath, comps] : overrides.items()) {
            Transform* t = childPath.empty() ? go->GetTransform() : go->GetTransform()->Find(childPath);
            ctx.objectPath = childPath.empty() ? path : path + "/" + childPath;
            if (!t) ctx.Fail("override target does not exist in the template");
            if (!comps.is_object()) ctx.Fail("override expects {\"Type\": {fields}}");
            for (auto& [typeName, fields] : comps.items()) {
                ctx.component = typeName;
                Component* c = t->GetGameObject()->GetComponent(typeName);
                if (!c || !c->GetType()) ctx.Fail("the template object has no component " + typeName);
                ReadFields(*c->GetType(), c, fields, ctx, ComponentSkipKeys);
                if (fields.contains("enabled")) c->SetEnabled(ReadBool(fields["enabled"], "enabled"));
            }
            ctx.component.clear();
        }
        ctx.objectPath = path;
    }

    World& _world;
    Scene* _scene;
    // One string held by shared pointer and passed to every object created without a template.
    std::shared_ptr<const std::string> _sourceLabel;
    bool _prototype;
    int _depth = 0;
    size_t _objects = 0;

public:
    LoadContext ctx;
};

// "levels/Arena.json" gives "Arena".
std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

// Builds the new scene beside the current ones and switches only on success. A LoadError destroys
// the new roots and removes the new scene, leaving the earlier scenes in place.
LoadResult SceneLoader::LoadLevelJson(World& world, const Json& level, const std::string& label, LoadSceneMode mode) {
    LoadResult result;
    Scene* scene = world.CreateScene(StemOf(label));
    scene->_path = label;
    Builder b(world, "level " + label, scene, false);
    try {
        if (!level.is_object()) throw LoadError("level " + label + ": expects an object with \"objects\"");
        for (auto& [key, value] : level.items())
            if (key != "objects" && key != "name") throw LoadError("level " + label + ": unknown key \"" + key + "\"");
        if (!level.contains("objects") || !level["objects"].is_array())
            throw LoadError("level " + label + ": expects \"objects\": [ ... ]");
        for (const Json& o : level["objects"]) b.Build(o, nullptr, "");
        // References are searched from these roots, so they must be set once all objects are built
        // and before the fixups run.
        b.ctx.roots = b.built;
        b.ResolveFixups();
    } catch (const LoadError& e) {
        b.Abandon();
        world.RemoveScene(scene);
        result.error = e.what();
        return result;
    }
    result.ok = true;
    result.scene = scene;
    if (mode == LoadSceneMode::Single) {
        world.SwitchToScene(scene, b.built);
    } else {
        // An additive load finishes its roots here; in Single mode they are passed to
        // SwitchToScene instead.
        for (GameObject* r : b.built) world.FinishConstruction(r);
    }
    return result;
}

LoadResult SceneLoader::LoadLevel(World& world, const std::string& path, LoadSceneMode mode) {
    Json j;
    std::string error;
    if (!ReadContentJson(path, j, error)) return {false, "level " + error, nullptr};
    return LoadLevelJson(world, j, path, mode);
}

// Builds into the prototype scene with the prototype flag set and does not call
// FinishConstruction. On failure it returns null and fills outError.
GameObject* SceneLoader::BuildPrototype(World& world, const std::string& path, std::string& outError) {
    Json j;
    if (!ReadContentJson(path, j, outError)) {
        outError = "template " + outError;
        return nullptr;
    }
    Builder b(world, "template " + path, world.PrototypeScene(), true);
    try {
        GameObject* root = b.Build(j, nullptr, "");
        b.ctx.root = root;
        b.ResolveFixups();
        return root;
    } catch (const LoadError& e) {
        b.Abandon();
        outError = e.what();
        return nullptr;
    }
}

GameObject* SceneLoader::BuildObject(World& world, const Json& object, const std::string& label, std::string& outError,
                                     Transform* parent) {
    if (parent && &parent->GetGameObject()->GetWorld() != &world) {
        outError = label + ": the parent lives in another World";
        return nullptr;
    }
    // A child joins its parent's scene; without a parent the object goes to the active scene.
    Scene* scene = parent ? parent->GetGameObject()->GetScene() : world.ActiveScene();
    Builder b(world, label, scene, false);
    GameObject* root = nullptr;
    try {
        root = b.Build(object, parent, "");
        // Build lists only parentless objects, so a root placed under a parent is added by hand;
        // otherwise Abandon would leave it behind when a reference fails.
        if (parent) b.built.push_back(root);
        b.ctx.root = root;
        b.ResolveFixups();
    } catch (const LoadError& e) {
        b.Abandon();
        outError = e.what();
        return nullptr;
    }
    // Runs last, so construction finishes with the references already assigned.
    world.FinishConstruction(root);
    return root;
}

LoadResult LoadScene(World& world, const std::string& path) {
    return SceneLoader::LoadLevel(world, path, LoadSceneMode::Single);
}
LoadResult LoadSceneAdditive(World& world, const std::string& path) {
    return SceneLoader::LoadLevel(world, path, LoadSceneMode::Additive);
}

}  // namespace Engine
