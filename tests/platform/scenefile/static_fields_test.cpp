// A scene file may not write a static: scenes are read on the loader thread, while the game
// reads its statics on the main thread. The file is refused and the static keeps its value,
// on a synchronous load and on an asynchronous one alike.
#include <fstream>

#include <gtest/gtest.h>

#include "platform/scenefile/scenefile.h"
#include "support/world.h"

using namespace platform;

namespace {

class Tally : public Behaviour {
 public:
  static void describe(TypeBuilder<Tally>& type) {
    type.field("count", &Tally::count).staticField("Total", &Tally::Total);
  }
  int count = 0;
  static inline int Total = 5;
};

const char* const kSetsTheStatic = R"({ "objects": [
  { "name": "Counter", "components": [ { "type": "Tally", "count": 2, "Total": 99 } ] } ] })";

struct StaticFieldsTest : ::testing::Test {
  void SetUp() override {
    if (!Registry::instance().find("Tally")) Registry::instance().add<Tally>("Tally");
    root = std::filesystem::temp_directory_path() / ("sd_static_fields_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "scenes" / "counter.json") << kSetsTheStatic;
    setAssetRoot(root);
    Tally::Total = 5;
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  testing_support::World world;
  std::filesystem::path root;
};

TEST_F(StaticFieldsTest, ASceneFileThatSetsAStaticIsRefused) {
  SceneFileResult result = loadSceneFile(root / "scenes" / "counter.json", "counter");
  EXPECT_EQ(result.scene, nullptr);
  EXPECT_NE(result.error.find("counter.json: /Counter: Tally.Total: "), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("static"), std::string::npos) << result.error;
  EXPECT_EQ(Tally::Total, 5);
}

TEST_F(StaticFieldsTest, AnAsynchronousLoadLeavesTheStaticAlone) {
  SceneManager& scenes = Engine::instance().scenes();
  scenes.setBuildList({"counter"});
  scenes.setSceneFolder(root / "scenes");
  scenes.setBuilder(sceneFileBuilder());
  scenes.setWaitForLoads(true);
  world.emptyScene("start");
  ASSERT_NE(scenes.loadSceneAsync("counter"), nullptr);
  world.frames(2);
  EXPECT_EQ(Tally::Total, 5) << "the loader thread wrote a static";
  EXPECT_EQ(world.scene()->name(), "start");
  EXPECT_NE(scenes.lastError().find("static"), std::string::npos) << scenes.lastError();
  scenes.setWaitForLoads(false);
}

}  // namespace
