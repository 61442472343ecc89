/*
 * Tests the way from JSON text to live objects: single field readers, templates, levels, and
 * copies made by Instantiate. The Loading fixture writes small files into a temporary content
 * folder, loads them into a test world and checks either the resulting objects or the error text.
 * Holder is the component that carries the data, and its references show whether a copy points
 * into itself. Failed loads must leave the world as it was, and runaway content must hit a limit.
 */
#include <filesystem>
#include <fstream>

#include "engine/core/Registry.h"
#include "support/TestTypes.h"
#include "support/TestWorld.h"

using namespace Engine;
using Json = nlohmann::json;

namespace {

// Holds one field of each kind that the tests load or copy: numbers, text, colour, list,
// references, curve and event list.
class Holder : public Behaviour {
    SANDBOX_REFLECT(Holder);

public:
    float speed = 1;
    int count = 0;
    std::string label;
    Color tint;
    std::vector<int> numbers;
    Ref<GameObject> target;
    Ref<Holder> peer;
    AnimationCurve curve;
    SceneEventList onFire;
    int fired = 0;
    // Adds instead of assigning, so a second, unwanted call would change the total.
    void Fire(int n) { fired += n; }
};

// These names are the keys used in the JSON and the method name used by events and SendMessage. A
// key that is not listed here, such as "sped", makes the load fail.
SANDBOX_DESCRIBE(Holder) {
    t.Field("speed", &Holder::speed)
        .Field("count", &Holder::count)
        .Field("label", &Holder::label)
        .Field("tint", &Holder::tint)
        .Field("numbers", &Holder::numbers)
        .Field("target", &Holder::target)
        .Field("peer", &Holder::peer)
        .Field("curve", &Holder::curve)
        .Field("onFire", &Holder::onFire)
        .Method("Fire", &Holder::Fire);
}

// Points the content folder at a temporary folder of files written by the test.
class Loading : public Testing::TestWorld {
protected:
    void SetUp() override {
        _saved = ContentRoot();
        // Seed and test name together keep tests that run side by side out of each other's
        // folders.
        _dir = std::filesystem::temp_directory_path() /
               ("sandbox-load-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir / "templates");
        // The content root is switched before the base class sets up the world, so the world never
        // starts on the real content folder.
        SetContentRoot(_dir.string());
        TestWorld::SetUp();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the world goes first, while its content folder still exists,
        // and the files are deleted last.
        TestWorld::TearDown();
        SetContentRoot(_saved);
        std::filesystem::remove_all(_dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load opens the file. It creates no folders; SetUp makes "templates".
    void Write(const std::string& rel, const std::string& text) { std::ofstream(_dir / rel) << text; }
    std::string LoadError(const std::string& rel) {
        LoadResult r = LoadScene(GetWorld(), rel);
        EXPECT_FALSE(r.ok);
        return r.error;
    }

    std::filesystem::path _dir;
    std::string _saved;
};

// References here are paths below the turret itself: "Barrel/Muzzle" is the grandchild. The event
// entry calls Fire(7) on the Holder of Barrel, which is also the peer.
const char* g_kTurret = R"({
  "name": "Turret", "position": [1, 2, 3],
  "components": [{"type": "Holder", "speed": 4.5, "count": 3, "label": "main", "tint": "#FF000080",
                  "numbers": [1, 2, 3], "target": {"ref": "Barrel/Muzzle"}, "peer": {"ref": "Barrel"},
                  "curve": [[0, 0], [1, 10]],
                  "onFire": [{"target": {"ref": "Barrel"}, "component": "Holder", "method": "Fire", "args": [7]}]}],
  "children": [{"name": "Barrel", "components": [{"type": "Holder"}],
                "children": [{"name": "Muzzle", "position": [0, 0, 1]}]}]
})";

// True when the field reader refuses the value and leaves the field as it was.
template <class T>
bool Refused(const Json& j, T start = T(7)) {
    // The result is true only if the reader throws and v still equals start. For a vec3 the start
    // is 7 in all three parts, so a reader that stored the first number before refusing the second
    // would be caught.
    T v = start;
    LoadContext ctx("test");
    try {
        FieldTraits<T>::Read(j, v, ctx);
    } catch (const LoadError&) {
        return v == start;
    }
    return false;
}

}  // namespace

TEST(FieldReaders, NumbersOutsideTheFieldsRangeAreRefusedAndTheFieldKeepsItsValue) {
    // The number is parsed from text because it does not fit a signed 64-bit literal. The parser
    // keeps it as unsigned, so it is refused for int64_t but accepted for uint64_t further down.
    const Json past64 = Json::parse("9223372036854775808");  // one above int64's largest
    EXPECT_TRUE(Refused<int>(3e9));
    EXPECT_TRUE(Refused<int>(Json(3000000000LL)));
    EXPECT_TRUE(Refused<int>(Json(-2147483649LL)));
    EXPECT_TRUE(Refused<int>(2147483648.0));
    EXPECT_TRUE(Refused<int>(1.5));
    EXPECT_TRUE(Refused<int64_t>(1e30));
    EXPECT_TRUE(Refused<int64_t>(past64));
    // This is 2^63 exactly. The largest int64_t, 2^63 - 1, rounds to the same double, so a plain
    // "not above the maximum" comparison in doubles would let it through.
    EXPECT_TRUE(Refused<int64_t>(9223372036854775808.0));
    EXPECT_TRUE(Refused<uint8_t>(256));
    EXPECT_TRUE(Refused<uint8_t>(-1));
    EXPECT_TRUE(Refused<uint32_t>(-1.0));
    EXPECT_TRUE(Refused<float>(1e39));
    EXPECT_TRUE(Refused<float>(-1e39));
    EXPECT_TRUE((Refused<glm::vec3>(Json::array({0, 1e39, 0}))));
    // The start value is given here because a quaternion cannot be built from the single number 7.
    EXPECT_TRUE(Refused<glm::quat>(Json::array({0, 1e39, 0}), glm::quat(1, 0, 0, 0)));
    // The edges themselves are taken.
    EXPECT_FALSE(Refused<int>(2147483647));
    EXPECT_FALSE(Refused<int>(-2147483648LL));
    EXPECT_FALSE(Refused<int>(-2147483648.0));
    EXPECT_FALSE(Refused<int64_t>(Json(std::numeric_limits<int64_t>::min())));
    EXPECT_FALSE(Refused<uint64_t>(past64));
    // The largest float is about 3.4028e38, so this just fits while 1e39 above does not.
    EXPECT_FALSE(Refused<float>(3.4e38));
    EXPECT_FALSE(Refused<double>(1e300));
}

TEST_F(Loading, TemplateFieldsAndInnerReferencesSurviveInstantiate) {
    Write("templates/turret.json", g_kTurret);
    GameObject* proto = _world->Assets().LoadTemplate("templates/turret.json");
    ASSERT_NE(proto, nullptr) << (_log.Lines().empty() ? "" : _log.Lines().back().text);
    EXPECT_TRUE(GetWorld().FindObjectsOfType<Holder>(true).empty()) << "prototypes are never found";
    EXPECT_EQ(_world->Assets().LoadTemplate("templates/turret.json"), proto) << "loaded once per path";

    GameObject* outside = GetWorld().CreateObject("Outside");
    auto* protoHolder = proto->GetComponent<Holder>();
    GameObject* a = Instantiate(*proto, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
    auto* h = a->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->speed, 4.5f);
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->label, "main");
    // The last two hex digits of the tint are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
    // Halfway between the keys (0, 0) and (1, 10).
    EXPECT_FLOAT_EQ(h->curve.Evaluate(0.5f), 5.0f);
    // Inner references point into the copy, not into the prototype.
    EXPECT_EQ(h->target.Get(), a->GetTransform()->Find("Barrel/Muzzle")->GetGameObject());
    EXPECT_EQ(h->peer.Get(), a->GetTransform()->Find("Barrel")->GetGameObject()->GetComponent<Holder>());
    EXPECT_NE(h->peer.Get(), protoHolder->peer.Get());
    // The position passed to Instantiate replaces the [1, 2, 3] from the file.
    EXPECT_EQ(a->GetTransform()->Position(), glm::vec3(10, 0, 0));
    h->onFire.Invoke();
    // The event's own target must have been redirected to the copy as well: the copied Barrel goes
    // from 0 to 7.
    EXPECT_EQ(h->peer->fired, 7);

