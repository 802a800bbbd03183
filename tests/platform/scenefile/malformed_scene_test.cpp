// Malformed scene and prefab files, one row each: every one is refused with a message naming
// the file, where in it and the field, and none aborts, overflows the stack, runs away or
// loads something other than what was written.
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "platform/scenefile/scenefile.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

using namespace platform;

namespace {

// The component that the scenes below fill in: a field for each value type under test, and two
// operations for button bindings, one without an argument and one taking an int. The operations do
// nothing, since these tests load scenes and never press a button.
class Probe : public Behaviour {
 public:
  static void describe(TypeBuilder<Probe>& type) {
    // These strings are what the scene files use and what the errors must quote, as in
    // Probe.count, so renaming one breaks the expected texts.
    type.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("label", &Probe::label)
        .operation("open", &Probe::open)
        .operation("pick", &Probe::pick);
  }
  int count = 0;
  float speed = 0.f;
  Vec3 offset{0.f};
  Color tint{1.f};
  std::string label;
  void open() {}
  void pick(int) {}
};

std::string repeated(const std::string& text, int times) {
  std::string out;
  // Reserved up front because some rows repeat a text 100000 times.
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// `depth` objects, each the only child of the one before.
std::string chainOfChildren(int depth) {
  // The innermost object has an empty child list: depth 2 gives {"name": "A", "children":
  // [{"name": "A", "children": []}]}. Openers and closers are equal in number, so the JSON is well
  // formed and only its depth can be refused.
  return repeated(R"({"name": "A", "children": [)", depth) + repeated("]}", depth);
}

// A scene with one object "A" carrying one Probe with these extra fields.
std::string probeScene(const std::string& fields) {
  // The fields follow a comma, so the text must not be empty or end with a comma of its own, or
  // the row would fail on syntax and not on the fault it is about.
  return R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", )" + fields + " } ] } ] }";
}

std::string buttonScene(const std::string& binding) {
  // Object A holds both the Probe and the Button, so a binding can aim at "/A" and at operations
  // that exist. Then only the broken part of the binding can cause the refusal.
  return R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe" },
             { "type": "Button", "onClick": [ )" + binding + " ] } ] } ] }";
}

