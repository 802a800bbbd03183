// The car as a player feels it: it goes, stops, reverses, turns, rides a kerb, and drag
// stops it; the player's input reaches it through whichever source gives it.
#include <algorithm>

#include "platform/vehicle/vehicle_world.h"

namespace {

using namespace vehicle_test;

// One prefab car on the ground, with its controller and body at hand. Derived fixtures add
// obstacles through extraScenery and inherit the rest.
class Car : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    load(std::string(kGround) + R"(, { "name": "Car", "prefab": "car" })" + extraScenery());
    car = &component<CarController>("/Car");
    body = &component<RigidBody>("/Car");
    // Without this pause, a test would measure the car while it is still bouncing from being
    // placed.
    world.advance(0.5);  // settled on its springs
  }
  // The text is spliced straight after the car in the object list, so an override must begin with
  // a comma.
  virtual std::string extraScenery() const { return ""; }

  // Holds the input for `seconds`; returns the lowest the car's up axis got.
  float drive(const DriveInput& input, double seconds) {
    // The up axis's y is the cosine of the tilt: 1 is upright, 0.9 about 26 degrees and 0.8 about
    // 37. Keeping the minimum catches a lean the car has recovered from by the end.
    float lowestUp = 1.f;
    // Adding 0.5 before the cast rounds to the nearest frame, so a quotient of 179.99 runs 180
    // frames and not 179.
    const int frames = static_cast<int>(seconds / testing_support::kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      car->setInput(input);
      world.frames(1);
      lowestUp = std::min(lowestUp, car->transform().up().y);
    }
    return lowestUp;
  }
  // Replaces the whole velocity, so a test can start at speed without a run-up.
  void launch(float speed) { body->setVelocity(car->transform().forward() * speed); }
  Vec3 position() const { return car->transform().position(); }

  CarController* car = nullptr;
  RigidBody* body = nullptr;
};

TEST_F(Car, FullThrottleGetsGoingBriskly) {
  // The input's fields are throttle, steer and brake, in that order.
  drive({1.f, 0.f, 0.f}, 3.0);
  EXPECT_GT(car->forwardSpeed(), 8.f);
  EXPECT_LT(car->forwardSpeed(), 14.f);
  EXPECT_LT(position().z, -10.f) << "forward is -z";
  EXPECT_NEAR(position().x, 0.f, 0.2f) << "and straight";
  EXPECT_NEAR(car->CurrentSpeed, body->speed(), 0.3f);
}

TEST_F(Car, TheEngineGivesOutAtTheTopSpeed) {
  // Lowered so that twelve seconds are plenty to reach it. The upper bound below has no tolerance:
  // the engine may not push past the limit.
  car->topSpeed = 15.f;
  drive({1.f, 0.f, 0.f}, 12.0);
  EXPECT_GT(car->forwardSpeed(), 13.f);
  EXPECT_LE(car->forwardSpeed(), 15.f);
}

TEST_F(Car, FullBrakeStopsFromTwentyMetresPerSecondInAboutThirtyMetres) {
  launch(20.f);
  const float startZ = position().z;
  drive({0.f, 0.f, 1.f}, 4.0);
  EXPECT_LT(body->speed(), 0.1f);
  const float travelled = startZ - position().z;
  // Stopping from 20 m/s within 20 to 36 m means an average deceleration of about 10 down to 5.6
  // m/s², from v² / 2d.
  EXPECT_GT(travelled, 20.f);
  EXPECT_LT(travelled, 36.f);
}

TEST_F(Car, NegativeThrottleBrakesFirstThenReverses) {
  launch(10.f);
  drive({-1.f, 0.f, 0.f}, 0.5);
  EXPECT_GT(car->forwardSpeed(), 3.f) << "still rolling forward, braking";
  EXPECT_LT(car->forwardSpeed(), 8.f);
  drive({-1.f, 0.f, 0.f}, 4.0);
  EXPECT_LT(car->forwardSpeed(), -5.f) << "then backing";
  EXPECT_GE(car->forwardSpeed(), -car->reverseTopSpeed - 0.2f);
}

TEST_F(Car, ThrottleWhileRollingBackBrakes) {
  drive({-1.f, 0.f, 0.f}, 3.0);
  // Makes sure the car really is rolling back; otherwise the braking check below would prove
  // nothing.
  ASSERT_LT(car->forwardSpeed(), -4.f);
  drive({1.f, 0.f, 0.f}, 0.3);
  EXPECT_LT(car->forwardSpeed(), -1.f) << "not yet through zero";
  drive({1.f, 0.f, 0.f}, 3.0);
  EXPECT_GT(car->forwardSpeed(), 2.f);
}

