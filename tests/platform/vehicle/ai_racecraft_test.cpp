// The AI driver among other cars, on the real car: it keeps its own lane beside the route,
// pulls out round a car standing in its way and gets past it, and backs off a wall that
// holds it up instead of pushing on.
#include <algorithm>

#include "platform/vehicle/vehicle_world.h"

namespace {

using namespace vehicle_test;

// A straight route north (-z) from the origin, 300 m, a waypoint every 20 m.
std::string straightRoute() {
  std::string children;
  for (int i = 0; i <= 15; ++i) children += (i ? ", " : "") + waypoint("W" + std::to_string(i), 0.f, -20.f * i);
  return R"({ "name": "Route", "children": [ )" + children + " ] }";
}

std::string routePaths() {
  std::string list;
  for (int i = 0; i <= 15; ++i) list += (i ? ", \"" : "\"") + std::string("/Route/W") + std::to_string(i) + "\"";
  return list;
}

class Racecraft : public VehicleWorld {
 protected:
  void start(const std::string& racing, const std::string& extra = "") {
    const std::string driver = R"({ "type": "AIDriver", "targetSpeed": 14, "loop": false, "nextWaypoint": 1, )" +
                               racing + R"(, "route": [ )" + routePaths() + " ] }";
    load(std::string(kGround) + ", " + straightRoute() + R"(, { "name": "Car", "prefab": "car", "components": [ )" +
         driver + " ] }" + extra);
    car = &component<CarController>("/Car");
    ai = &component<AIDriver>("/Car");
  }
  void run(double seconds) {
    const int frames = static_cast<int>(seconds / testing_support::kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      world.frames(1);
      const Vec3 at = car->transform().position();
      widest = std::max(widest, std::abs(at.x));
      backed = backed || car->forwardSpeed() < -0.5f;
    }
  }

  CarController* car = nullptr;
  AIDriver* ai = nullptr;
  float widest = 0.f;
  bool backed = false;
};

TEST_F(Racecraft, KeepsItsOwnLaneBesideTheRoute) {
  start(R"("lane": 2.0)");
  run(12.0);
  EXPECT_LT(car->transform().position().z, -100.f) << "under way";
  EXPECT_NEAR(car->transform().position().x, 2.f, 0.5f) << "to the right of a route heading north";
  EXPECT_LT(widest, 2.8f);
  EXPECT_EQ(ai->offRoad(), 0);
}

TEST_F(Racecraft, PullsOutRoundACarStandingInItsWayAndGetsPast) {
  start(R"("others": ["/Blocker"], "recoverWhenStuck": true)",
        R"(, { "name": "Blocker", "prefab": "car", "position": [0.3, 0, -14] })");
  const float blockerZ = object("/Blocker").transform().position().z;
  run(20.0);
  EXPECT_LT(car->transform().position().z, blockerZ - 30.f) << "well past it";
  EXPECT_GT(widest, 2.f) << "it went round, not through";
  EXPECT_LT(widest, 4.5f) << "and came back to the route";
  EXPECT_LT(std::abs(car->transform().position().x), 1.f);
}

TEST_F(Racecraft, BacksOffAWallThatHoldsItUp) {
  start(R"("recoverWhenStuck": true)",
        R"(, { "name": "Wall", "position": [0, 1, -25], "components": [ { "type": "BoxCollider", "size": [30, 2, 1] } ] })");
  run(15.0);
  EXPECT_GE(ai->recoveries(), 1);
  EXPECT_TRUE(backed);
  EXPECT_GT(car->transform().position().z, -25.f) << "the wall still stands between it and the route";
}

}  // namespace
