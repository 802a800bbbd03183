// The console's car commands on a parking lot: the autopilot backs the player's car into a
// bay between two parked cars; drive, scheme, teleport and the errors a script can meet.
#include <algorithm>

#include "app/commands.h"
#include "platform/console/console.h"
#include "platform/vehicle/vehicle_world.h"

namespace {

using namespace vehicle_test;

// The lot: an aisle along x at z = 5.5, and a bay at x = 0 running toward -z, its middle at
// z = -1, between two parked cars 3 m to either side. The route drives past the bay,
// stops, and backs in along an arc.
const char* const kLot = R"(
  { "name": "PlayerCar", "tag": "Player", "prefab": "car", "position": [-14, 0, 5.5], "rotation": [0, -90, 0],
    "components": [ { "type": "CarController", "playerControlled": true } ] },
  { "name": "ParkedLeft", "prefab": "car_blue", "position": [-3, 0, -1] },
  { "name": "ParkedRight", "prefab": "car_white", "position": [3, 0, -1], "rotation": [0, 180, 0] },
  { "name": "Lot", "components": [ { "type": "Route", "waypoints": [
      "/Lot/Pass", "/Lot/PastTheBay", "/Lot/Swing1", "/Lot/Swing2", "/Lot/Swing3", "/Lot/Line", "/Lot/Bay" ] } ],
    "children": [
      { "name": "Pass", "position": [-6, 0, 5.5] },
      { "name": "PastTheBay", "position": [6.5, 0, 5.5], "components": [ { "type": "Waypoint", "stop": true } ] },
      { "name": "Swing1", "position": [3.5, 0, 5.1], "components": [ { "type": "Waypoint", "reverse": true } ] },
      { "name": "Swing2", "position": [1.6, 0, 4.0], "components": [ { "type": "Waypoint", "reverse": true } ] },
      { "name": "Swing3", "position": [0.4, 0, 2.2], "components": [ { "type": "Waypoint", "reverse": true } ] },
      { "name": "Line", "position": [0, 0, 0.4], "components": [ { "type": "Waypoint", "reverse": true } ] },
      { "name": "Bay", "position": [0, 0, -1], "components": [ { "type": "Waypoint", "reverse": true, "speed": 1.5 } ] }
    ] }
)";

// Fixture that adds the car commands to its own console once the base class has registered the
// types. Tests type lines as a player or script would, then check both the output and the state of
// the scene.
class Commands : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    app::addCarCommands(console);
  }

  // Checks the console's verdict against expectSuccess and hands back the printed lines. The check
  // is non-fatal, so a refused command is reported with its text and the test goes on.
  std::vector<std::string> run(const std::string& line, bool expectSuccess = true) {
    std::vector<std::string> out;
    EXPECT_EQ(console.execute(line, out), expectSuccess) << line;
    return out;
  }

  Console console;
};

// Every corner of the car's footprint (4.2 x 1.8 m) inside the goal: the bay with a metre
// to spare on each side.
bool footprintInside(const Transform& car, const Vec3& goalMiddle, const Vec3& goalHalf) {
  // The corners are taken in the car's own space, so its heading counts as well as its place. With
  // half extents of 1.9 by 3.1, a car parked straight in the middle reaches 0.9 and 2.1 and
  // passes, while one standing crosswise reaches 2.1 along x and fails. Height is ignored.
  for (const float x : {-0.9f, 0.9f}) {
    for (const float z : {-2.1f, 2.1f}) {
      const Vec3 corner = car.transformPoint({x, 0.f, z}) - goalMiddle;
      if (std::abs(corner.x) > goalHalf.x || std::abs(corner.z) > goalHalf.z) return false;
    }
  }
  return true;
}

TEST_F(Commands, TheAutopilotBacksThePlayersCarIntoABayBetweenTwoParkedCars) {
  load(std::string(kGround) + ", " + kLot);
  world.frames(10);
  // The parked cars' places are read after ten frames, so their first settling on the ground does
  // not count as a bump from the player's car.
  const Vec3 left = object("/ParkedLeft").transform().position();
  const Vec3 right = object("/ParkedRight").transform().position();
  run("autopilot on");
  // Thirty simulated seconds have to cover the whole route: the pass, the stop beyond the bay and
  // the slow reverse. A driver still under way then fails finished().
  world.advance(30.0);

  Transform& car = object("/PlayerCar").transform();
  AIDriver& driver = component<AIDriver>("/PlayerCar");
  EXPECT_TRUE(driver.finished());
  EXPECT_FALSE(component<CarController>("/PlayerCar").playerControlled);
  // The goal spans x from -1.9 to 1.9 and z from -4.1 to 2.1, around the bay's middle at z = -1.
  EXPECT_TRUE(footprintInside(car, {0.f, 0.f, -1.f}, {1.9f, 0.f, 3.1f}))
      << "the car ended at " << car.position().x << ", " << car.position().z << " facing " << car.eulerAngles().y;
  EXPECT_LT(component<RigidBody>("/PlayerCar").speed(), 0.05f);
  EXPECT_LT(glm::length(object("/ParkedLeft").transform().position() - left), 0.02f) << "untouched";
  EXPECT_LT(glm::length(object("/ParkedRight").transform().position() - right), 0.02f) << "untouched";

  run("autopilot off");
  EXPECT_TRUE(component<CarController>("/PlayerCar").playerControlled);
  // The driver reference is still used after the command: switching off disables the component and
  // leaves it on the car.
  EXPECT_FALSE(driver.enabled());
}