struct Malformed {
  // Becomes the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::string scene;
  std::map<std::string, std::string> prefabs;  // name -> text, written under prefabs/
  std::vector<std::string> expected;           // each must appear in the error
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
// contents, which may be a scene of many thousands of characters.
void PrintTo(const Malformed& c, std::ostream* out) { *out << c.name; }

std::vector<Malformed> malformedFiles() {
  // Ten children that all include the same prefab, whose name is filled in later by fanOut.
  const std::string tenOf = [] {
    std::string children;
    for (int i = 0; i < 10; ++i) children += std::string(i ? ", " : "") + R"({"name": "C", "prefab": "NEXT"})";
    return children;
  }();
  // Replaces each NEXT with a real prefab name. The search starts again from the beginning each
  // time, so the new name must not itself contain NEXT or the loop would not end.
  auto fanOut = [&](const std::string& next) {
    std::string text = R"({"name": "F", "children": [)" + tenOf + "]}";
    for (std::size_t at; (at = text.find("NEXT")) != std::string::npos;) text.replace(at, 4, next);
    return text;
  };
  // Values are chosen to pass particular limits. 1e400 is too big for a double, while 1e39 fits a
  // double but not a float, whose greatest value is about 3.4e38. 4294967301 is 2^32 + 5 and
  // 18446744073709551621 is 2^64 + 5, so a reader that dropped the high bits would load 5 and seem
  // to succeed. In the TooManyObjects row, f1 to f5 have ten children each, so six small files
  // would make 1 + 10 + 100 + 1000 + 10000 + 100000 = 111111 objects.
  return {
      // Values of the wrong JSON type.
      {"NameIsANumber", R"({ "objects": [ { "name": 5 } ] })", {}, {"\"name\" must be a string"}},
      {"NameWithASlash", R"({ "objects": [ { "name": "A/B" } ] })", {}, {"\"A/B\" cannot be an object's name"}},
      {"NameUp", R"({ "objects": [ { "name": "A", "children": [ { "name": ".." } ] } ] })", {},
       {"/A/?: the name \"..\""}},
      {"NameTwice", R"({ "objects": [ { "name": "A", "tag": "x", "name": "B" } ] })", {},
       {"objects[0].name (/A: \"name\")", "\"name\" is given twice"}},
      {"FieldTwice", probeScene(R"("count": 1, "count": 2)"), {}, {"(/A: Probe.count)", "given twice"}},
      {"TagIsAList", R"({ "objects": [ { "name": "A", "tag": [1] } ] })", {}, {"/A: \"tag\" must be a string"}},
      {"AddIsAString", probeScene(R"("add": "yes")"), {}, {"/A: Probe.add: expected true or false"}},
      {"TypeIsANumber", R"({ "objects": [ { "name": "A", "components": [ { "type": 7 } ] } ] })", {},
       {"/A: a component needs a \"type\""}},
      {"BindingTypeIsANumber", buttonScene(R"({ "target": "/A", "operation": "open", "type": 5 })"), {},
       {"/A: Button.onClick: element 0: ", "\"type\" must be a component type name"}},
      {"BindingTargetIsANumber", buttonScene(R"({ "target": 3, "operation": "open" })"), {},
       {"/A: Button.onClick: element 0: expected"}},
      {"ObjectsIsAnObject", R"({ "objects": { "name": "A" } })", {}, {"\"objects\" must be a list"}},
      {"SceneNameIsAList", R"({ "name": [1, 2, 3], "objects": [] })", {}, {"\"name\" must be a string"}},
      {"ChildIsANumber", R"({ "objects": [ { "name": "A", "children": [ 5 ] } ] })", {},
       {"/A: an object must be a JSON object"}},
      {"PrefabIsANumber", R"({ "objects": [ { "name": "A", "prefab": 5 } ] })", {}, {"\"prefab\" must be"}},
      {"PrefabNameIsANumber", R"({ "objects": [ { "prefab": "p" } ] })", {{"p", R"({ "name": 1 })"}},
       {"p.json", "\"name\" must be a string"}},
      // Numbers out of range.
      {"NumberBeyondDouble", probeScene(R"("speed": 1e400)"), {},
       {"objects[0].components[0].speed", "(/A: Probe.speed)", "out of range"}},
      {"NumberBeyondDoubleInAPrefab", R"({ "objects": [ { "name": "A", "prefab": "p" } ] })",
       {{"p", R"({ "name": "P", "position": [0, -1e400, 0] })"}}, {"p.json", "position[1]", "(/P: \"position\")", "out of range"}},
      {"FloatBeyondFloat", probeScene(R"("speed": 1e39)"), {}, {"/A: Probe.speed: ", "float"}},
      {"VectorBeyondFloat", probeScene(R"("offset": [0, 1e39, 0])"), {}, {"/A: Probe.offset: "}},
      {"ColorBeyondFloat", probeScene(R"("tint": [1, 1, -1e39])"), {}, {"/A: Probe.tint: "}},
      {"PositionBeyondFloat", R"({ "objects": [ { "name": "A", "position": [3.5e38, 0, 0] } ] })", {},
       {"/A: \"position\""}},
      {"IntBeyond32Bits", probeScene(R"("count": 4294967301)"), {}, {"/A: Probe.count: ", "2147483647"}},
      {"IntBelow32Bits", probeScene(R"("count": -2147483649)"), {}, {"/A: Probe.count: ", "-2147483648"}},
      {"IntBeyond64Bits", probeScene(R"("count": 18446744073709551621)"), {}, {"/A: Probe.count: "}},
      {"ArgBeyond32Bits", buttonScene(R"({ "target": "/A", "operation": "pick", "arg": 4294967301 })"), {},
       {"/A: Button.onClick: element 0: ", "2147483647"}},
      // Nesting.
      {"DeepChildren", R"({ "objects": [ )" + chainOfChildren(16000) + " ] }", {}, {"scene.json", "nest"}},
      {"DeepWrongValue", probeScene(R"("label": )" + repeated("[", 100000) + repeated("]", 100000)), {},
       {"scene.json", "nest"}},
      // Forty levels ending in a prefab that is forty more: each file alone is fine.
      {"ObjectsTooDeepThroughPrefabs",
       R"({ "objects": [ )" + repeated(R"({"name": "A", "children": [)", 40) + R"({"name": "A", "prefab": "deep"})" +
           repeated("]}", 40) + " ] }",
       {{"deep", chainOfChildren(40)}}, {"objects nest deeper than"}},
      // Prefabs that include themselves, and scenes too big to build.
      {"PrefabIncludesItself", R"({ "objects": [ { "name": "A", "prefab": "loop" } ] })",
       {{"loop", R"({ "name": "Loop", "children": [ { "name": "Again", "prefab": "loop" } ] })"}},
       {"loop.json", "\"loop\" includes itself"}},
      {"PrefabIncludesItselfFiveTimes", R"({ "objects": [ { "name": "A", "prefab": "five" } ] })",
       {{"five", R"({ "name": "Five", "children": [ { "name": "B", "prefab": "five" }, { "name": "C", "prefab": "five" },
                     { "name": "D", "prefab": "five" }, { "name": "E", "prefab": "five" },
                     { "name": "F", "prefab": "five" } ] })"}},
       {"five.json", "\"five\" includes itself"}},
      {"PrefabsIncludeEachOther", R"({ "objects": [ { "name": "A", "prefab": "ping" } ] })",
       {{"ping", R"({ "name": "Ping", "children": [ { "name": "B", "prefab": "pong" } ] })"},
        {"pong", R"({ "name": "Pong", "children": [ { "name": "C", "prefab": "ping" } ] })"}},
       {"pong.json", "\"ping\" includes itself", "ping > pong > ping"}},
      {"TooManyObjects", R"({ "objects": [ { "name": "A", "prefab": "f1" } ] })",
       {{"f1", fanOut("f2")}, {"f2", fanOut("f3")}, {"f3", fanOut("f4")}, {"f4", fanOut("f5")},
        {"f5", fanOut("f6")}, {"f6", R"({ "name": "Leaf" })"}},
       {"scene.json", "more than", "objects"}},
      // Names that would reach outside the assets folder.
      {"PrefabUpAndOut", R"({ "objects": [ { "name": "A", "prefab": "../../outside" } ] })", {},
       {"/A: ", "\"../../outside\"", "inside the assets folder"}},
      {"PrefabAbsolute", R"({ "objects": [ { "name": "A", "prefab": "/etc/hostname" } ] })", {},
       {"/A: ", "inside the assets folder"}},
      {"PrefabUpInTheMiddle", R"({ "objects": [ { "name": "A", "prefab": "sub/../../../outside" } ] })", {},
       {"/A: ", "inside the assets folder"}},
      {"PrefabBackslash", R"({ "objects": [ { "name": "A", "prefab": "..\\..\\outside" } ] })", {},
       {"/A: ", "inside the assets folder"}},
      {"PrefabEmptyName", R"({ "objects": [ { "name": "A", "prefab": "" } ] })", {},
       {"/A: ", "\"prefab\" must be"}},
  };
}