TEST_F(Car, SteeringRightTurnsRightAndTheLockNarrowsWithSpeed) {
  EXPECT_FLOAT_EQ(car->steerLimitAt(0.f), car->maxSteerAngle);
  EXPECT_FLOAT_EQ(car->steerLimitAt(car->steerFadeSpeed), car->maxSteerAngle / 2.f);
  launch(8.f);
  const float lowestUp = drive({0.3f, 1.f, 0.f}, 1.5);
  const Vec3 heading = car->transform().forward();
  EXPECT_GT(lowestUp, 0.9f);
  EXPECT_GT(position().x, 3.f) << "to the right of where it started";
  // The car starts facing -z, where heading.x is 0. A right turn of 90 degrees makes it 1, and
  // above 0.9 allows roughly 64 to 116 degrees.
  EXPECT_GT(heading.x, 0.9f) << "turned through a right angle in a circle of a few metres";
}

TEST_F(Car, FullLockAtSpeedSkidsButStaysOnItsWheels) {
  launch(28.f);
  const float lowestUp = drive({1.f, 1.f, 0.f}, 3.0);
  EXPECT_GT(lowestUp, 0.8f);
  // Opposite lock straight out of the skid, off the throttle, is the harder test of balance. Only
  // the final attitude is checked here.
  drive({0.f, -1.f, 0.f}, 2.0);
  EXPECT_GT(car->transform().up().y, 0.95f);
}

struct DragCase {
  float drag;
};

class DragStopsTheCar : public Car, public testing::WithParamInterface<DragCase> {};

TEST_P(DragStopsTheCar, WithinASecondEvenOnFullThrottle) {
  launch(20.f);
  // The engine pushes for the whole second, so the drag has to outweigh full throttle as well as
  // stop the car.
  body->setDrag(GetParam().drag);
  drive({1.f, 0.f, 0.f}, 1.0);
  EXPECT_LT(body->speed(), 1.f);
  EXPECT_GT(car->transform().up().y, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Drag, DragStopsTheCar, testing::Values(DragCase{100.f}, DragCase{200.f}),
                         [](const testing::TestParamInfo<DragCase>& info) {
                           // Test names must be unique and free of punctuation, hence the cast:
                           // 100.f becomes Drag100. Two drags with the same whole part would
                           // clash.
                           return "Drag" + std::to_string(static_cast<int>(info.param.drag));
                         });

class CarOverAKerb : public Car {
 protected:
  std::string extraScenery() const override {
    // The box is 0.15 high and centred at 0.075, so it spans heights 0 to 0.15. Its 25-degree turn
    // makes the wheels meet it one after another.
    return R"(, { "name": "Kerb", "position": [0, 0.075, -30], "rotation": [0, 25, 0],
                 "components": [ { "type": "BoxCollider", "size": [20, 0.15, 0.6] } ] })";
  }
};

TEST_F(CarOverAKerb, RidesOverAFifteenCentimetreKerbAtSpeedWithoutTipping) {
  launch(15.f);
  const float lowestUp = drive({0.5f, 0.f, 0.f}, 3.0);
  EXPECT_LT(position().z, -40.f) << "went over it";
  EXPECT_GT(lowestUp, 0.9f);
  EXPECT_GT(car->transform().up().y, 0.99f);
}

TEST_F(Car, ThePlayersCarDrivesOnWhicheverSourceGivesInput) {
  car->playerControlled = true;
  car->setInput({-1.f, 0.f, 0.f});  // ignored: the player drives
  PlayerInput::setSource(PlayerInput::kSourceKeyboard, {1.f, 0.f, 0.f});
  world.advance(2.0);
  EXPECT_GT(car->forwardSpeed(), 4.f);
  // The keyboard lets go first, so the stop can be put down to the touch brake alone.
  PlayerInput::setSource(PlayerInput::kSourceKeyboard, {});
  PlayerInput::setSource(PlayerInput::kSourceTouch, {0.f, 0.f, 1.f});
  world.advance(2.0);
  EXPECT_LT(body->speed(), 0.1f);
}

TEST_F(Car, CurrentSpeedIsRecomputedEveryStep) {
  // Writing the field must not move the car: it stands still, so the next step puts the reading
  // back near zero.
  car->CurrentSpeed = 20.f;  // as the gameplay scene sets it
  world.frames(2);
  EXPECT_NEAR(car->CurrentSpeed, 0.f, 0.05f);
}

}  // namespace
