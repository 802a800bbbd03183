// The AI driver on the real car: it keeps to its route, slows for corners, stops on the
// last waypoint, laps a loop, backs into a parking bay, and lets go when disabled.
#include <algorithm>
#include <functional>

#include "platform/vehicle/vehicle_world.h"

namespace {

using namespace vehicle_test;

std::string routePaths(const std::string& parent, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? ", \"" : "\"") + parent + "/W" + std::to_string(i) + "\"";
  return list;
}

// Waypoint objects W0.. under a "Route" object, at the given points.
std::string routeObject(const std::vector<Vec3>& points, const std::vector<std::string>& wishes = {}) {
  std::string children;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i) children += ", ";
    const std::string wish = i < wishes.size() ? wishes[i] : "";
    children += waypoint("W" + std::to_string(i), points[i].x, points[i].z, wish);
  }
  return R"({ "name": "Route", "children": [ )" + children + " ] }";
}

class Driver : public VehicleWorld {
 protected:
  // The car at the origin facing -z, driven along `points`.
  void start(const std::vector<Vec3>& points, bool loop, float speed, const std::vector<std::string>& wishes = {}) {
    path = points;
    if (!loop) path.insert(path.begin(), Vec3(0.f));
    const std::string driver = R"({ "type": "AIDriver", "targetSpeed": )" + std::to_string(speed) +
                               R"(, "loop": )" + (loop ? "true" : "false") + R"(, "route": [ )" +
                               routePaths("/Route", static_cast<int>(points.size())) + " ] }";
    load(std::string(kGround) + ", " + routeObject(points, wishes) +
         R"(, { "name": "Car", "prefab": "car", "components": [ )" + driver + " ] }");
    car = &component<CarController>("/Car");
    ai = &component<AIDriver>("/Car");
  }

  // Runs for `seconds`, watching the car's largest distance from the route and its speed.
  void run(double seconds, bool closed = false) {
    const int frames = static_cast<int>(seconds / testing_support::kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      world.frames(1);
      worstDeviation = std::max(worstDeviation, distanceToPath(car->transform().position(), path, closed));
      topSpeed = std::max(topSpeed, car->forwardSpeed());
      lowestUp = std::min(lowestUp, car->transform().up().y);
    }
  }

  std::vector<Vec3> path;
  CarController* car = nullptr;
  AIDriver* ai = nullptr;
  float worstDeviation = 0.f;
  float topSpeed = 0.f;
  float lowestUp = 1.f;
};

TEST_F(Driver, FollowsARouteRoundASharpCornerAndStopsOnItsLastWaypoint) {
  start({{0, 0, -20}, {0, 0, -60}, {40, 0, -60}, {70, 0, -60}}, false, 14.f);
  run(25.0);
  ASSERT_TRUE(ai->finished());
  const Vec3 end = car->transform().position();
  EXPECT_NEAR(end.x, 70.f, 0.4f);
  EXPECT_NEAR(end.z, -60.f, 0.4f);
  EXPECT_LT(car->body()->speed(), 0.05f);
  EXPECT_GT(topSpeed, 12.f) << "it got up to speed on the straights";
  EXPECT_LT(worstDeviation, 3.f) << "a right-angle corner is cut a little, no more";
  EXPECT_GT(lowestUp, 0.95f);
  EXPECT_EQ(ai->offRoad(), 0);
}

TEST_F(Driver, KeepsToAWaypointsSpeedOnTheLegToIt) {
  start({{0, 0, -30}, {0, 0, -90}, {0, 0, -120}}, false, 16.f, {"", R"("speed": 6)"});
  run(3.5);
  EXPECT_GT(car->forwardSpeed(), 9.f) << "under way at its own speed";
  run(6.0);
  const float cruise = car->forwardSpeed();
  EXPECT_LT(cruise, 6.6f) << "on the leg to the slow waypoint";
  EXPECT_GT(cruise, 4.5f);
}

TEST_F(Driver, LapsALoopRoundAndRound) {
  // A rounded rectangle, 100 x 60 m, driven anticlockwise seen from above.
  std::vector<Vec3> loop;
  const float half[2] = {50.f, 30.f};
  const float radius = 15.f;
  const Vec3 corners[4] = {{half[0] - radius, 0, -(half[1] - radius)}, {-(half[0] - radius), 0, -(half[1] - radius)},
                           {-(half[0] - radius), 0, half[1] - radius}, {half[0] - radius, 0, half[1] - radius}};
  for (int c = 0; c < 4; ++c) {
    for (int step = 0; step <= 6; ++step) {
      const float angle = glm::radians(90.f * static_cast<float>(c) + 15.f * static_cast<float>(step));
      loop.push_back(corners[c] + Vec3(radius * std::cos(angle), 0.f, -radius * std::sin(angle)));
    }
  }
  // The car starts on the right-hand straight (x = 50) heading -z: the loop's direction.
  start(loop, true, 14.f);
  car->transform().setPosition({50.f, 0.f, 10.f});
  component<RigidBody>("/Car").resetToTransform();
  ai->restartFromNearest();
  run(60.0, true);
  EXPECT_GE(ai->laps(), 2);
  EXPECT_LT(worstDeviation, 2.5f);
  EXPECT_EQ(ai->offRoad(), 0);
}

// The route is kept between steps while nothing under its roots moves: whatever changes
// it must show in the driving at once.
TEST_F(Driver, TheRouteIsReadAgainAsSoonAsItChangesUnderTheCar) {
  start({{0, 0, -150}, {0, 0, -300}}, false, 14.f, {R"("speed": 4)"});
  Transform& detour = scene->createObject("Detour").transform();  // on no route yet
  detour.setLocalPosition({40, 0, -150});
  run(4.0);
  ASSERT_NEAR(car->input().steer, 0.f, 0.05f);
  ASSERT_LT(car->input().throttle, 0.6f) << "held to the first waypoint's speed";
  const auto steerAfter = [&](const std::function<void()>& change) {
    change();
    world.frames(2);  // a fixed step at least
    return car->input().steer;
  };
  object("/Route/W0").getComponent<Waypoint>()->removeSelf();
  world.frames(2);
  EXPECT_GT(car->input().throttle, 0.9f) << "the slow waypoint's wish went with its component";
  Transform& route = object("/Route").transform();
  Transform& first = object("/Route/W0").transform();
  EXPECT_GT(steerAfter([&] { route.setLocalPosition({30, 0, 0}); }), 0.1f) << "the route's root moved right";
  EXPECT_LT(steerAfter([&] { first.setLocalPosition({-60, 0, -150}); }), -0.1f) << "a waypoint moved left";
  EXPECT_GT(steerAfter([&] { ai->route[0] = &detour; }), 0.1f) << "the route now names a point on the right";
  EXPECT_LT(steerAfter([&] { detour.setLocalPosition({-40, 0, -150}); }), -0.1f)
      << "that point, under a root of its own, moved";
}

TEST_F(Driver, DisabledItLetsGoAndTheCarCoasts) {
  start({{0, 0, -200}}, false, 14.f);
  run(6.0);
  const float before = car->forwardSpeed();
  ASSERT_GT(before, 12.f);
  ai->setEnabled(false);
  run(1.0);
  EXPECT_EQ(car->input().throttle, 0.f);
  EXPECT_EQ(car->input().brake, 0.f);
  EXPECT_GT(car->forwardSpeed(), before * 0.9f) << "coasting, not braking";
  EXPECT_LT(car->forwardSpeed(), before);
}

}  // namespace
