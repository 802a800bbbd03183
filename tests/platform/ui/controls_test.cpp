// The on-screen driving controls write the player's touch input: the wheel by its angle,
// hold buttons while held, tilt by the lean past its dead zone; scheme groups show only the
// scheme in effect.
#include <cmath>

#include "ui_scene.h"

namespace ui_testing {
namespace {

using platform::DriveInput;
using platform::PlayerInput;

// Returned by value, so a result taken while a control is held keeps its numbers after the
// release.
DriveInput touchInput() { return PlayerInput::source(PlayerInput::kSourceTouch); }

// Tests put fingers down, move or lift them, then call drive() to get the summed input. Each call
// writes the controls' state anew before reading it, so a change shows only in a result taken
// after it.
class ControlsTest : public UiSceneTest {
 protected:
  // Adds up the shown controls, as the window does every frame.
  DriveInput drive() {
    build();
    platform::ui::writeTouchDriving(layout);
    return touchInput();
  }
};

// ---- Steering wheel ----

class SteeringWheelTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    GameObject& object = widget("Wheel", {0, 0, 0}, {200, 200, 0}, {300, 300, 0});  // centre at (300, 300)
    image = &object.addComponent<platform::Image>();
    image->sprite.name = "wheel";
    wheel = &object.addComponent<platform::SteeringWheel>();
    // Full lock at 180 degrees makes the expected steer the angle divided by 180, limited to the
    // range -1 to 1.
    wheel->maxAngle = 180.f;
  }
  // A point on a circle of radius 80 about the wheel's centre, `degrees` clockwise from the
  // right (reference y runs up, so clockwise is downwards).
  glm::vec2 onRim(float degrees) {
    // For example, 90 degrees gives (300, 220), straight below the centre.
    const float radians = degrees * 3.14159265f / 180.f;
    return {300.f + 80.f * std::cos(radians), 300.f - 80.f * std::sin(radians)};
  }
  // Drags from `from` to `to` degrees in steps, as a finger goes round.
  void turn(float from, float to, int finger = 0) {
    // The steps must stay well under half a turn, because a direction alone does not tell which
    // way round the finger went: 300 degrees in one jump looks the same as -60. Twelve steps make
    // that 25 degrees each.
    const int steps = 12;
    // Starts at 1 because the finger is expected to be down at `from` already.
    for (int i = 1; i <= steps; ++i) move(onRim(from + (to - from) * float(i) / steps), finger);
  }
  platform::Image* image = nullptr;
  platform::SteeringWheel* wheel = nullptr;
};

TEST_F(SteeringWheelTest, TheWheelTurnsWithTheFingerAndSteersByItsAngle) {
  struct Case {
    float turnDegrees;  // clockwise
    float steer;
  };
  // 90 / 180 is 0.5 and -45 / 180 is -0.25. Turns of 300 and -270 go past full lock and are held
  // at 1 and -1.
  const Case cases[] = {{90.f, 0.5f}, {-45.f, -0.25f}, {180.f, 1.f}, {300.f, 1.f}, {-270.f, -1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turnDegrees);
    // The cases share one wheel, so the angle left by the last one must not add to this one.
    wheel->setAngle(0.f);
    down(onRim(0.f));
    turn(0.f, c.turnDegrees);
    EXPECT_NEAR(drive().steer, c.steer, 0.01f);
    EXPECT_NEAR(image->rotation, -wheel->angle(), 1e-4f) << "the image turns with it, counter-clockwise negative";
    up(onRim(c.turnDegrees));
  }
}

TEST_F(SteeringWheelTest, LetGoItSpringsBackToTheMiddle) {
  wheel->returnSpeed = 540.f;
  down(onRim(0.f));
  turn(0.f, 90.f);
  // Half a second at 540 degrees a second would cover the 90 degrees three times over, so an
  // unchanged angle shows that the spring waits for the release.
  world.frames(30);  // held: it stays
  EXPECT_NEAR(wheel->angle(), 90.f, 0.01f);
  up(onRim(90.f));
  world.frames(5);  // 1/12 s at 540 degrees a second: 45 degrees back
  EXPECT_NEAR(wheel->angle(), 45.f, 0.5f);
  // Ten more frames allow 90 degrees of return with only about 45 left, so the wheel has to stop
  // exactly at the middle and not swing past it.
  world.frames(10);
  EXPECT_FLOAT_EQ(wheel->angle(), 0.f);
  EXPECT_FLOAT_EQ(drive().steer, 0.f);
}

