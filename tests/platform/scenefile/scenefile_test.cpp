// Scene files: objects, prefabs and references come out as written; every kind of
// mistake is refused with a message naming the file, the object and the field.
#include <fstream>

#include <gtest/gtest.h>

#include "platform/scenefile/scenefile.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

using namespace platform;

namespace {

// Writes scene and prefab JSON into a temporary asset folder, loads it with loadSceneFile and
// checks either the built objects or the error text. The component declared here offers one field
// for each kind of value the tests wire, and two operations for a button to call. Before each test
// the fixture registers the types and points the asset root at its folder, so prefabs must be
// written before the scene that names them is loaded. A good result hands its scene to the world,
// where objects are looked up by path; a refused one has a null scene and a message.
class Wired : public Behaviour {
 public:
  static void describe(TypeBuilder<Wired>& type) {
    type.field("count", &Wired::count)
        .field("speed", &Wired::speed)
        .field("label", &Wired::label)
        .field("panel", &Wired::panel)
        .field("points", &Wired::points)
        .field("text", &Wired::text)
        .field("unset", &Wired::unset)
        .operation("open", &Wired::open)
        .operation("pick", &Wired::pick);
  }
  int count = 0;
  float speed = 0.f;
  std::string label;
  GameObject* panel = nullptr;
  // The scene file lists object paths here, and each one is turned into that object's transform.
  std::vector<Transform*> points;
  // Also written as an object path; the loader takes the TextLabel on that object and refuses the
  // file if there is none.
  TextLabel* text = nullptr;
  // No JSON in these tests mentions this field, so it shows that loading leaves an absent field at
  // its default.
  GameObject* unset = nullptr;
  // opened and picked are left out of describe: they record calls to the operations. picked starts
  // at -1 so that a call with 3 can be told from no call.
  int opened = 0;
  int picked = -1;
  void open() { ++opened; }
  void pick(int i) { picked = i; }
};

struct SceneFileTest : ::testing::Test {
  void SetUp() override {
    Registry::instance().add<Wired>("Wired");
    registerWidgetTypes(Registry::instance());
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process share the path, which is why TearDown empties it.
    root = std::filesystem::temp_directory_path() / ("sd_scenefile_" + std::to_string(::getpid()));
    // An ofstream does not create folders, so both levels must exist before write() is used.
    std::filesystem::create_directories(root / "prefabs");
    setAssetRoot(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  std::filesystem::path write(const std::string& relative, const std::string& text) {
    std::filesystem::path path = root / relative;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed to the loader.
    std::ofstream(path) << text;
    return path;
  }
  // Each call overwrites the same scene.json, which is the file name the error checks look for.
  SceneFileResult load(const std::string& text) { return loadSceneFile(write("scene.json", text), "test"); }

  testing_support::World world;
  std::filesystem::path root;
};

TEST_F(SceneFileTest, BuildsObjectsComponentsAndReferences) {
  // The prefab sets count to 1 and panel to its own child; the instance M1 below gives only a
  // count, so both sources can be told apart.
  write("prefabs/marker.json", R"({ "name": "Marker", "tag": "cone",
      "children": [ { "name": "Tip", "position": [0, 1, 0] } ],
      "components": [ { "type": "Wired", "count": 1, "panel": "./Tip" } ] })");
  SceneFileResult result = load(R"({ "objects": [
      { "name": "Root", "position": [1, 2, 3], "rotation": [0, 90, 0], "children": [
          { "name": "Panel", "active": false },
          { "name": "Label", "components": [ { "type": "TextLabel", "text": "hi" } ] } ] },
      { "name": "Logic", "components": [ { "type": "Wired", "count": 4, "speed": 2.5, "label": "x",
          "panel": "/Root/Panel", "points": ["/Root", "/Root/Label"], "text": "/Root/Label" } ] },
      { "name": "M1", "prefab": "marker", "position": [5, 0, 0],
        "components": [ { "type": "Wired", "count": 9 } ] },
      { "name": "Button", "components": [ { "type": "Button",
          "onClick": [ { "target": "/Logic", "operation": "open" }, { "target": "/Logic", "operation": "pick", "arg": 3 } ] } ] }
    ] })");
  ASSERT_TRUE(result.scene) << result.error;
  // The scene moves into the world, so result.scene is empty from here on and the reference is
  // used instead.
  Scene& scene = world.adopt(std::move(result.scene));

