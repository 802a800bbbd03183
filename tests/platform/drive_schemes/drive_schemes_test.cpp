// From a finger to the car: each control scheme's on-screen controls, routed as the window
// routes fingers, drive the real car prefab through the player's touch input. Only the
// scheme in effect is shown, so a finger where another scheme's control would be does nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/driving_devices.h"
#include "game/game_types.h"
#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "platform/motion/motion.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_components.h"
#include "platform/scenefile/scenefile.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "support/world.h"

namespace {

using namespace platform;
using ui::PointerPhase;

// A ground, the player's car, and a HUD with the three schemes beside the pedals, laid out
// as a level's HUD is (wheel or arrows at the bottom left, pedals at the bottom right).
const char* const kSandbox = R"({ "objects": [
  { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [800, 1, 800] } ] },
  { "name": "Car", "prefab": "car", "components": [ { "type": "CarController", "playerControlled": true } ] },
  { "name": "Canvas", "components": [ { "type": "UIRect", "stretch": true } ], "children": [
    { "name": "WheelScheme", "components": [ { "type": "UIRect", "stretch": true },
                                             { "type": "ControlSchemeGroup", "scheme": "wheel" } ],
      "children": [
        { "name": "Wheel", "components": [
            { "type": "UIRect", "anchor": [0, 0, 0], "pivot": [0, 0, 0], "offset": [36, 30, 0], "size": [250, 250, 0] },
            { "type": "Image", "sprite": "wheel" }, { "type": "SteeringWheel", "maxAngle": 180 } ] } ] },
    { "name": "ButtonsScheme", "components": [ { "type": "UIRect", "stretch": true },
                                               { "type": "ControlSchemeGroup", "scheme": "buttons" } ],
      "children": [
        { "name": "Left", "components": [
            { "type": "UIRect", "anchor": [0, 0, 0], "pivot": [0, 0, 0], "offset": [36, 40, 0], "size": [140, 140, 0] },
            { "type": "Image", "sprite": "button" }, { "type": "HoldButton", "action": "left" } ] },
        { "name": "Right", "components": [
            { "type": "UIRect", "anchor": [0, 0, 0], "pivot": [0, 0, 0], "offset": [196, 40, 0], "size": [140, 140, 0] },
            { "type": "Image", "sprite": "button" }, { "type": "HoldButton", "action": "right" } ] } ] },
    { "name": "TiltScheme", "components": [ { "type": "UIRect", "stretch": true },
                                            { "type": "ControlSchemeGroup", "scheme": "tilt" },
                                            { "type": "TiltSteering", "fullLean": 30, "deadZone": 4 } ] },
    { "name": "Gas", "components": [
        { "type": "UIRect", "anchor": [1, 0, 0], "pivot": [1, 0, 0], "offset": [-36, 30, 0], "size": [140, 200, 0] },
        { "type": "Image", "sprite": "gas" }, { "type": "HoldButton", "action": "gas" } ] }
  ] }
] })";

// Window pixels (from the top-left) of the 1280x720 HUD above.
const glm::vec2 kGas{1174, 590};
const glm::vec2 kWheelCentre{161, 565};
const glm::vec2 kRightArrow{266, 610};

