/*
 * Checks that JSON scenes, templates, assets, build lists and layer settings load into the right
 * objects, and that bad content is refused with the file, the JSON pointer and the reason. A test
 * writes its files through the fixture, asks a library to load one, and for a scene builds the
 * resulting blueprint into a Scene, then inspects the live objects. Loading and building are
 * separate steps, and the refusal tests depend on that: they expect the error from loading, before
 * anything is built. The later tests rewrite files between loads to show what a failed load leaves
 * behind in the library and in the engine's scene list.
 */
#include "engine/content/content_library.h"

#include <gtest/gtest.h>

#include "engine/content/blueprint.h"
#include "engine/content/content_error.h"
#include "engine/content/content_fixture.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"

namespace motorcade::testing {
namespace {

using nlohmann::json;

// Uses both reference forms, "#id" and a slash path from a root's name. Lead refers to Tail, which
// comes later in the text, and Tail's Probe refers back to Lead, so the scene cannot be bound in a
// single pass from top to bottom. Street has nothing but a name, which leaves it to show the
// defaults.
constexpr const char* kRoundTripScene = R"({
  "objects": [
    {"name": "Convoy", "tag": "Road", "transform": {"position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [2, 2, 2]},
     "children": [
       {"name": "Lead", "id": "lead", "tag": "President",
        "components": [
          {"type": "Probe", "fields": {
            "flag": true, "count": -7, "speed": 2.5, "label": "hello", "offset": [0.5, -1, 4],
            "turn": [0, 90, 0], "tint": [1, 0.5, 0.25, 0.75], "mood": "Angry", "steps": [3, 1, 2],
            "waypoints": ["Convoy/Tail", "#lead"], "target": "#tail", "partner": "Convoy/Tail",
            "base": {"ref": "#tail", "component": "Derived"},
            "spawn": "templates/Spark.json", "sound": "audio/horn.json"}},
          {"type": "Marker", "enabled": false, "fields": {"value": 5}}]},
       {"name": "Middle", "active": false},
       {"name": "Tail", "id": "tail",
        "components": [{"type": "Probe", "fields": {"partner": "#lead"}}, {"type": "Derived"}]}
     ]},
    {"name": "Street"}
  ]
})";

class ContentLibraryTest : public ContentTest {
 protected:
  // These two files must exist because the round-trip scene names them in its "spawn" and "sound"
  // fields. Tests that do not use them are unaffected by their presence.
  void SetUp() override {
    Write("templates/Spark.json", R"({"name": "Spark", "components": [{"type": "Marker"}]})");
    Write("audio/horn.json", R"({"file": "horn.ogg", "length": 1.5})");
  }
  // A fixture member, so it outlives the Scene objects that the tests construct on it as locals.
  Engine engine_;
};

TEST_F(ContentLibraryTest, SceneRoundTripKeepsEveryObjectTagTransformChildOrderAndField) {
  Write("scenes/A.json", kRoundTripScene);
  auto library = Library();
  auto blueprint = library->LoadScene("scenes/A.json");
  Scene scene(engine_, "A", 0);
  // Build returns the root objects in file order; children are reached through each root's
  // transform.
  const auto roots = blueprint->Build(scene);

  // ASSERT rather than EXPECT, because the lines below index and dereference the roots and must
  // not run if the count is wrong.
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name(), "Convoy");
  EXPECT_EQ(roots[1]->name(), "Street");
  GameObject& convoy = *roots[0];
  EXPECT_EQ(convoy.tag(), "Road");
  // Street gives no tag, so this is the default for an object that leaves the key out.
  EXPECT_EQ(roots[1]->tag(), "Untagged");
  const Transform& t = convoy.transform();
  EXPECT_EQ(t.localPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(t.localScale(), (Vec3{2, 2, 2}));
  // The angles are read back out of the stored rotation rather than compared as authored numbers,
  // so they are checked within a tolerance, while position and scale must match exactly.
  const Vec3 euler = t.localRotation().EulerAngles();
  EXPECT_NEAR(euler.x, 10, 1e-3);
  EXPECT_NEAR(euler.y, 20, 1e-3);
  EXPECT_NEAR(euler.z, 30, 1e-3);

  ASSERT_EQ(t.childCount(), 3);
  GameObject& lead = t.GetChild(0)->gameObject();
  GameObject& middle = t.GetChild(1)->gameObject();
  GameObject& tail = t.GetChild(2)->gameObject();
  EXPECT_EQ(lead.name(), "Lead");
  EXPECT_EQ(lead.tag(), "President");
  EXPECT_EQ(middle.name(), "Middle");
  EXPECT_FALSE(middle.activeSelf());
  EXPECT_EQ(tail.name(), "Tail");
  EXPECT_TRUE(tail.activeSelf());

  // Every value field reads back as authored through the registry's writer.
  const ComponentType& probeType = *components_.Find("Probe");
  // Guards the two index accesses on this list: components keep the order of the file, Probe at 0
  // and Marker at 1.
  ASSERT_EQ(lead.components().size(), 2u);
  const Component& probe = *lead.components()[0];
  // Expected values come from the same literal that was loaded, so editing the scene text changes
  // both sides together. The path walks to the first child of the first root, which is Lead, and
  // its first component.
  const json authored =
      json::parse(kRoundTripScene)["objects"][0]["children"][0]["components"][0]["fields"];
  // Exact comparison works because the fractions used here, such as 2.5, 0.25 and 0.75, are exact
  // in binary and survive a trip through float. A value like 0.1 could come back slightly
  // different once widened to double. "turn" is left out for its tolerance, and the reference
  // fields are checked by pointer instead.
  for (const char* field : {"flag", "count", "speed", "label", "offset", "tint", "mood", "steps"}) {
    EXPECT_EQ(probeType.FindField(field)->write(probe), authored[field]) << field;
  }
  const json turn = probeType.FindField("turn")->write(probe);
  EXPECT_NEAR(turn[1].get<float>(), 90, 1e-3);

  // References point at the objects just built.
  const auto& p = static_cast<const Probe&>(probe);
  // Tail carries both a Probe and a Derived, so the checks below also show that each reference
  // picked the right component and not merely the right object.
  Probe* tailProbe = tail.GetComponent<Probe>();
  ASSERT_EQ(p.waypoints.size(), 2u);
  // The first waypoint was written as a path and the second as an id; both forms end in a direct
  // pointer to the object.
  EXPECT_EQ(p.waypoints[0].get(), &tail);
  EXPECT_EQ(p.waypoints[1].get(), &lead);
  EXPECT_EQ(p.target.get(), &tail);
  EXPECT_EQ(p.partner.get(), tailProbe);
  // This field is authored as an object with "ref" and "component", which spells out which
  // component of Tail is meant.
  EXPECT_EQ(p.base.get(), tail.GetComponent<Derived>());
  // The two Probes point at each other, which covers one reference forward in the file and one
  // backward.
  EXPECT_EQ(tailProbe->partner.get(), &p);
  // The writer gives the target's bare name, not the authored path "Convoy/Tail", so this field
  // could not join the exact comparison with the authored JSON above.
  EXPECT_EQ(probeType.FindField("partner")->write(probe), "Tail");
  ASSERT_TRUE(p.spawn);
  EXPECT_EQ(p.spawn->name(), "templates/Spark.json");
  ASSERT_TRUE(p.sound);
  EXPECT_EQ(p.sound->file, "horn.ogg");
  // Compares the references themselves, not the contents: asking the library again for the same
  // name must give the same shared asset.
  EXPECT_EQ(p.sound, library->LoadAsset<Sound>("audio/horn.json"));

  // Creation steps ran after the whole tree and every reference was bound.
  EXPECT_TRUE(p.partnerBoundAtCreate);
  // Lead comes before Tail in the tree, so checking both flags rules out a build that runs an
  // object's creation step as soon as that object is made.
  EXPECT_TRUE(tailProbe->partnerBoundAtCreate);
  const auto& marker = static_cast<const Marker&>(*lead.components()[1]);
  // "enabled" sits beside "fields" in the file, so a disabled component must still receive its
  // field values.
  EXPECT_FALSE(marker.enabled());
  EXPECT_EQ(marker.value, 5);
}

TEST_F(ContentLibraryTest, TemplateInstancesTakeOverridesAndKeepTheirOwnReferences) {
  // "Car/Bar" starts at the template's own root name. It has to keep working in instances that
  // rename the root or the bar, as the first guard in the scene does with both.
  Write("templates/Car.json", R"({
    "name": "Car", "tag": "Guard", "transform": {"position": [0, 1, 0], "scale": [3, 3, 3]},
    "components": [{"type": "Probe", "fields": {"speed": 4, "target": "Car/Bar", "label": "car"}}],
    "children": [
      {"name": "Bar", "components": [{"type": "Marker", "fields": {"value": 1}}]},
      {"name": "Light", "components": [{"type": "Marker"}, {"type": "Marker", "fields": {"value": 2}}]}
    ]})");
  // An instance inside another template, with its own override, so overrides are exercised one
  // level below the scene as well.
  Write("templates/Convoy.json", R"({
    "name": "Convoy",
    "children": [{"template": "templates/Car.json", "name": "Inner", "overrides": {".": {"components": {"Probe": {"count": 9}}}}}]
  })");
  // Override keys are paths inside the template: "." is the instance's root and "Light" a child.
  // "Marker[1]" counts from zero and so means the second Marker on Light. The Watcher's
  // "#g1/HealthBar" starts from an id and goes on by child name, using the name after the override
  // and not the template's "Bar".
  Write("scenes/S.json", R"({"objects": [
    {"template": "templates/Car.json", "name": "Guard 1", "id": "g1", "transform": {"position": [5, 0, 0]},
     "overrides": {
       ".": {"components": {"Probe": {"speed": 7, "partner": "#g2"}}},
       "Light": {"active": false, "components": {"Marker[1]": {"value": 20}}},
       "Bar": {"name": "HealthBar"}},
     "children": [{"name": "Extra"}]},
    {"template": "templates/Car.json", "name": "Guard 2", "id": "g2", "tag": "Parked"},
    {"name": "Watcher", "components": [{"type": "Probe", "fields": {"target": "#g1/HealthBar"}}]},
    {"template": "templates/Convoy.json"}
  ]})");
  auto library = Library();
  Scene scene(engine_, "S", 0);
  const auto roots = library->LoadScene("scenes/S.json")->Build(scene);
  ASSERT_EQ(roots.size(), 4u);

  GameObject& g1 = *roots[0];
  GameObject& g2 = *roots[1];
  // Name and tag given on the instance replace the template's; the first guard gives no tag, so
  // "Guard" stays, while the second becomes "Parked".
  EXPECT_EQ(g1.name(), "Guard 1");
  EXPECT_EQ(g1.tag(), "Guard");
  EXPECT_EQ(g2.tag(), "Parked");
  // A partial transform override keeps the template's other values.
  EXPECT_EQ(g1.transform().localPosition(), (Vec3{5, 0, 0}));
  // The instance wrote only a position, so the scale still comes from the template.
  EXPECT_EQ(g1.transform().localScale(), (Vec3{3, 3, 3}));
  EXPECT_EQ(g2.transform().localPosition(), (Vec3{0, 1, 0}));

  auto* p1 = g1.GetComponent<Probe>();
  auto* p2 = g2.GetComponent<Probe>();
  // The override's 7 reaches the first guard alone; the second still has the template's 4, so the
  // override did not leak into the shared template.
  EXPECT_EQ(p1->speed, 7);
  EXPECT_EQ(p2->speed, 4);
  EXPECT_EQ(p1->label, "car");  // fields the override leaves alone stay as the template has them
  EXPECT_EQ(p1->partner.get(), p2);
  // The template's own reference goes to each copy's own bar, renamed or not.
  ASSERT_EQ(g1.transform().childCount(), 3);
  // The template's children come first, in their own order, and the instance's extra child is
  // appended: Bar at 0, Light at 1, Extra at 2.
  GameObject& bar1 = g1.transform().GetChild(0)->gameObject();
  EXPECT_EQ(bar1.name(), "HealthBar");
  EXPECT_EQ(p1->target.get(), &bar1);
  EXPECT_EQ(p2->target.get(), &g2.transform().GetChild(0)->gameObject());
  GameObject& light1 = g1.transform().GetChild(1)->gameObject();
  EXPECT_FALSE(light1.activeSelf());
  // The first Marker keeps its default of 0, and the second goes from the template's 2 to the
  // override's 20, which proves that the index picked one of two components of the same type.
  EXPECT_EQ(static_cast<Marker&>(*light1.components()[0]).value, 0);
  EXPECT_EQ(static_cast<Marker&>(*light1.components()[1]).value, 20);
  EXPECT_EQ(g1.transform().GetChild(2)->gameObject().name(), "Extra");
  EXPECT_EQ(roots[2]->GetComponent<Probe>()->target.get(), &bar1);
  // A nested instance with its own override.
  GameObject& inner = roots[3]->transform().GetChild(0)->gameObject();
  EXPECT_EQ(inner.name(), "Inner");
  EXPECT_EQ(inner.GetComponent<Probe>()->count, 9);

  // The same template as an engine Template, cloned at run time under a parent.
  TemplateRef car = library->LoadTemplate("templates/Car.json");
  // Goes through the engine's own Instantiate rather than a blueprint's Build, so the loaded
  // template has to carry everything needed to bind a copy's references by itself.
  GameObject& clone = scene.Instantiate(*car, &roots[2]->transform());
  EXPECT_EQ(clone.transform().parent(), &roots[2]->transform());
  // The target must be the clone's own first child, not the bar of an instance built earlier.
  EXPECT_EQ(clone.GetComponent<Probe>()->target.get(),
            &clone.transform().GetChild(0)->gameObject());
  EXPECT_EQ(clone.GetComponent<Probe>()->speed, 4);
}