TEST_F(SteeringWheelTest, ASecondFingerDoesNotSteerAndTheCentreSaysNoDirection) {
  down(onRim(0.f), 1);
  // Finger 1 already has the wheel, so this finger's quarter turn from 90 to 180 must leave the
  // angle at 0.
  down(onRim(90.f), 2);
  turn(90.f, 180.f, 2);
  EXPECT_FLOAT_EQ(wheel->angle(), 0.f);
  move({300.f, 300.f}, 1);  // through the centre: no turn is read there
  // Coming out of the centre, the finger's direction is only a new starting point. Measured
  // against its old direction at 0 degrees, this would count as half a turn.
  move(onRim(180.f), 1);
  EXPECT_FLOAT_EQ(wheel->angle(), 0.f);
}

TEST_F(SteeringWheelTest, HidingTheWheelLetsGoAndCentresIt) {
  down(onRim(0.f));
  turn(0.f, 90.f);
  // The finger is still down and no frame runs before the check, so the centring must come from
  // the hiding itself, not from a release or the spring.
  wheel->gameObject().setActive(false);
  EXPECT_FLOAT_EQ(wheel->angle(), 0.f);
  EXPECT_FLOAT_EQ(drive().steer, 0.f) << "a hidden control adds nothing";
}

// ---- Hold buttons ----

TEST_F(ControlsTest, HoldButtonsDriveWhileHeld) {
  struct Case {
    const char* action;
    DriveInput expected;
  };
  // Values are throttle, steer, brake. Reverse is negative throttle, separate from the brake, and
  // an action the controls do not know, such as "nitro", adds nothing.
  const Case cases[] = {
      {"left", {0.f, -1.f, 0.f}}, {"right", {0.f, 1.f, 0.f}},   {"gas", {1.f, 0.f, 0.f}},
      {"brake", {0.f, 0.f, 1.f}}, {"reverse", {-1.f, 0.f, 0.f}}, {"nitro", {0.f, 0.f, 0.f}},
  };
  float x = 100.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    GameObject& object = widget(c.action, {0, 0, 0}, {100, 100, 0}, {x, 100, 0});
    object.addComponent<platform::Image>();
    auto& hold = object.addComponent<platform::HoldButton>();
    hold.action = c.action;
    down({x, 100});
    const DriveInput held = drive();
    EXPECT_FLOAT_EQ(held.throttle, c.expected.throttle);
    EXPECT_FLOAT_EQ(held.steer, c.expected.steer);
    EXPECT_FLOAT_EQ(held.brake, c.expected.brake);
    up({x, 100});
    const DriveInput released = drive();
    EXPECT_FLOAT_EQ(released.throttle + released.steer + released.brake, 0.f);
    // Buttons from earlier cases stay in the scene. They are 100 wide and 120 apart, so each press
    // lands on one button only.
    x += 120.f;
  }
}

TEST_F(ControlsTest, PedalsAndSteeringButtonsHeldTogetherAddUp) {
  // Hands back the component so that a test can ask held() of one button, apart from the summed
  // input.
  const auto pedal = [&](const char* action, float x) -> platform::HoldButton& {
    GameObject& object = widget(action, {0, 0, 0}, {100, 100, 0}, {x, 100, 0});
    object.addComponent<platform::Image>();
    auto& hold = object.addComponent<platform::HoldButton>();
    hold.action = action;
    return hold;
  };
  pedal("left", 100.f);
  pedal("gas", 1100.f);
  platform::HoldButton& brake = pedal("brake", 980.f);
  down({100, 100}, 1);
  down({1100, 100}, 2);
  DriveInput both = drive();
  EXPECT_FLOAT_EQ(both.steer, -1.f);
  EXPECT_FLOAT_EQ(both.throttle, 1.f);
  // Two fingers on the brake: it stays down until both lift.
  down({980, 100}, 3);
  // Ten units off the centre in both directions, still well inside the same 100-unit button.
  down({990, 110}, 4);
  up({980, 100}, 3);
  EXPECT_TRUE(brake.held());
  up({990, 110}, 4);
  EXPECT_FALSE(brake.held());
  up({100, 100}, 1);
  // Finger 2 has not left the gas, so lifting the others must end the steering and leave the
  // throttle at 1.
  both = drive();
  EXPECT_FLOAT_EQ(both.steer, 0.f);
  EXPECT_FLOAT_EQ(both.throttle, 1.f);
}

// ---- Tilt ----