// A scene with a car and a HUD, driven frame by frame as the window drives it.
class DrivingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogEcho(false);
    Registry& registry = Registry::instance();
    registerPhysicsTypes(registry);
    registerVehicleTypes(registry);
    registerRenderComponentTypes(registry);
    registerAudioTypes(registry);
    registerWidgetTypes(registry);
    registerControlTypes(registry);
    platform::registerMotionTypes(registry);
    game::registerGameTypes(registry);
    const char* assets = std::getenv("SD_ASSETS");
    setAssetRoot(assets && *assets ? assets : SD_TEST_ASSETS);
  }
  void TearDown() override {
    PlayerInput::clear();
    DeviceTilt::setLeanDegrees(0.f);
    ControlSchemes::select(ControlScheme::Wheel);
  }

  // Makes the scene current, with nothing held; `carPath` names the player's car.
  void adopt(SceneFileResult result, const std::string& carPath) {
    PlayerInput::clear();
    DeviceTilt::setLeanDegrees(0.f);
    input = ui::UiInput();
    ASSERT_TRUE(result.scene) << result.error;
    scene = &world.adopt(std::move(result.scene));
    car = scene->find(carPath)->getComponent<CarController>();
    ASSERT_NE(car, nullptr);
  }

  void finger(PointerPhase phase, int id, glm::vec2 at) {
    layout.build(*scene, fit);
    input.handle(layout, {phase, id, at});
  }
  // Frames as the window runs them: the fingers' controls are added up before each frame.
  void run(double seconds) {
    const int frames = int(seconds / testing_support::kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      layout.build(*scene, fit);
      ui::writeTouchDriving(layout);
      world.frames(1);
    }
  }
  void selectAndSettle(ControlScheme scheme) {
    ControlSchemes::select(scheme);
    run(0.5);  // the scheme's controls shown, the car settled on its springs
    start = car->transform().position();
    startForward = car->transform().forward();
    startRight = car->transform().right();
  }
  // How far the car went ahead and to its right since the scheme was selected.
  float ahead() const { return glm::dot(car->transform().position() - start, startForward); }
  float right() const { return glm::dot(car->transform().position() - start, startRight); }

  testing_support::World world;
  Scene* scene = nullptr;
  CarController* car = nullptr;
  ui::CanvasFit fit = ui::CanvasFit::forWindow(1280.f, 720.f);
  ui::UiLayout layout;
  ui::UiInput input;
  Vec3 start{0.f}, startForward{0.f}, startRight{0.f};
};

