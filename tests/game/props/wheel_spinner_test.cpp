// A spinner (Rotate) on a car's tyre turns it while the car is driven along waypoints, even
// though the tyre is also its wheel collider's visual, which physics places every step.
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "app/program.h"
#include "platform/physics/physics.h"
#include "platform/scenefile/scenefile.h"
#include "support/world.h"

using namespace platform;

namespace {

const char* const kScene = R"({ "objects": [
  { "name": "Ground", "tag": "road", "position": [0, -0.5, 0],
    "components": [ { "type": "BoxCollider", "size": [400, 1, 400] } ] },
  { "name": "Car", "prefab": "car", "position": [0, 0, 0],
    "components": [ { "type": "WaypointFollower", "waypoints": ["/Route/A", "/Route/B"], "speed": 6 } ],
    "children": [ { "name": "WheelFL", "children": [ { "name": "Tyre", "components": [ { "type": "Rotate" } ] } ] } ] },
  { "name": "Route", "children": [ { "name": "A", "position": [0, 0, 40] }, { "name": "B", "position": [0, 0, 80] } ] }
] })";

float degreesBetween(const Quat& a, const Quat& b) {
  const float cosHalf = std::fmin(1.f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.f * std::acos(cosHalf));
}

struct WheelSpinnerTest : ::testing::Test {
  void SetUp() override {
    app::registerAllTypes();
    const char* assets = std::getenv("SD_ASSETS");
    setAssetRoot(assets && *assets ? assets : "assets");
    file = std::filesystem::temp_directory_path() / ("sd_wheel_spinner_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << kScene;
    SceneFileResult result = loadSceneFile(file, "spinner");
    ASSERT_NE(result.scene, nullptr) << result.error;
    world.adopt(std::move(result.scene));
  }
  void TearDown() override { std::filesystem::remove(file); }

  // The tyre's turn relative to the car's body, which the spinner adds to.
  Quat tyreInCar(const char* tyre) const {
    const Transform& car = world.scene()->find("/Car")->transform();
    return glm::inverse(car.rotation()) * world.scene()->find(tyre)->transform().rotation();
  }

  testing_support::World world;
  std::filesystem::path file;
};

TEST_F(WheelSpinnerTest, ASpinnerOnATyreTurnsItWhileTheCarFollowsWaypoints) {
  world.frames(30);
  const Vec3 start = world.scene()->find("/Car")->transform().position();
  float spun = 0.f;
  float still = 0.f;
  Quat spinning = tyreInCar("/Car/WheelFL/Tyre");
  Quat plain = tyreInCar("/Car/WheelFR/Tyre");
  for (int frame = 0; frame < 20; ++frame) {
    world.frames(1);
    const Quat nowSpinning = tyreInCar("/Car/WheelFL/Tyre");
    const Quat nowPlain = tyreInCar("/Car/WheelFR/Tyre");
    spun += degreesBetween(spinning, nowSpinning);
    still += degreesBetween(plain, nowPlain);
    spinning = nowSpinning;
    plain = nowPlain;
  }
  EXPECT_GT(glm::length(world.scene()->find("/Car")->transform().position() - start), 1.f) << "the car moves";
  // 50 degrees a frame on top of whatever the wheel itself does.
  EXPECT_GT(spun, still + 20 * 45.f) << "spun " << spun << " degrees, the plain wheel " << still;
}

}  // namespace
