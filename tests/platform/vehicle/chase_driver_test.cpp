// The chase autopilot: on a mission's route that names a car to chase, `autopilot on`
// drives after that car and rams it; it drives straight at the car only when it is near,
// ahead and in clear sight, and keeps to the route otherwise.
#include <string>

#include "app/commands.h"
#include "platform/console/console.h"
#include "platform/vehicle/chase.h"
#include "platform/vehicle/vehicle_world.h"

namespace {

using namespace vehicle_test;

// A straight road north (-z) from the police car at the origin; the quarry, a kinematic
// car, stands `quarryZ` metres up it. `extra` adds objects (a wall).
std::string street(float quarryZ, const std::string& extra = "") {
  std::string points;
  for (int i = 1; i <= 12; ++i) {
    points += std::string(i > 1 ? ", " : "") + R"({ "name": "P)" + std::to_string(i) + R"(", "position": [0, 0, )" +
              std::to_string(-20.f * i) + "] }";
  }
  std::string refs;
  for (int i = 1; i <= 12; ++i) refs += std::string(i > 1 ? ", " : "") + "\"/Chase/P" + std::to_string(i) + "\"";
  return std::string(kGround) + R"(,
    { "name": "PlayerCar", "tag": "Player", "prefab": "car",
      "components": [ { "type": "CarController", "playerControlled": true } ] },
    { "name": "Quarry", "prefab": "car_parked", "position": [0, 0, )" + std::to_string(quarryZ) + R"(],
      "components": [ { "type": "RigidBody", "kinematic": true, "useGravity": false } ] },
    { "name": "Chase", "components": [ { "type": "Route", "targetSpeed": 20, "waypoints": [ )" + refs + R"( ] },
                                       { "type": "ChaseTarget", "quarry": "/Quarry" } ],
      "children": [ )" + points + " ] }" + extra;
}

class Chase : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    app::addCarCommands(console);
  }
  void autopilot(const std::string& state) {
    std::vector<std::string> out;
    EXPECT_TRUE(console.execute("autopilot " + state, out));
  }
  float gap() const {
    return glm::length(object("/PlayerCar").transform().position() - object("/Quarry").transform().position());
  }
  Console console;
};

TEST_F(Chase, TheAutopilotCatchesACarDrivingAwayAndRamsIt) {
  load(street(-40.f));
  world.frames(5);
  autopilot("on");
  ChaseDriver& chaser = component<ChaseDriver>("/PlayerCar");
  EXPECT_EQ(&chaser.quarry->gameObject(), &object("/Quarry"));
  Transform& quarry = object("/Quarry").transform();
  float closest = 1e9f;
  bool rammed = false;
  // The quarry drives away up the road at 9 m/s, moved as a waypoint car is, frame by frame.
  for (int frame = 0; frame < 60 * 20 && !rammed; ++frame) {
    quarry.setPosition(quarry.position() + Vec3(0.f, 0.f, -9.f * testing_support::kFrame));
    world.frames(1);
    closest = std::min(closest, gap());
    rammed = chaser.ramming() && gap() < 4.6f;  // bumper to bumper: the cars are 4.2 m long
  }
  EXPECT_TRUE(rammed) << "closest " << closest << " m";
  EXPECT_LT(object("/PlayerCar").transform().position().z, -60.f) << "it drove up the road after it";

  autopilot("off");
  EXPECT_FALSE(chaser.enabled());
  EXPECT_TRUE(component<CarController>("/PlayerCar").playerControlled);
}

struct Sight {
  const char* what;
  float quarryZ;
  bool wall;
  bool rams;
  bool hidden = false;
};

class ChaseSight : public Chase, public testing::WithParamInterface<Sight> {};

TEST_P(ChaseSight, DrivesStraightAtTheQuarryOnlyWhenItIsNearAheadAndInClearSight) {
  const Sight& s = GetParam();
  const std::string wall = R"(, { "name": "Wall", "position": [0, 1.5, -12],
                                  "components": [ { "type": "BoxCollider", "size": [8, 3, 0.5] } ] })";
  load(street(s.quarryZ, s.wall ? wall : ""));
  if (s.hidden) object("/Quarry").setActive(false);
  world.frames(5);
  autopilot("on");
  world.frames(6);  // a look or two
  EXPECT_EQ(component<ChaseDriver>("/PlayerCar").ramming(), s.rams) << s.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChaseSight, testing::Values(
    Sight{"near and ahead", -25.f, false, true},
    Sight{"ahead but far", -80.f, false, false},
    Sight{"behind the car", 20.f, false, false},
    Sight{"near, ahead, a wall between", -25.f, true, false},
    Sight{"near and ahead, but hidden", -25.f, false, false, true}));

}  // namespace