class DriveSchemesTest : public DrivingTest {
 protected:
  void SetUp() override {
    DrivingTest::SetUp();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("drive_schemes_test_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << kSandbox;
    SceneFileResult result = loadSceneFile(file, "sandbox");
    std::filesystem::remove(file);
    adopt(std::move(result), "/Car");
  }
};

TEST_F(DriveSchemesTest, TheGasPedalAloneDrivesStraightAhead) {
  selectAndSettle(ControlScheme::Wheel);
  finger(PointerPhase::Down, 1, kGas);
  run(3.0);
  EXPECT_GT(ahead(), 8.f);
  EXPECT_NEAR(right(), 0.f, 0.3f);
}

TEST_F(DriveSchemesTest, TheWheelTurnedRightTurnsTheCarRight) {
  selectAndSettle(ControlScheme::Wheel);
  finger(PointerPhase::Down, 1, kGas);
  finger(PointerPhase::Down, 2, kWheelCentre + glm::vec2(100, 0));
  for (int step = 1; step <= 9; ++step) {  // a quarter turn clockwise: half lock
    const float angle = 3.14159265f / 2.f * float(step) / 9.f;
    finger(PointerPhase::Move, 2, kWheelCentre + 100.f * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  run(3.0);
  EXPECT_NEAR(PlayerInput::source(PlayerInput::kSourceTouch).steer, 0.5f, 0.01f) << "held at half lock";
  EXPECT_GT(ahead(), 3.f);
  EXPECT_GT(right(), 2.f);
}

TEST_F(DriveSchemesTest, TheRightArrowTurnsTheCarRight) {
  selectAndSettle(ControlScheme::Buttons);
  finger(PointerPhase::Down, 1, kGas);
  finger(PointerPhase::Down, 2, kRightArrow);
  run(3.0);
  EXPECT_GT(ahead(), 3.f);
  EXPECT_GT(right(), 2.f);
}

TEST_F(DriveSchemesTest, LeaningTheDeviceLeftTurnsTheCarLeft) {
  selectAndSettle(ControlScheme::Tilt);
  DeviceTilt::setLeanDegrees(-20.f);
  finger(PointerPhase::Down, 1, kGas);
  run(3.0);
  EXPECT_GT(ahead(), 3.f);
  EXPECT_LT(right(), -2.f);
}

TEST_F(DriveSchemesTest, AnotherSchemesControlsAreNotThere) {
  selectAndSettle(ControlScheme::Tilt);  // the arrows are hidden, the device is level
  finger(PointerPhase::Down, 1, kGas);
  finger(PointerPhase::Down, 2, kRightArrow);
  run(3.0);
  EXPECT_GT(ahead(), 8.f);
  EXPECT_NEAR(right(), 0.f, 0.3f);
}

TEST_F(DriveSchemesTest, TheKeyboardDrivesBesideTheScheme) {
  selectAndSettle(ControlScheme::Buttons);
  finger(PointerPhase::Down, 1, kGas);
  PlayerInput::setSource(PlayerInput::kSourceKeyboard, {0.f, -1.f, 0.f});  // left arrow held
  run(3.0);
  EXPECT_GT(ahead(), 3.f);
  EXPECT_LT(right(), -2.f);
}

}  // namespace

namespace {

// The real sandbox scene with its HUD: a finger on each scheme's controls, the keyboard and
// a game controller each move its car.
class SandboxDrivingTest : public DrivingTest {
 protected:
  void SetUp() override {
    DrivingTest::SetUp();
    loadSandbox();
  }
  void loadSandbox() {
    adopt(loadSceneFile(assetRoot() / "scenes" / "sandbox.json", "sandbox"), "/PlayerCar");
  }
  glm::vec2 centreOf(const std::string& path) {
    layout.build(*scene, fit);
    const ui::UiNode* node = layout.find(scene->find(path)->id());
    EXPECT_NE(node, nullptr) << path << " is not shown";
    return node ? node->rect.centre() : glm::vec2(-1.f);
  }
};

constexpr const char* kGasPedal = "/Canvas/Controls/Pedals/Gas";

TEST_F(SandboxDrivingTest, EachWayOfSteeringTurnsTheCar) {
  struct Case {
    const char* how;
    ControlScheme scheme;
    float expectedSide;  // +1 right, -1 left
  };
  const Case cases[] = {
      {"wheel turned right", ControlScheme::Wheel, 1.f},
      {"left button held", ControlScheme::Buttons, -1.f},
      {"device leaned right", ControlScheme::Tilt, 1.f},
      {"keyboard left beside the wheel", ControlScheme::Wheel, -1.f},
      {"game controller right beside the buttons", ControlScheme::Buttons, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    loadSandbox();
    selectAndSettle(c.scheme);
    finger(PointerPhase::Down, 1, centreOf(kGasPedal));
    const std::string how = c.how;
    if (how == "wheel turned right") {
      const glm::vec2 wheel = centreOf("/Canvas/Controls/Steering/WheelScheme/SteeringWheel");
      finger(PointerPhase::Down, 2, wheel + glm::vec2(0, -90));
      finger(PointerPhase::Move, 2, wheel + glm::vec2(90, 0));  // a quarter turn clockwise
    } else if (how == "left button held") {
      finger(PointerPhase::Down, 2, centreOf("/Canvas/Controls/Steering/ButtonsScheme/Left"));
    } else if (how == "device leaned right") {
      DeviceTilt::setLeanDegrees(20.f);
    } else if (how == "keyboard left beside the wheel") {
      PlayerInput::setSource(PlayerInput::kSourceKeyboard, {0.f, -1.f, 0.f});
    } else {
      PlayerInput::setSource(PlayerInput::kSourceGamepad, app::gamepadDrive(0.8f, 0.f, 0.f));
    }
    run(3.0);
    EXPECT_GT(ahead(), 3.f) << "the gas pedal drives it forward";
    EXPECT_GT(right() * c.expectedSide, 1.5f) << "it turns to the expected side, went " << right();
  }
}

TEST_F(SandboxDrivingTest, TheGameControllerAloneDrives) {
  selectAndSettle(ControlScheme::Wheel);
  PlayerInput::setSource(PlayerInput::kSourceGamepad, app::gamepadDrive(0.f, 1.f, 0.f));
  run(3.0);
  EXPECT_GT(ahead(), 5.f);
  PlayerInput::setSource(PlayerInput::kSourceGamepad, app::gamepadDrive(0.f, 0.f, 1.f));
  run(3.0);
  EXPECT_LT(car->transform().position().y, start.y + 1.f);
  EXPECT_LT(std::abs(car->CurrentSpeed), 0.5f) << "the left trigger brakes it to a stop";
  const float stoppedAt = ahead();
  PlayerInput::setSource(PlayerInput::kSourceGamepad, app::gamepadDrive(0.f, 1.f, 0.f, true));
  run(3.0);
  EXPECT_LT(ahead(), stoppedAt - 2.f) << "X held reverses it, whatever the right trigger says";
}

}  // namespace