  auto* logic = scene.find("/Logic")->getComponent<Wired>();
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->count, 4);
  EXPECT_FLOAT_EQ(logic->speed, 2.5f);
  EXPECT_EQ(logic->panel, scene.find("/Root/Panel"));
  // Root is active, so it is Panel's own "active": false that shows here. An inactive object can
  // still be found and referenced by path.
  EXPECT_FALSE(logic->panel->activeInHierarchy());
  ASSERT_EQ(logic->points.size(), 2u);
  EXPECT_EQ(logic->points[1], &scene.find("/Root/Label")->transform());
  EXPECT_EQ(logic->text, scene.find("/Root/Label")->getComponent<TextLabel>());
  EXPECT_EQ(logic->unset, nullptr) << "unwired fields stay empty";
  // The angle is written in degrees and compared with a tolerance, as converting a rotation back
  // to angles may round.
  EXPECT_NEAR(scene.find("/Root")->transform().eulerAngles().y, 90.f, 1e-3f);

  GameObject* marker = scene.find("/M1");
  ASSERT_NE(marker, nullptr) << "a prefab instance takes the instance's name";
  EXPECT_EQ(marker->tag(), "cone");
  EXPECT_EQ(marker->transform().position(), Vec3(5, 0, 0));
  ASSERT_EQ(marker->components().size(), 1u) << "an instance's component of the prefab's type overrides it";
  auto* wired = marker->getComponent<Wired>();
  // The two Wired entries merge field by field: count 9 from the instance replaces 1, while panel,
  // which the instance omits, keeps the prefab's "./Tip".
  EXPECT_EQ(wired->count, 9);
  EXPECT_EQ(wired->panel, scene.find("/M1/Tip")) << "relative paths resolve inside the instance";

  auto* button = scene.find("/Button")->getComponent<Button>();
  // One tap runs both bindings: open raises opened from 0 to 1, and pick receives its "arg" and
  // sets picked to 3.
  ASSERT_TRUE(button->tap());
  EXPECT_EQ(logic->opened, 1);
  EXPECT_EQ(logic->picked, 3);
}

TEST_F(SceneFileTest, AnInstanceOverridesThePrefabsChildrenByName) {
  write("prefabs/cart.json", R"({ "name": "Cart", "children": [
      { "name": "Wheel", "position": [1, 0, 0], "children": [ { "name": "Tyre" } ] } ] })");
  SceneFileResult result = load(R"({ "objects": [
      { "name": "Logic", "components": [ { "type": "Wired" } ] },
      { "name": "C", "prefab": "cart", "children": [
          { "name": "Wheel", "tag": "spinner", "children": [
              { "name": "Tyre", "components": [ { "type": "Wired", "count": 2, "enabled": false } ] } ] },
          { "name": "Extra" } ] } ] })");
  ASSERT_TRUE(result.scene) << result.error;
  Scene& scene = world.adopt(std::move(result.scene));
  GameObject* cart = scene.find("/C");
  // Wheel matches the prefab's child and Extra matches none, so it is added: two children.
  // Appending without matching would give three.
  ASSERT_EQ(cart->transform().childCount(), 2) << "the named child is overridden, not doubled";
  GameObject* wheel = scene.find("/C/Wheel");
  EXPECT_EQ(wheel->tag(), "spinner");
  EXPECT_EQ(wheel->transform().localPosition(), Vec3(1, 0, 0)) << "what the instance leaves out stays as the prefab made it";
  // Matching by name goes on below the first level. The prefab's Tyre has no component, so this
  // one is added by the instance.
  auto* tyre = scene.find("/C/Wheel/Tyre")->getComponent<Wired>();
  ASSERT_NE(tyre, nullptr);
  EXPECT_EQ(tyre->count, 2);
  // "enabled" is accepted although describe does not list it as a field of the type.
  EXPECT_FALSE(tyre->enabled());
  EXPECT_NE(scene.find("/C/Extra"), nullptr);
}