// The console is an input source of its own, read here directly to see the numbers arrive
// unchanged: the first is throttle, the second steer.
TEST_F(Commands, DriveHoldsTheConsolesInputForThePlayersCar) {
  load(std::string(kGround) + ", " + kLot);
  run("drive 1 -0.5 0");
  const DriveInput held = PlayerInput::source(PlayerInput::kSourceConsole);
  EXPECT_EQ(held.throttle, 1.f);
  EXPECT_EQ(held.steer, -0.5f);
  world.advance(2.0);
  EXPECT_GT(component<CarController>("/PlayerCar").forwardSpeed(), 3.f);
  EXPECT_EQ(PlayerInput::source(PlayerInput::kSourceConsole).throttle, 1.f) << "held until changed";
}

// The selected scheme is static state outside the fixture, so each query follows its own select
// and does not rely on what an earlier test left behind.
TEST_F(Commands, SchemeNamesTheSchemeInEffect) {
  load(kGround);
  ControlSchemes::select(ControlScheme::Tilt);
  EXPECT_EQ(run("scheme"), std::vector<std::string>{"tilt"});
  ControlSchemes::select(ControlScheme::Wheel);
  EXPECT_EQ(run("scheme"), std::vector<std::string>{"wheel"});
}

TEST_F(Commands, TeleportPutsTheBodyThereAtRest) {
  load(std::string(kGround) + ", " + kLot);
  run("drive 1 0 0");
  world.advance(2.0);
  // Console input is held until changed, so without this line the throttle would still be on after
  // the teleport and the car would pull away from rest.
  run("drive 0 0 0");
  // Lets the console run one frame of this test's world, of the length it asks for, while a
  // command is still executing. It has to be set before the teleport.
  console.hooks().runFrame = [this](double seconds) { world.frames(1, seconds); };
  run("teleport /PlayerCar 40 0 40 90");
  world.frames(1);
  EXPECT_NEAR(object("/PlayerCar").transform().position().x, 40.f, 0.05f);
  EXPECT_NEAR(object("/PlayerCar").transform().position().z, 40.f, 0.05f);
  // Two seconds of full throttle gave the body speed, so a teleport that moved only the transform
  // and kept the velocity would fail here.
  EXPECT_LT(component<RigidBody>("/PlayerCar").speed(), 0.3f);
}

// One refused command: the scene it runs in and the message expected, without the "error: " prefix
// that the test adds. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct Refusal {
  const char* name;
  std::string scene;
  std::string command;
  std::string error;
};

class CommandRefusals : public Commands, public testing::WithParamInterface<Refusal> {};

TEST_P(CommandRefusals, SayWhatIsMissing) {
  load(GetParam().scene);
  // The whole output is compared, so a second line or a partial result printed before the error
  // fails too.
  EXPECT_EQ(run(GetParam().command, false), std::vector<std::string>{"error: " + GetParam().error});
}

// Has the tagged car but no route, which gets a command past the car check and on to the route
// check.
const std::string kCarOnly = std::string(kGround) +
                             R"(, { "name": "Car", "tag": "Player", "prefab": "car" })";

// The autopilot cases climb one step at a time: no car, a car without a route, then a route
// without waypoints. Each scene supplies what the one before it lacked, so each reaches the next
// error.
INSTANTIATE_TEST_SUITE_P(
    Errors, CommandRefusals,
    testing::Values(Refusal{"DriveWithoutACar", kGround, "drive 1 0 0", "no car tagged Player"},
                    Refusal{"AutopilotWithoutACar", kGround, "autopilot on", "no car tagged Player"},
                    Refusal{"AutopilotWithoutARoute", kCarOnly, "autopilot on", "no route in this scene"},
                    Refusal{"AutopilotOnAnEmptyRoute",
                            kCarOnly + R"(, { "name": "Empty", "components": [ { "type": "Route" } ] })", "autopilot on",
                            "the route at /Empty has no waypoints"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