TEST(TiltSteeringTest, TheLeanSteersPastItsDeadZone) {
  platform::TiltSteering tilt;
  tilt.fullLean = 30.f;
  tilt.deadZone = 4.f;
  struct Case {
    float lean, steer;
  };
  // Steering starts from zero at the edge of the dead zone: 17 degrees gives (17 - 4) / (30 - 4) =
  // 0.5. A lean of exactly 4 still gives nothing, and anything beyond 30 stays at full lock.
  const Case cases[] = {{0.f, 0.f},  {3.f, 0.f},  {-4.f, 0.f},  {17.f, 0.5f},
                        {-17.f, -0.5f}, {30.f, 1.f}, {75.f, 1.f}, {-90.f, -1.f}};
  for (const Case& c : cases) EXPECT_NEAR(tilt.steerFor(c.lean), c.steer, 1e-5f) << c.lean;
}

TEST(TiltSteeringTest, TheMouseStandsInForTheLeanOnADesktop) {
  struct Case {
    float x, lean;
  };
  // The lean grows with the distance from the middle of a 1280-wide window: 320 is half way to the
  // left edge, so -20 of 40 degrees. A position beyond the edge, such as 5000, is held at 40.
  const Case cases[] = {{640.f, 0.f}, {1280.f, 40.f}, {0.f, -40.f}, {320.f, -20.f}, {5000.f, 40.f}};
  for (const Case& c : cases) EXPECT_NEAR(platform::emulatedLeanDegrees(c.x, 1280.f, 40.f), c.lean, 1e-4f) << c.x;
  // A window of zero width must give no lean, not a division by zero.
  EXPECT_FLOAT_EQ(platform::emulatedLeanDegrees(100.f, 0.f, 40.f), 0.f);
}

TEST_F(ControlsTest, ATiltSchemeSteersByTheDevicesLean) {
  GameObject& group = stretched("Tilt");
  auto& tilt = group.addComponent<platform::TiltSteering>();
  tilt.fullLean = 30.f;
  tilt.deadZone = 4.f;
  // The mouse a quarter of the way right of the centre leans the emulated device 10 degrees:
  // (10 - 4) / 26 of full lock.
  platform::DeviceTilt::setLeanDegrees(platform::emulatedLeanDegrees(800.f, 1280.f, 40.f));
  EXPECT_NEAR(drive().steer, 6.f / 26.f, 1e-5f);
  // 20 of 640 units right of the centre is 1.25 degrees, under the dead zone of 4.
  platform::DeviceTilt::setLeanDegrees(platform::emulatedLeanDegrees(660.f, 1280.f, 40.f));
  EXPECT_FLOAT_EQ(drive().steer, 0.f) << "inside the dead zone";
  platform::DeviceTilt::setLeanDegrees(-35.f);
  EXPECT_FLOAT_EQ(drive().steer, -1.f);
  // The lean is still -35, so the zero that follows can come only from hiding the group.
  group.setActive(false);
  EXPECT_FLOAT_EQ(drive().steer, 0.f);
}

// ---- Scheme groups ----

TEST_F(ControlsTest, OnlyTheGroupOfTheSchemeInEffectIsShown) {
  GameObject& wheel = stretched("WheelScheme");
  wheel.addComponent<platform::ControlSchemeGroup>().scheme = "wheel";
  GameObject& buttons = stretched("ButtonsScheme");
  buttons.addComponent<platform::ControlSchemeGroup>().scheme = "buttons";
  GameObject& tilt = stretched("TiltScheme");
  tilt.addComponent<platform::ControlSchemeGroup>().scheme = "tilt";
  GameObject& typo = stretched("TypoScheme");
  // No scheme has this name, so the group is expected to stay hidden in every case below.
  typo.addComponent<platform::ControlSchemeGroup>().scheme = "joystick";

  struct Case {
    platform::ControlScheme scheme;
    GameObject* shown;
  };
  // Wheel comes round again at the end to show that a group hidden by an earlier choice can come
  // back.
  const Case cases[] = {{platform::ControlScheme::Wheel, &wheel},
                        {platform::ControlScheme::Tilt, &tilt},
                        {platform::ControlScheme::Buttons, &buttons},
                        {platform::ControlScheme::Wheel, &wheel}};
  for (const Case& c : cases) {
    platform::ControlSchemes::select(c.scheme);
    // The groups are checked only after a frame has run with the new choice.
    world.frames(1);
    for (GameObject* group : {&wheel, &buttons, &tilt, &typo}) {
      EXPECT_EQ(group->activeSelf(), group == c.shown)
          << group->name() << " with scheme " << platform::ControlSchemes::name(c.scheme);
    }
  }
}

}  // namespace
}  // namespace ui_testing