class MalformedScene : public ::testing::TestWithParam<Malformed> {
 protected:
  void SetUp() override {
    Registry::instance().add<Probe>("Probe");
    registerWidgetTypes(Registry::instance());
    // The process id keeps test programs that run at the same time out of each other's folders.
    base = std::filesystem::temp_directory_path() / ("sd_malformed_" + std::to_string(::getpid()));
    root = base / "assets";
    std::filesystem::create_directories(root / "prefabs");
    setAssetRoot(root);
    // A good prefab just outside the assets folder: reaching it would load a scene.
    std::ofstream(base / "outside.json") << R"({ "name": "Outside" })";
    // From prefabs/, the name "../../outside" leads to the file in base, and one that climbs a
    // level less leads to this one. Both exist, so a name that got through would load something
    // and not merely fail as not found.
    std::ofstream(root / "outside.json") << R"({ "name": "Outside" })";
  }
  // Rows run in one process share the folder name, so it is removed each time; otherwise a prefab
  // such as p.json would be left for the next row.
  void TearDown() override { std::filesystem::remove_all(base); }

  testing_support::World world;
  std::filesystem::path base;
  std::filesystem::path root;
};

TEST_P(MalformedScene, IsRefusedWithAMessageNamingFileWhereAndField) {
  const Malformed& c = GetParam();
  // Each stream is a temporary that closes at the end of its statement, so the text is written out
  // before loadSceneFile reads it.
  for (const auto& [name, text] : c.prefabs) std::ofstream(root / "prefabs" / (name + ".json")) << text;
  const std::filesystem::path file = root / "scene.json";
  std::ofstream(file) << c.scene;

  SceneFileResult result = loadSceneFile(file, "test");
  EXPECT_EQ(result.scene, nullptr);
  ASSERT_FALSE(result.error.empty());
  // The message is cut to 500 characters in reports in case it quotes a huge input.
  EXPECT_NE(result.error.find(".json: "), std::string::npos) << result.error.substr(0, 500);
  for (const std::string& expected : c.expected) {
    EXPECT_NE(result.error.find(expected), std::string::npos) << "wanted \"" << expected << "\" in: "
                                                              << result.error.substr(0, 500);
  }
  // Inputs reach 200000 brackets, so a message that quoted the input or listed each nesting level
  // would exceed this.
  EXPECT_LT(result.error.size(), 4000u) << "the message should stay readable";
}

INSTANTIATE_TEST_SUITE_P(Rows, MalformedScene, ::testing::ValuesIn(malformedFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
