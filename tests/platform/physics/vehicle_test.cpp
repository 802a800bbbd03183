/*
 * Drives a four-wheeled car through whole physics steps and checks what its chassis and wheels
 * report. The Car fixture lets a car settle before each of its tests; run() then holds the
 * controls while time passes, and launch() gives the car a starting speed. Tests that need other
 * ground, or a world that ends before the car, build their own world instead. Ahead is -z, right
 * is +x and a step lasts 0.02 s, so 50 steps make one second.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/physics/vehicle_body.h"
#include "platform/physics/world.h"
#include "platform/physics/physics_test_world.h"

namespace {

using namespace physics_test;

// The default car on a flat ground, settled on its springs, facing -z.
class Car : public testing::Test {
 protected:
  // The chassis starts at 0.55, 5 cm above the height it rests at, and drops onto its springs; the
  // 50 idle steps let that motion die out before a test measures anything. A failed ASSERT here
  // makes gtest skip the test body, so no test drives an invalid car.
  void SetUp() override {
    ground = addGround(world, 400.0f);
    car = createCar(world, setup, {{0.0f, 0.55f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(car.valid());
    run(50, 0.0f, 0.0f, 0.0f);
  }

  // Steps with the controls held; returns the lowest the chassis' up axis got.
  float run(int steps, float engine, float brake, float steering) {
    float lowestUp = 1.0f;
    for (int i = 0; i < steps; ++i) {
      car.drive(engine, brake, steering);
      world.step();
      lowestUp = std::min(lowestUp, upOf(chassisPose()).y);
    }
    return lowestUp;
  }

  void launch(float speed) {
    world.setLinearVelocity(car.chassis(), forwardOf(chassisPose()) * speed);
  }

  Pose chassisPose() const { return world.pose(car.chassis()); }

  // Members are destroyed in reverse order, so the car goes before the world it is built in.
  PhysicsWorld world;
  CarSetup setup = defaultCarSetup();
  BodyId ground;
  VehicleBody car;
};

TEST_F(Car, ParkedStandsOnAllFourWheelsAndReadsTheirContacts) {
  EXPECT_NEAR(world.speed(car.chassis()), 0.0f, 0.01f);
  EXPECT_NEAR(chassisPose().position.y, 0.5f, 0.02f);  // the centre of mass height
  ASSERT_EQ(car.wheelCount(), 4);
  for (int i = 0; i < car.wheelCount(); ++i) {
    const WheelState& wheel = car.wheelState(i);
    const WheelDesc& desc = car.wheelDesc(i);
    EXPECT_TRUE(wheel.inContact) << i;
    EXPECT_EQ(wheel.ground, ground);
    EXPECT_NEAR(wheel.contactPoint.y, 0.0f, 1e-4f);
    EXPECT_NEAR(wheel.contactNormal.y, 1.0f, 1e-4f);
    EXPECT_GT(wheel.suspensionLength, desc.suspensionRestLength - desc.maxSuspensionTravel);
    EXPECT_LT(wheel.suspensionLength, desc.suspensionRestLength);
    // The travel is a fraction of the rest length here, not a distance: 1 would be a wheel hanging
    // at full length.
    EXPECT_NEAR(wheel.suspensionTravel, wheel.suspensionLength / desc.suspensionRestLength, 1e-6f);
    EXPECT_NEAR(wheel.pose.position.y, desc.radius, 0.01f);  // the wheel centre, one radius up
    EXPECT_NEAR(wheel.suspensionForce, setup.chassis.mass * 9.81f / 4.0f, 150.0f);  // a quarter of the weight
    // What an anti-roll bar reads: the contact point in the mount's frame.
    const glm::vec3 local = glm::inverse(wheel.mountPose.rotation) * (wheel.contactPoint - wheel.mountPose.position);
    // -local.y is how far the road lies below the mount; less one wheel radius, that leaves the
    // spring's own length.
    EXPECT_NEAR(-local.y - desc.radius, wheel.suspensionLength, 1e-3f);
  }
}

TEST_F(Car, AcceleratesStraightToTwentyFiveMetresPerSecondInUnderSevenSeconds) {
  int steps = 0;
  // The cap of 500 steps ends the loop for a car that never gets there. The bounds below are 7 s
  // and 3 s, a mean acceleration between about 3.6 and 8.3 metres per second squared.
  while (car.forwardSpeed() < 25.0f && steps < 500) {
    run(1, setup.maxEngineForce, 0.0f, 0.0f);
    ++steps;
  }
  EXPECT_LT(steps, 350);
  EXPECT_GT(steps, 150);  // a car, not a rocket
  EXPECT_NEAR(chassisPose().position.x, 0.0f, 0.1f);
  EXPECT_GT(upOf(chassisPose()).y, 0.99f);
  // The wheels roll forward: the top of a wheel moves towards -z, so its spin grows.
  EXPECT_NE(car.wheelState(0).spin, 0.0f);
}

struct TurnCase {
  const char* name;
  float steering;
  float side;  // +1: ends up to the right (+x)
};

class CarTurn : public Car, public testing::WithParamInterface<TurnCase> {};

TEST_P(CarTurn, SteersTowardsTheSideItIsTurned) {
  launch(12.0f);
  const float lowestUp = run(50, setup.maxEngineForce * 0.3f, 0.0f, GetParam().steering);
  const Pose pose = chassisPose();
  // Multiplying by the side lets one check serve both ways: a left turn ending at x = -5 gives -5
  // * -1 = 5, above the 3 asked for.
  EXPECT_GT(pose.position.x * GetParam().side, 3.0f);
  // The heading's x is the sine of the angle turned from -z, so 0.5 means at least 30 degrees.
  EXPECT_GT(forwardOf(pose).x * GetParam().side, 0.5f);  // heading has swung round
  EXPECT_GT(lowestUp, 0.97f);
  // The steered wheels point into the turn: their axles turn with the steering, not the spin.
  const glm::vec3 bodyRight = pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 frontRight = car.wheelState(0).pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 rearRight = car.wheelState(2).pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  // For level unit axes the y of the cross product is the sine of the angle between them. Steered
  // 0.4 to the right, the front axle is (cos 0.4, 0, sin 0.4) in the body's frame; crossed with
  // (1, 0, 0) that gives 0.389, and asin brings back 0.4 with its sign.
  EXPECT_NEAR(std::asin(glm::cross(frontRight, bodyRight).y), GetParam().steering, 1e-3f);
  EXPECT_NEAR(glm::cross(rearRight, bodyRight).y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Sides, CarTurn,
                         testing::Values(TurnCase{"right", 0.4f, 1.0f}, TurnCase{"left", -0.4f, -1.0f}),
                         [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST_F(Car, BrakesFromTwentyMetresPerSecondWithinThreeSeconds) {
  launch(20.0f);
  const float startZ = chassisPose().position.z;
  int steps = 0;
  while (car.forwardSpeed() > 0.1f && steps < 500) {
    run(1, 0.0f, setup.maxBrakeForce, 0.0f);
    ++steps;
  }
  EXPECT_LT(steps, 150);
  // The car moves towards -z, so this difference is the distance covered. 30 m is what an even
  // slowdown from 20 m/s in 3 s takes: 10 m/s on average for 3 s.
  EXPECT_LT(startZ - chassisPose().position.z, 30.0f);
  EXPECT_GT(upOf(chassisPose()).y, 0.99f);
}

TEST_F(Car, ReversesUnderNegativeEngineForce) {
  run(150, -setup.maxEngineForce, 0.0f, 0.0f);
  EXPECT_LT(car.forwardSpeed(), -5.0f);
  EXPECT_GT(chassisPose().position.z, 5.0f);
}

struct KerbCase {
  const char* name;
  float yawDegrees;  // the kerb's edge turned from square across the road
};

class CarOverKerb : public Car, public testing::WithParamInterface<KerbCase> {};

TEST_P(CarOverKerb, RidesUpAFifteenCentimetreKerbAtFifteenMetresPerSecondUpright) {
  // A raised pavement 15 cm high whose near edge is 25 m ahead.
  const glm::quat yaw = glm::angleAxis(glm::radians(GetParam().yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
  // The box is 30 m deep, so its centre goes 15 m beyond the edge along the turned axis; the edge
  // then passes through x = 0, z = -25 at any angle. Square on, the centre is at z = -40; at 30
  // degrees it is at x = -7.5, z = -38. A half height of 0.075 at the same centre height puts the
  // top at 0.15.
  BodyDesc pavement = boxDesc(0.0f, {40.0f, 0.075f, 15.0f}, glm::vec3(0.0f, 0.075f, -25.0f) + yaw * glm::vec3(0.0f, 0.0f, -15.0f));
  pavement.pose.rotation = yaw;
  const BodyId kerb = world.createBody(pavement);
  launch(15.0f);
  EventLog log;

  float lowestUp = 1.0f;
  for (int i = 0; i < 150; ++i) {
    // The engine only makes up lost speed. run() does not fit here, since the throttle depends on
    // the speed and the events are collected after each step.
    car.drive(car.forwardSpeed() < 15.0f ? setup.maxEngineForce : 0.0f, 0.0f, 0.0f);
    world.step();
    log.take(world);
    lowestUp = std::min(lowestUp, upOf(chassisPose()).y);
  }

  EXPECT_GT(lowestUp, 0.97f);
  EXPECT_EQ(log.count(ContactKind::CollisionEnter, car.chassis(), kerb), 0);  // only the wheels touched it
  EXPECT_GT(car.forwardSpeed(), 13.0f);
  for (int i = 0; i < car.wheelCount(); ++i) {
    EXPECT_EQ(car.wheelState(i).ground, kerb) << "wheel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, CarOverKerb,
                         testing::Values(KerbCase{"square", 0.0f}, KerbCase{"slanted30", 30.0f},
                                         KerbCase{"slanted60", 60.0f}),
                         [](const testing::TestParamInfo<KerbCase>& info) { return std::string(info.param.name); });

TEST_F(Car, PausesWhileItsChassisIsOutOfTheWorld) {
  launch(10.0f);
  world.removeFromWorld(car.chassis());
  const Pose parked = chassisPose();
  run(20, setup.maxEngineForce, 0.0f, 0.3f);
  // Compared exactly: neither the engine nor gravity may move a chassis that is out of the world.
  EXPECT_EQ(chassisPose().position, parked.position);

  world.addToWorld(car.chassis(), parked);
  run(20, setup.maxEngineForce, 0.0f, 0.0f);
  // A body rejoins at rest, so this speed comes from 0.4 s of engine and not from the launch.
  EXPECT_GT(car.forwardSpeed(), 0.5f);
}

TEST_F(Car, OnAKinematicChassisFollowsItsPosesAndStillReadsTheRoad) {
  world.setKinematic(car.chassis(), true);
  Pose pose = chassisPose();
  for (int i = 0; i < 50; ++i) {
    pose.position.z -= 0.2f;  // 10 m/s
    world.moveKinematic(car.chassis(), pose);
    car.drive(setup.maxEngineForce, 0.0f, 0.3f);  // no effect without mass
    world.step();
    ASSERT_EQ(chassisPose().position, pose.position);
  }
  for (int i = 0; i < car.wheelCount(); ++i) {
    const WheelState& wheel = car.wheelState(i);
    EXPECT_TRUE(wheel.inContact) << i;
    EXPECT_NEAR(wheel.contactPoint.y, 0.0f, 1e-4f);
    // A kinematic chassis has no finite mass to work with; a division gone wrong would show up
    // here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(wheel.spin));
    EXPECT_NEAR(wheel.pose.position.z, pose.position.z + car.wheelDesc(i).connectionPoint.z, 1e-3f);
  }

  world.setKinematic(car.chassis(), false);
  run(50, setup.maxEngineForce, 0.0f, 0.0f);
  EXPECT_GT(car.forwardSpeed(), 3.0f);
  EXPECT_GT(upOf(chassisPose()).y, 0.99f);
}

// Scenery is merged into compounds, and a car keeps what its wheel rays found in them, and
// in the broadphase, from step to step: the wheels must still read the road the step after
// it moves, is rebuilt, has a slab put on it or stops colliding.
enum class Change { Moved, Rebuilt, SlabAdded, CollisionOff };
struct SceneryChange {
  const char* name;
  glm::vec3 roadAt;  // the compound's pose, a frame at the origin or not
  Change how;
};

class CarOnMergedRoad : public testing::TestWithParam<SceneryChange> {};

TEST_P(CarOnMergedRoad, WheelsReadTheRoadTheStepAfterItChanges) {
  const SceneryChange& change = GetParam();
  PhysicsWorld world;
  BodyDesc road;  // a slab with its top at y = 0 and a kerb far off, in one body
  const glm::quat level(1.0f, 0.0f, 0.0f, 0.0f);
  // The shapes are shifted back by the body's own position, so the road lies in the same place
  // whatever the frame. With roadAt (3, -2, 1) the slab's local centre is (-3, 1.5, -1), which the
  // body's pose brings to (0, -0.5, 0), with its top at 0.
  road.shapes = {ShapeDesc::box({50.0f, 0.5f, 50.0f}, {glm::vec3(0.0f, -0.5f, 0.0f) - change.roadAt, level}),
                 ShapeDesc::box({1.0f, 0.1f, 1.0f}, {glm::vec3(30.0f, 0.1f, 0.0f) - change.roadAt, level})};
  road.pose.position = change.roadAt;
  BodyId ground = world.createBody(road);
  VehicleBody car = createCar(world, defaultCarSetup(), {{0.0f, 0.55f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  for (int i = 0; i < 50; ++i) world.step();
  ASSERT_NEAR(car.wheelState(0).contactPoint.y, 0.0f, 1e-4f);

  // 4 cm is small enough for the springs to take up, yet 400 times the tolerance of the contact
  // check, so a height kept from the step before would be noticed.
  const glm::vec3 raised = change.roadAt + glm::vec3(0.0f, 0.04f, 0.0f);
  switch (change.how) {
    case Change::Moved: world.setPose(ground, {raised, level}); break;
    case Change::Rebuilt:
      world.destroyBody(ground);
      road.pose.position = raised;
      ground = world.createBody(road);
      break;
    case Change::SlabAdded: {
      BodyDesc slab;  // 4 cm thick, on the road under the whole car
      slab.shapes = {ShapeDesc::box({5.0f, 0.02f, 5.0f}, {glm::vec3(0.0f), level})};
      slab.pose.position = {0.0f, 0.02f, 0.0f};
      // From here on ground means the slab, now the nearest thing under the wheels; centre 0.02
      // plus half height 0.02 puts its top at 0.04, like the raised road.
      ground = world.createBody(slab);
      break;
    }
    case Change::CollisionOff: world.setCollisionEnabled(ground, false); break;
  }
  world.step();
  if (change.how == Change::CollisionOff) {
    for (int i = 0; i < car.wheelCount(); ++i) EXPECT_FALSE(car.wheelState(i).inContact) << i;
    return;
  }
  for (int i = 0; i < car.wheelCount(); ++i) {
    EXPECT_TRUE(car.wheelState(i).inContact) << i;
    EXPECT_EQ(car.wheelState(i).ground, ground) << i;
    EXPECT_NEAR(car.wheelState(i).contactPoint.y, 0.04f, 1e-4f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, CarOnMergedRoad,
                         testing::Values(SceneryChange{"MovedAtOrigin", {0.0f, 0.0f, 0.0f}, Change::Moved},
                                         SceneryChange{"MovedOffOrigin", {3.0f, -2.0f, 1.0f}, Change::Moved},
                                         SceneryChange{"RebuiltAtOrigin", {0.0f, 0.0f, 0.0f}, Change::Rebuilt},
                                         SceneryChange{"SlabAddedAtOrigin", {0.0f, 0.0f, 0.0f}, Change::SlabAdded},
                                         SceneryChange{"CollisionOffAtOrigin", {0.0f, 0.0f, 0.0f},
                                                       Change::CollisionOff}),
                         [](const testing::TestParamInfo<SceneryChange>& info) { return std::string(info.param.name); });

TEST(Vehicle, OutlivingItsWorldIsHarmless) {
  VehicleBody car;
  {
    PhysicsWorld world;
    addGround(world);
    car = createCar(world, defaultCarSetup(), {{0.0f, 0.6f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    world.step();
    EXPECT_TRUE(car.valid());
  }
  // The world ended with the inner block while the car lives on; the car has to notice this and
  // answer with zero rather than read bodies that are gone.
  EXPECT_FALSE(car.valid());
  EXPECT_EQ(car.forwardSpeed(), 0.0f);
}

TEST(Vehicle, RefusesABadChassisOrWheelWithAMessage) {
  platform::setLogEcho(false);
  platform::takeLogLines();
  PhysicsWorld world;
  const BodyId ground = addGround(world);

  const VehicleBody onStatic(world, ground);
  EXPECT_FALSE(onStatic.valid());

  VehicleBody car = createCar(world, defaultCarSetup(), {{0.0f, 0.6f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  WheelDesc flat;
  flat.radius = 0.0f;
  // Wheels 0 to 3 exist, so the refused one would have been wheel 4, the number in the message;
  // the count must not move.
  EXPECT_EQ(car.addWheel(flat), -1);
  EXPECT_EQ(car.wheelCount(), 4);

  const std::vector<std::string> lines = platform::takeLogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("must be a dynamic body"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("wheel 4: radius must be positive"), std::string::npos) << lines[1];
  platform::setLogEcho(true);
}

}  // namespace