// `load` must be refused with a ContentError naming `file` and `pointer` and saying `problem`.
template <class Load>
void ExpectRefusal(Load load, const std::string& file, const std::string& pointer,
                   const std::string& problem, const std::string& what) {
  // Catches only ContentError, so an exception of another type escapes and fails the test by
  // itself. The checks inside the handler are EXPECTs, so one run reports a wrong file, pointer
  // and message together.
  try {
    load();
    // Reached only when the load returned normally. It records a failure that names the input,
    // since there is no exception message to show.
    ADD_FAILURE() << "accepted: " << what;
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), file) << e.what();
    EXPECT_EQ(e.pointer(), pointer) << e.what();
    // A substring match, so the expected text can leave out the parts of the message that do not
    // matter to the case.
    EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
  }
}

// A file's text and the pointer and problem its refusal must name.
struct TextRefusal {
  const char* text;
  const char* pointer;
  const char* problem;
};

// One row of the refusal table. The name becomes part of the generated test's name, so it must be
// unique and made of characters that GoogleTest accepts there.
struct Refusal {
  const char* name;
  std::vector<std::pair<const char*, const char*>> files;  // written before loading scenes/S.json
  // The file the error must blame, which is the template or the asset when the fault lies there
  // and not in the scene that uses it.
  const char* file;
  const char* pointer;
  const char* problem;  // a part of the message
  // GoogleTest finds this by argument-dependent lookup and prints the row's name where it would
  // otherwise dump the raw bytes of the struct.
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

// Joins the content fixture to the parameter, so each row runs as its own test with a new fixture
// object.
class RefusalTest : public ContentLibraryTest, public ::testing::WithParamInterface<Refusal> {};

// The scene loaded is always scenes/S.json, so every row has to supply that file whatever else it
// writes. Build is not called, which means that even dangling references and missing components
// must be found while loading.
TEST_P(RefusalTest, NamesFilePointerAndWhatWasExpected) {
  const Refusal& c = GetParam();
  for (const auto& [name, text] : c.files) Write(name, text);
  auto library = Library();
  ExpectRefusal([&] { library->LoadScene("scenes/S.json"); }, c.file, c.pointer, c.problem,
                "scenes/S.json");
}

// Together these two close a loop: loading A needs B, and B needs A again. The refusal is expected
// at B's child, the place where the loop closes, and its message lists the whole chain.
const char* kCycleA = R"({"name": "A", "children": [{"template": "templates/B.json"}]})";
const char* kCycleB = R"({"name": "B", "children": [{"template": "templates/A.json"}]})";

// Positions in syntax errors are line and column counted from 1: in NotJson, 2:16 is the brace
// after the trailing comma. The two number rows fail at different stages: 1e999 overflows a double
// and stops the parser, whereas 1e300 parses as a double but does not fit a 32-bit float, so the
// position check refuses it. Array pointers go down to the bad element where there is one, as in
// "/steps/1" for "two", while a vector or a colour is refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    EachKind, RefusalTest,
    ::testing::Values(
        Refusal{"NotJson",
                {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
                "scenes/S.json",
                "",
                "scenes/S.json:2:16: not valid JSON"},
        Refusal{"NumberTooLarge",
                {{"scenes/S.json", "{\"objects\": [\n  1e999]}"}},
                "scenes/S.json",
                "",
                "scenes/S.json:2:3: not valid JSON: number overflow parsing '1e999'"},
        Refusal{"UnknownComponent",
                {{"scenes/S.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"}},
                "scenes/S.json",
                "/objects/0/components/0/type",
                "unknown component type \"Nope\"; expected a registered component type: Derived, "
                "Marker, Probe"},
        Refusal{
            "UnknownField",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Marker", "fields": {"valu": 1}}]}]})"}},
            "scenes/S.json",
            "/objects/0/components/0/fields/valu",
            "unknown field \"valu\" of Marker; expected one of: value"},
        Refusal{
            "WrongType",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"steps": [1, "two"]}}]}]})"}},
            "scenes/S.json",
            "/objects/0/components/0/fields/steps/1",
            "expected a 32-bit integer"},
        Refusal{"LayerOutOfRange",
                {{"scenes/S.json", R"({"objects": [{"name": "A", "layer": 32}]})"}},
                "scenes/S.json",
                "/objects/0/layer",
                "expected a physics layer: an integer from 0 to 31"},
        Refusal{
            "LayerOfAnInstanceNotAnInteger",
            {{"templates/T.json", R"({"name": "T", "children": [{"name": "C"}]})"},
             {"scenes/S.json",
              R"({"objects": [{"template": "templates/T.json", "overrides": {"C": {"layer": 1.5}}}]})"}},
            "scenes/S.json",
            "/objects/0/overrides/C/layer",
            "expected a physics layer"},
        Refusal{"FloatOutOfRange",
                {{"scenes/S.json",
                  R"({"objects": [{"name": "A", "transform": {"position": [0, 1e300, 0]}}]})"}},
                "scenes/S.json",
                "/objects/0/transform/position",
                "finite 32-bit floats"},
        Refusal{
            "ColourOutOfRange",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"tint": [0.5, 1.5, 0]}}]}]})"}},
            "scenes/S.json",
            "/objects/0/components/0/fields/tint",
            "[r, g, b, a] from 0 to 1 (1.5 is outside)"},
        Refusal{
            "EnumOutOfRange",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"mood": 7}}]}]})"}},
            "scenes/S.json",
            "/objects/0/components/0/fields/mood",
            "one of: Calm, Angry"},
        Refusal{
            "DanglingId",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"target": "#ghost"}}]}]})"}},
            "scenes/S.json",
            "/objects/0/components/0/fields/target",
            "no object has the id \"ghost\""},
        Refusal{
            "DanglingPath",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"waypoints": ["A/B"]}}]}]})"}},
            "scenes/S.json",
            "/objects/0/components/0/fields/waypoints/0",
            "\"A\" has no child named \"B\""},
        Refusal{
            "AmbiguousPath",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"target": "B"}}]}, {"name": "B"}, {"name": "B"}]})"}},
            "scenes/S.json",
            "/objects/0/components/0/fields/target",
            "is ambiguous"},
        Refusal{
            "ComponentMissingOnTarget",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"partner": "B"}}]}, {"name": "B"}]})"}},
            "scenes/S.json",
            "/objects/0/components/0/fields/partner",
            "an object with a Probe component (\"B\" has none)"},
        Refusal{
            "ComponentOfWrongType",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Marker"}, {"type": "Probe", "fields": {"base": {"ref": "A", "component": "Marker"}}}]}]})"}},
            "scenes/S.json",
            "/objects/0/components/1/fields/base",
            "(\"Marker\" is not one)"},
        Refusal{"MissingTemplate",
                {{"scenes/S.json", R"({"objects": [{"template": "templates/Gone.json"}]})"}},
                "scenes/S.json",
                "/objects/0/template",
                "\"templates/Gone.json\" is not one"},
        Refusal{"TemplateCycle",
                {{"templates/A.json", kCycleA},
                 {"templates/B.json", kCycleB},
                 {"scenes/S.json", R"({"objects": [{"template": "templates/A.json"}]})"}},
                "templates/B.json",
                "/children/0/template",
                "template cycle: templates/A.json -> templates/B.json -> templates/A.json"},
        Refusal{"ErrorInsideTemplate",
                {{"templates/A.json", R"({"name": "A", "tag": 3})"},
                 {"scenes/S.json", R"({"objects": [{"template": "templates/A.json"}]})"}},
                "templates/A.json",
                "/tag",
                "expected a tag (a string)"},
        Refusal{
            "OverrideOfMissingChild",
            {{"templates/A.json", R"({"name": "A"})"},
             {"scenes/S.json",
              R"({"objects": [{"template": "templates/A.json", "overrides": {"Wheel": {"active": false}}}]})"}},
            "scenes/S.json",
            "/objects/0/overrides/Wheel",
            "\"A\" has no children named \"Wheel\""},
        Refusal{"UnknownKey",
                {{"scenes/S.json", R"({"objects": [{"name": "A", "colour": 1}]})"}},
                "scenes/S.json",
                "/objects/0/colour",
                "unknown key \"colour\" in an object"},
        Refusal{"DuplicateId",
                {{"scenes/S.json",
                  R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})"}},
                "scenes/S.json",
                "/objects/1/id",
                "already the id of the object at /objects/0"},
        Refusal{
            "AssetWithBadMember",
            {{"audio/bad.json", R"({"file": "x.ogg", "loudness": 3})"},
             {"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"sound": "audio/bad.json"}}]}]})"}},
            "audio/bad.json",
            "/loudness",
            "(there is no member \"loudness\")"},
        Refusal{
            "PathOutsideTheFolder",
            {{"scenes/S.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"spawn": "../etc/passwd"}}]}]})"}},
            "scenes/S.json",
            "/objects/0/components/0/fields/spawn",
            "is not one"}),
    [](const auto& info) { return std::string(info.param.name); });