TEST_F(SceneFileTest, MistakesNameFileObjectAndField) {
  struct Case {
    const char* what;
    const char* objects;
    const char* expected;
  };
  // Expected texts give the object path, then type and field, then the reason. List elements count
  // from 0, so the bad "/B" in second place is element 1. The missing-argument case puts a Wired
  // on /A so that "pick" is found and only its "arg" is lacking; in the case before it, /A has
  // just the Button. The key with a line break must appear escaped, which keeps the message on one
  // line.
  const Case cases[] = {
      {"unknown field", R"([{ "name": "A", "components": [ { "type": "Wired", "cuont": 1 } ] }])",
       "/A: Wired.cuont: unknown field"},
      {"broken reference", R"([{ "name": "A", "components": [ { "type": "Wired", "panel": "/Nowhere" } ] }])",
       "/A: Wired.panel: no object at \"/Nowhere\""},
      {"wrong kind", R"([{ "name": "A", "components": [ { "type": "Wired", "count": "four" } ] }])",
       "/A: Wired.count: expected a whole number"},
      {"unknown type", R"([{ "name": "A", "components": [ { "type": "Wizard" } ] }])",
       "/A: unknown component type \"Wizard\""},
      {"missing component", R"([{ "name": "A", "components": [ { "type": "Wired", "text": "/A" } ] }])",
       "/A: Wired.text: /A has no TextLabel"},
      {"list element", R"([{ "name": "A", "components": [ { "type": "Wired", "points": ["/A", "/B"] } ] }])",
       "/A: Wired.points: element 1: no object at \"/B\""},
      {"binding to nothing", R"([{ "name": "A", "components": [ { "type": "Button", "onClick": [ { "target": "/A", "operation": "open" } ] } ] }])",
       "/A: Button.onClick: element 0: nothing on /A has an operation \"open\""},
      {"missing argument", R"([{ "name": "A", "components": [ { "type": "Wired" }, { "type": "Button", "onClick": [ { "target": "/A", "operation": "pick" } ] } ] }])",
       "takes a whole-number \"arg\""},
      {"unknown object key", R"([{ "name": "A", "colour": 1 }])", "/A: unknown key \"colour\""},
      {"a line break in a key", R"([{ "name": "A", "comp\nonents": [] }])", "/A: unknown key \"comp\\nonents\""},
      {"missing prefab", R"([{ "name": "A", "prefab": "ghost" }])", "/A: prefab \"ghost\" not found"},
  };
  for (const Case& c : cases) {
    // Each case supplies only the array; the surrounding object is added here, so the mistake
    // under test is the one thing wrong.
    SceneFileResult result = load(std::string(R"({ "objects": )") + c.objects + "}");
    EXPECT_EQ(result.scene, nullptr) << c.what;
    // Searched for anywhere in the message, so a folder in front of the file name does not matter.
    EXPECT_NE(result.error.find("scene.json: "), std::string::npos) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find(c.expected), std::string::npos) << c.what << ": " << result.error;
  }
}

TEST_F(SceneFileTest, DamagedJsonAndSelfIncludingPrefabsAreRefused) {
  // The text stops after a comma inside the first object, so parsing fails before anything can be
  // built.
  SceneFileResult broken = load(R"({ "objects": [ { "name": "A", )");
  EXPECT_EQ(broken.scene, nullptr);
  EXPECT_NE(broken.error.find("scene.json: "), std::string::npos) << broken.error;

  // The prefab's child is an instance of the prefab itself, so expanding it without a check would
  // never end.
  write("prefabs/loop.json", R"({ "name": "Loop", "children": [ { "name": "Again", "prefab": "loop" } ] })");
  SceneFileResult looping = load(R"({ "objects": [ { "name": "A", "prefab": "loop" } ] })");
  EXPECT_EQ(looping.scene, nullptr);
  EXPECT_NE(looping.error.find("\"loop\" includes itself"), std::string::npos) << looping.error;

  // No test writes absent.json, so this load fails at reading, before any parsing.
  SceneFileResult missing = loadSceneFile(root / "absent.json", "absent");
  EXPECT_NE(missing.error.find("cannot read"), std::string::npos);
}

}  // namespace
