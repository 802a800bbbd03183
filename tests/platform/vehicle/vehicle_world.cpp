/*
 * Turns JSON written inside a test into a running scene and offers lookups and geometry for
 * checking it. SetUp registers the component types and picks the asset folder, which must happen
 * before load, since loading builds objects from those types and prefabs. load passes the text
 * through a temporary file to the ordinary scene loader and gives the result to the world, and
 * object then searches that scene. Player input is shared static state, so it is cleared before
 * and after each test.
 */
#include "platform/vehicle/vehicle_world.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "platform/render/scene_components.h"
#include "platform/scenefile/scenefile.h"

namespace vehicle_test {

// The wishes are pasted in as raw JSON fields, such as "stop": true, so they need their own quotes
// and commas. Empty wishes leave the Waypoint component out altogether.
std::string waypoint(const std::string& name, float x, float z, const std::string& wishes) {
  std::string text = "{ \"name\": \"" + name + "\", \"position\": [" + std::to_string(x) + ", 0, " + std::to_string(z) + "]";
  if (!wishes.empty()) text += ", \"components\": [ { \"type\": \"Waypoint\", " + wishes + " } ]";
  return text + " }";
}

void VehicleWorld::SetUp() {
  setLogEcho(false);
  Registry& registry = Registry::instance();
  registerPhysicsTypes(registry);
  registerVehicleTypes(registry);
  registerRenderComponentTypes(registry);
  registerAudioTypes(registry);
  const char* assets = std::getenv("SD_ASSETS");
  // An SD_ASSETS that is unset or empty falls back to the folder compiled into the tests.
  setAssetRoot(assets && *assets ? assets : SD_TEST_ASSETS);
  PlayerInput::clear();
}

void VehicleWorld::TearDown() { PlayerInput::clear(); }

Scene& VehicleWorld::load(const std::string& objects) {
  // One file per test, so that tests run side by side do not share it.
  const testing::TestInfo& info = *testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = std::string(info.test_suite_name()) + "." + info.name();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vehicle_test_" + std::to_string(std::hash<std::string>{}(test)) + ".json");
  {
    // The inner block closes the stream, so the text is fully written before the loader opens the
    // file.
    std::ofstream out(file);
    out << "{ \"objects\": [ " << objects << " ] }";
  }
  SceneFileResult result = loadSceneFile(file, "test");
  std::filesystem::remove(file);
  EXPECT_TRUE(result.scene) << result.error;
  // A failed load is reported above, then an empty scene stands in so that the returned reference
  // is valid.
  if (!result.scene) result.scene = std::make_unique<Scene>("empty");
  scene = &world.adopt(std::move(result.scene));
  return *scene;
}

GameObject& VehicleWorld::object(const std::string& path) const {
  GameObject* found = scene->find(path);
  // Throwing ends the test with the missing path in its message, where a null reference would
  // crash the run.
  if (!found) throw std::runtime_error("no object " + path);
  return *found;
}

float distanceToPath(const Vec3& point, const std::vector<Vec3>& path, bool closed) {
  float nearest = std::numeric_limits<float>::max();
  // Three points make two legs when open and three when closed, the last running back to the
  // first.
  const std::size_t legs = closed ? path.size() : path.size() - 1;
  const Vec3 p{point.x, 0.f, point.z};
  for (std::size_t i = 0; i < legs; ++i) {
    const Vec3 a{path[i].x, 0.f, path[i].z};
    const Vec3 b{path[(i + 1) % path.size()].x, 0.f, path[(i + 1) % path.size()].z};
    const Vec3 ab = b - a;
    // Clamping keeps the nearest point on the leg: for a leg from (0, 0) to (10, 0) and a point at
    // (13, 4), t is 1.3, cut to 1, and the distance is 5. The small floor avoids dividing by zero
    // when two points coincide.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
    nearest = std::min(nearest, glm::length(p - (a + ab * t)));
  }
  return nearest;
}

}  // namespace vehicle_test