// Layers come from the files: an object's own, a template's, an instance's override; the
// layer matrix from physics.json, whose refusals name the entry.
TEST_F(ContentLibraryTest, LayersAndTheLayerMatrixComeFromTheFiles) {
  // Root and child have different layers, so the result shows whether each one kept its own value.
  Write("templates/T.json",
        R"({"name": "T", "layer": 8, "children": [{"name": "C", "layer": 9}]})");
  // Three sources in turn: a plain object, an untouched instance, and an instance that replaces
  // the root's layer directly and the child's through an override.
  Write("scenes/S.json", R"({"objects": [{"name": "A", "layer": 3},
    {"template": "templates/T.json"},
    {"template": "templates/T.json", "layer": 4, "overrides": {"C": {"layer": 5}}}]})");
  auto library = Library();
  EXPECT_EQ(library->ReadLayers(), LayerMatrix()) << "without physics.json every layer meets";
  Scene scene(engine_, "S", 0);
  std::vector<int> layers;
  // Collects each root's layer followed by that of its first child, if it has one: 3 for A, then 8
  // and 9, then 4 and 5.
  for (GameObject* root : library->LoadScene("scenes/S.json")->Build(scene)) {
    layers.push_back(root->layer());
    if (root->transform().childCount() > 0)
      layers.push_back(root->transform().GetChild(0)->gameObject().layer());
  }
  EXPECT_EQ(layers, (std::vector<int>{3, 8, 9, 4, 5}));

  // The second pair is written as 9, 3 and queried below as 3, 9, so the order within a pair must
  // not matter. The first makes a layer ignore itself, which must not stop it from meeting layer
  // 9.
  Write("physics.json", R"({"ignoredLayerPairs": [[8, 8], [9, 3]]})");
  const LayerMatrix matrix = Library()->ReadLayers();
  EXPECT_FALSE(matrix.Meets(8, 8));
  EXPECT_FALSE(matrix.Meets(3, 9));
  EXPECT_TRUE(matrix.Meets(8, 9));
  EXPECT_TRUE(matrix.Meets(0, 0));

  // A number out of range is blamed on the exact member, so 32 in [8, 32] gives
  // "/ignoredLayerPairs/0/1". A pair of the wrong length is blamed on the pair itself.
  for (const TextRefusal& c : {
           TextRefusal{R"({"ignoredLayerPairs": [[8, 32]]})", "/ignoredLayerPairs/0/1",
                       "an integer from 0 to 31"},
           TextRefusal{R"({"ignoredLayerPairs": [[-1, 2]]})", "/ignoredLayerPairs/0/0",
                       "an integer from 0 to 31"},
           TextRefusal{R"({"ignoredLayerPairs": [[1, 2], [3]]})", "/ignoredLayerPairs/1",
                       "a layer pair [a, b]"},
           TextRefusal{R"({"ignoredLayerPairs": {"8": 8}})", "/ignoredLayerPairs", "an array"},
           TextRefusal{R"({"ignored": []})", "/ignored", "unknown key \"ignored\""},
       }) {
    Write("physics.json", c.text);
    // The result is discarded because only the exception is of interest here.
    ExpectRefusal([&] { (void)Library()->ReadLayers(); }, "physics.json", c.pointer, c.problem,
                  c.text);
  }
}