    // A copy of a live object keeps references that point outside the copied hierarchy.
    h->target = outside;
    h->speed = 9;
    GameObject* b = Instantiate(*a);
    auto* hb = b->GetComponent<Holder>();
    EXPECT_EQ(hb->target.Get(), outside);
    EXPECT_FLOAT_EQ(hb->speed, 9.0f);
    // In the same copy, peer moves to the new Barrel because the old one lies inside the copied
    // hierarchy, while target stays on the outside object.
    EXPECT_EQ(hb->peer.Get(), b->GetTransform()->Find("Barrel")->GetGameObject()->GetComponent<Holder>());
    // Instantiate of a component hands back the same component on the copy.
    Holder* barrelCopy = Instantiate(*h->peer.Get());
    EXPECT_EQ(barrelCopy->GetGameObject()->Name(), "Barrel");
}

TEST_F(Loading, LevelWithTemplateInstanceAndOverrides) {
    Write("templates/turret.json", g_kTurret);
    Write("level.json", R"({"objects": [
        {"name": "Target"},
        {"template": "templates/turret.json", "name": "T1", "position": [5, 0, 0],
         "overrides": {"": {"Holder": {"speed": 2, "target": {"ref": "Target"}}}}}]})");
    LoadResult r = LoadScene(GetWorld(), "level.json");
    ASSERT_TRUE(r.ok) << r.error;
    GameObject* t1 = _world->Find("T1");
    ASSERT_NE(t1, nullptr);
    auto* h = t1->GetComponent<Holder>();
    // The override's 2 wins over the template's 4.5.
    EXPECT_FLOAT_EQ(h->speed, 2.0f);
    EXPECT_EQ(h->target.Get(), _world->Find("Target"));
    // Only the overridden reference resolves against the level. The template's own peer still
    // leads to the Barrel of this instance.
    EXPECT_EQ(h->peer.Get(), t1->GetTransform()->Find("Barrel")->GetGameObject()->GetComponent<Holder>());
}

