#pragma once
// Scenes for vehicle tests: JSON written in the test, loaded with the shipped prefabs (the
// real car), run at the game's frame step.
#include <string>

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "support/world.h"

namespace vehicle_test {

using namespace platform;

// A flat slab whose top is y = 0, tagged "road".
inline const char* const kGround =
    R"({ "name": "Ground", "tag": "road", "position": [0, -0.5, 0],
         "components": [ { "type": "BoxCollider", "size": [800, 1, 800] } ] })";

// A waypoint object: name, x, z and its Waypoint component's fields as JSON ("" for none).
std::string waypoint(const std::string& name, float x, float z, const std::string& wishes = "");

class VehicleWorld : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads a scene from the JSON of its objects (comma-separated) and makes it current.
  Scene& load(const std::string& objects);
  GameObject& object(const std::string& path) const;
  template <class T>
  T& component(const std::string& path) const {
    T* found = object(path).getComponent<T>();
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }

  testing_support::World world;
  Scene* scene = nullptr;
};

// Distance from a point to a polyline through the given points (xz plane).
float distanceToPath(const Vec3& point, const std::vector<Vec3>& path, bool closed);

}  // namespace vehicle_test