TEST_F(ContentLibraryTest, BuildListRefusalsNameTheEntry) {
  // A valid scene, so that rows with two entries get past the first and must be refused at the
  // second.
  Write("scenes/A.json", R"({"objects": []})");
  // "scenes/./A.json" is a different spelling of the first entry, so duplicates have to be found
  // by the file meant and not by comparing text. The second occurrence is the one blamed.
  for (const TextRefusal& c : {
           TextRefusal{R"({"scenes": []})", "/scenes", "non-empty array"},
           TextRefusal{R"({"scenes": ["scenes/A.json", "scenes/Z.json"]})", "/scenes/1",
                       "\"scenes/Z.json\" is not one"},
           TextRefusal{R"({"scenes": ["scenes/A.json", "scenes/./A.json"]})", "/scenes/1",
                       "listed twice"},
           TextRefusal{R"({"scenes": [3]})", "/scenes/0", "name of a scene file"},
           TextRefusal{R"({"levels": []})", "", "expected a build list"},
       }) {
    Write("build.json", c.text);
    ExpectRefusal([&] { (void)Library()->ReadBuildList(); }, "build.json", c.pointer, c.problem,
                  c.text);
  }
}

TEST_F(ContentLibraryTest, RefusedBuildListLeavesTheRunningSceneAndTheSceneListUntouched) {
  Write("build.json", R"({"scenes": ["scenes/One.json", "scenes/Two.json"]})");
  Write("scenes/One.json", R"({"objects": [{"name": "Road", "children": [{"name": "Car"}]}]})");
  Write("scenes/Two.json", R"({"objects": [{"name": "Other"}]})");
  // Fills the engine's scene list from build.json; the indices passed to LoadScene below follow
  // the order of that list.
  LoadBuildList(Library(), engine_.scenes());
  engine_.LoadScene(0);
  // The file has one root with one child, so a count of 2 shows that objects() includes children
  // too.
  ASSERT_EQ(engine_.scene().objects().size(), 2u);

  // A broken second scene: the whole list is refused before anything changes.
  Write(
      "scenes/Two.json",
      R"({"objects": [{"name": "Other", "components": [{"type": "Probe", "fields": {"target": "#x"}}]}]})");
  // A new library reads the changed files, and "#x" matches no object. The first scene is still
  // valid, so this also checks that a good entry ahead of the bad one is not installed on its own.
  EXPECT_THROW(LoadBuildList(Library(), engine_.scenes()), ContentError);
  EXPECT_EQ(engine_.sceneCount(), 2);
  // The running scene takes its name from the file name, without folder or extension.
  EXPECT_EQ(engine_.scene().name(), "One");
  ASSERT_EQ(engine_.scene().objects().size(), 2u);
  EXPECT_EQ(engine_.scene().Find("Car")->transform().parent()->gameObject().name(), "Road");
  // The old list still builds the old content.
  engine_.LoadScene(1);
  // The file on disk is the broken one by now, so finding Other shows that the list builds from
  // content it already holds and does not read the file again.
  EXPECT_NE(engine_.scene().Find("Other"), nullptr);
}

// One library is used for all the loads here, because the subject is what it remembers after a
// refusal.
TEST_F(ContentLibraryTest, RefusedTemplateLeavesNothingHalfLoadedInTheLibrary) {
  Write("templates/Good.json", R"({"name": "Good"})");
  // The good child comes first, so it has been dealt with by the time the numeric name is refused,
  // leaving the template partly read when the error is thrown.
  Write("templates/Bad.json",
        R"({"name": "Bad", "children": [{"template": "templates/Good.json"}, {"name": 1}]})");
  Write("scenes/S.json", R"({"objects": [{"template": "templates/Bad.json"}]})");
  auto library = Library();
  // The second load must fail just like the first. If the partly read template had been kept, it
  // would be found and accepted.
  EXPECT_THROW(library->LoadScene("scenes/S.json"), ContentError);
  EXPECT_THROW(library->LoadScene("scenes/S.json"),
               ContentError);  // refused again, not half-cached
  // With the file corrected, the same library must accept it, so the earlier failure must not be
  // remembered either.
  Write("templates/Bad.json",
        R"({"name": "Bad", "children": [{"template": "templates/Good.json"}]})");
  Scene scene(engine_, "S", 0);
  const auto roots = library->LoadScene("scenes/S.json")->Build(scene);
  ASSERT_EQ(roots.size(), 1u);
  // Good was already reached during the refused loads and still has to be usable in the successful
  // one.
  EXPECT_EQ(roots[0]->transform().GetChild(0)->gameObject().name(), "Good");
}

// A template named in a field is only a reference to spawn from later, so naming itself is legal.
// As a child the same name would have to be expanded inside itself without end, which is why the
// cycle case in the refusal table is an error.
TEST_F(ContentLibraryTest, TemplatesThatNameThemselvesInFieldsLoadAndSpawn) {
  Write(
      "templates/Spawner.json",
      R"({"name": "Spawner", "components": [{"type": "Probe", "fields": {"spawn": "templates/Spawner.json"}}]})");
  auto library = Library();
  TemplateRef spawner = library->LoadTemplate("templates/Spawner.json");
  Scene scene(engine_, "S", 0);
  GameObject& first = scene.Instantiate(*spawner);
  // Spawns through the reference held by the first copy, as game code would at run time.
  GameObject& second = scene.Instantiate(*first.GetComponent<Probe>()->spawn);
  EXPECT_EQ(second.name(), "Spawner");
  // The field must hold the very template the library returned, not a second copy loaded for the
  // inner reference.
  EXPECT_EQ(first.GetComponent<Probe>()->spawn, spawner);
}

}  // namespace
}  // namespace motorcade::testing