TEST_F(Loading, BadContentNamesFileObjectAndFieldAndLoadsNothing) {
    Write("templates/bad.json", R"({"name": "Bad", "components": [{"type": "Holder", "count": "ten"}]})");
    // The number is well written but too large for a double, so the parser itself rejects it and
    // the error speaks of malformed JSON instead of a field.
    Write("templates/huge.json", R"({"name": "A", "components": [{"type": "Holder", "speed": -1e999}]})");
    // The expected text is searched for inside the error, so a row may give only the part that
    // matters to it.
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
        {"malformed.json", R"({"objects": [ {"name": "A", } ]})", "malformed.json: malformed JSON"},
        {"huge_number.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "huge_number.json: malformed JSON"},
        {"huge_in_template.json", R"({"objects": [{"template": "templates/huge.json"}]})",
         "templates/huge.json: malformed JSON"},
        {"unknown_type.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "level unknown_type.json: object A: unknown component type \"Nope\""},
        {"unknown_field.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "sped": 1}]}]})",
         "level unknown_field.json: object A: component Holder: field sped: unknown field"},
        {"wrong_type.json",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "count": "ten"}]}]}]})",
         "level wrong_type.json: object A/B: component Holder: field count: expects an integer, got \"ten\""},
        {"dangling.json",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": {"ref": "Ghost"}}]}]})",
         "level dangling.json: object A: component Holder: field target: reference \"Ghost\" resolves to nothing"},
        {"missing_template.json", R"({"objects": [{"template": "templates/none.json"}]})",
         "cannot open templates/none.json"},
        {"bad_template.json", R"({"objects": [{"template": "templates/bad.json"}]})",
         "template templates/bad.json: object Bad: component Holder: field count: expects an integer, got \"ten\""},
        {"bad_vector.json", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "object A: position expects 3 numbers"},
        {"bad_layer.json", R"({"objects": [{"name": "A", "layer": "NoSuchLayer"}]})",
         "layer \"NoSuchLayer\" does not exist"},
        {"int_range.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 3e9}]}]})",
         "level int_range.json: object A: component Holder: field count: expects an integer from -2147483648 to "
         "2147483647, got 3000000000"},
        {"float_range.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": 1e39}]}]})",
         "level float_range.json: object A: component Holder: field speed: expects a number in the field's range"},
        {"position_range.json", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
         "object A: position expects 3 numbers in a float's range"},
    };
    // Stands for the scene already loaded; it must outlive each failing load.
    GetWorld().CreateObject("Existing");
    // The cases share one world, so an object A left behind by one load would be found by the
    // checks.
    for (const Case& c : cases) {
        Write(c.file, c.text);
        const std::string error = LoadError(c.file);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.file << ": " << error;
        EXPECT_EQ(_world->Find("A"), nullptr) << c.file << " half-loaded";
        EXPECT_NE(_world->Find("Existing"), nullptr) << c.file << " replaced the scene despite failing";
    }
    EXPECT_NE(LoadError("../outside.json").find("not a path inside the content folder"), std::string::npos);
}

TEST_F(Loading, RunawayContentStopsWithAClearError) {
    // Thirty small templates, each instancing the next twice, would make 2^30 objects.
    for (int i = 0; i < 30; ++i) {
        const std::string next = "templates/t" + std::to_string(i + 1) + ".json";
        // File t0 names t1 twice, t1 names t2 twice, and so on until t29 names t30, the leaf
        // written below.
        Write("templates/t" + std::to_string(i) + ".json",
              R"({"name": "T", "children": [{"template": ")" + next + R"("}, {"template": ")" + next + R"("}]})");
    }
    Write("templates/t30.json", R"({"name": "Leaf"})");
    Write("runaway.json", R"({"objects": [{"name": "A", "template": "templates/t0.json"}]})");
    std::string error = LoadError("runaway.json");
    EXPECT_NE(error.find("more than 100000 objects in one load"), std::string::npos) << error;
    // The error must also name a template in the chain, though which one is left open.
    EXPECT_NE(error.find("template templates/t"), std::string::npos) << error;

    // Nesting thousands deep is refused before anything walks the document.
    std::string deep = R"({"objects": [)";
    // Each round opens two levels, an object and its children array, so 17000 rounds nest about
    // 34000 deep. The closing loop keeps the document well formed, which leaves depth as the only
    // reason to refuse it.
    for (int i = 0; i < 17000; ++i) deep += R"({"name": "A", "children": [)";
    for (int i = 0; i < 17000; ++i) deep += "]}";
    deep += "]}";
    Write("deep.json", deep);
    error = LoadError("deep.json");
    EXPECT_NE(error.find("deep.json: nests deeper than 512 levels"), std::string::npos) << error;

    // A document built in memory meets the limit of the builder itself.
    Json object = {{"name", "Leaf"}};
    // Each pass wraps the previous object in a new parent: 300 parents around the leaf make 301
    // nested objects, above the limit of 256.
    for (int i = 0; i < 300; ++i) object = Json{{"name", "A"}, {"children", Json::array({std::move(object)})}};
    error.clear();
    // Calling the builder directly involves no file, so the 512-level limit on documents cannot be
    // what stops it.
    EXPECT_EQ(SceneLoader::BuildObject(GetWorld(), object, "deep object", error), nullptr);
    EXPECT_NE(error.find("objects nest deeper than 256 levels"), std::string::npos) << error;
    // The outer objects are all called A, so none of them may remain once the build fails further
    // down.
    EXPECT_EQ(_world->Find("A"), nullptr);
}

TEST_F(Loading, MethodsByNameAndSendMessage) {
    GameObject* go = GetWorld().CreateObject("M");
    auto* h = go->AddComponent<Holder>();
    const Value args[] = {Value(3)};
    EXPECT_TRUE(go->SendMessage("Fire", args));
    EXPECT_EQ(h->fired, 3);
    EXPECT_FALSE(go->SendMessage("NoSuchMethod"));
    const Value wrong[] = {Value(std::string("x"))};
    // A known method given the wrong argument type returns false and logs, just as an unknown name
    // returns false above.
    EXPECT_FALSE(h->CallMethod("Fire", wrong));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "Holder.Fire on M: argument types do not fit"));
    // The delayed call passes no arguments, while Fire needs one. The error can therefore appear
    // only once the call comes due, so the world has to run beyond 0.1 seconds.
    h->Invoke("Fire", 0.1f);
    const Value one[] = {Value(1)};
    (void)one;
    RunFor(0.2f);
    EXPECT_TRUE(_log.Contains("expects 1 argument(s), got 0"));
}

namespace Testing {

// Holder is local to this file, so code elsewhere registers it through this function. The name
// given here is the "type" that the JSON above uses.
void RegisterInstantiateAndLoadTestTypes(Engine::Registry& r) { r.AddType<Holder>("Holder"); }

}  // namespace Testing
