// Resting bodies sleep, and every event that can move one wakes it.
#include <cctype>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/physics/vehicle_body.h"
#include "platform/physics/world.h"
#include "platform/physics/physics_test_world.h"

namespace {

using namespace physics_test;

// The rotation stays at Pose's default.
Pose at(float x, float y, float z) {
  Pose pose;
  pose.position = {x, y, z};
  return pose;
}

constexpr int kStepsToSettle = 250;  // 5 s: landed, then Bullet's 2 s of rest

struct Yard {
  // Starts the cone with its base on the ground and steps until it should be asleep, so a test
  // begins with a resting body and the landing events are already past.
  Yard() {
    ground = addGround(world);
    cone = world.createBody(boxDesc(2.0f, {0.2f, 0.4f, 0.2f}, {0.0f, 0.4f, 0.0f}));
    for (int i = 0; i < kStepsToSettle; ++i) world.step();
  }
  PhysicsWorld world;
  BodyId ground;
  BodyId cone;
};

TEST(Sleep, ARestingBodyFallsAsleepAndStaysPut) {
  Yard yard;
  EXPECT_FALSE(yard.world.isAwake(yard.cone));
  const Pose before = yard.world.pose(yard.cone);
  for (int i = 0; i < 50; ++i) yard.world.step();
  // Exact equality is intended: a sleeping body is not moved at all, not even by solver jitter.
  EXPECT_EQ(yard.world.pose(yard.cone).position, before.position);
  // A static body counts as not awake.
  EXPECT_FALSE(yard.world.isAwake(yard.ground));
}

TEST(Sleep, AFallingOrSlidingBodyStaysAwake) {
  PhysicsWorld world;
  addGround(world);
  const BodyId box = world.createBody(boxDesc(1.0f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.0f}));
  world.setDrag(box, 0.0f);
  for (int i = 0; i < kStepsToSettle; ++i) {
    // A force acts for one step only, so it is added again before each one.
    world.addForce(box, {5.0f, 0.0f, 0.0f});  // a steady push: it keeps sliding
    world.step();
  }
  EXPECT_TRUE(world.isAwake(box));
}

struct WakeCase {
  // Free text for the reader; the name generator below turns it into a valid test name.
  std::string what;
  std::function<void(Yard&)> poke;
};

class WakesOn : public testing::TestWithParam<WakeCase> {};

// The check follows the poke without a step, so the call itself must wake the cone. That includes
// the ground cases, where the cone is only a neighbour of the body that was changed.
TEST_P(WakesOn, TheEventAndTheBodyMovesAgain) {
  Yard yard;
  // Without this, a cone that never fell asleep would pass every case.
  ASSERT_FALSE(yard.world.isAwake(yard.cone));
  GetParam().poke(yard);
  EXPECT_TRUE(yard.world.isAwake(yard.cone));
}

const BodyId& coneOf(Yard& yard) { return yard.cone; }

INSTANTIATE_TEST_SUITE_P(
    Sleep, WakesOn,
    testing::Values(
        WakeCase{"teleport", [](Yard& y) { y.world.setPose(coneOf(y), at(3.0f, 2.0f, 0.0f)); }},
        WakeCase{"velocity", [](Yard& y) { y.world.setLinearVelocity(coneOf(y), {1.0f, 0.0f, 0.0f}); }},
        WakeCase{"spin", [](Yard& y) { y.world.setAngularVelocity(coneOf(y), {0.0f, 2.0f, 0.0f}); }},
        WakeCase{"force", [](Yard& y) { y.world.addForce(coneOf(y), {50.0f, 0.0f, 0.0f}); }},
        WakeCase{"force at a point",
                 [](Yard& y) { y.world.addForceAtPosition(coneOf(y), {50.0f, 0.0f, 0.0f}, {0.0f, 0.7f, 0.0f}); }},
        WakeCase{"torque", [](Yard& y) { y.world.addTorque(coneOf(y), {0.0f, 30.0f, 0.0f}); }},
        WakeCase{"gravity off", [](Yard& y) { y.world.setUseGravity(coneOf(y), false); }},
        WakeCase{"mass", [](Yard& y) { y.world.setMass(coneOf(y), 4.0f); }},
        WakeCase{"kinematic and back",
                 [](Yard& y) {
                   y.world.setKinematic(coneOf(y), true);
                   // Ends as a dynamic body again, so its being awake is not just a kinematic
                   // body's usual state.
                   y.world.setKinematic(coneOf(y), false);
                 }},
        WakeCase{"back in the world",
                 [](Yard& y) {
                   y.world.removeFromWorld(coneOf(y));
                   // Put back exactly where it rested, so it is the return and not a new position
                   // that wakes it.
                   y.world.addToWorld(coneOf(y), at(0.0f, 0.4f, 0.0f));
                 }},
        WakeCase{"the ground under it moved", [](Yard& y) { y.world.setPose(y.ground, at(0.0f, -0.6f, 0.0f)); }},
        WakeCase{"the ground under it removed", [](Yard& y) { y.world.removeFromWorld(y.ground); }},
        WakeCase{"an awake body hitting it",
                 [](Yard& y) {
                   const BodyId ball = y.world.createBody(boxDesc(5.0f, {0.3f, 0.3f, 0.3f}, {-3.0f, 0.4f, 0.0f}));
                   y.world.setLinearVelocity(ball, {10.0f, 0.0f, 0.0f});
                   // The gap between the faces is 2.5 m, about 13 steps at 0.2 m each, so 30 steps
                   // leave room for the hit.
                   for (int i = 0; i < 30; ++i) y.world.step();
                 }},
        WakeCase{"a kinematic body pushing it",
                 [](Yard& y) {
                   BodyDesc paddle = boxDesc(1.0f, {0.3f, 0.5f, 1.0f}, {-2.0f, 0.5f, 0.0f});
                   paddle.kinematic = true;
                   const BodyId id = y.world.createBody(paddle);
                   // The paddle advances 0.1 m a step. Its front face starts at x = -1.7 and
                   // reaches the cone's side at -0.2 after about 15 steps, so the last few push.
                   for (int i = 1; i <= 20; ++i) {
                     y.world.moveKinematic(id, at(-2.0f + 0.1f * float(i), 0.5f, 0.0f));
                     y.world.step();
                   }
                 }}),
    [](const testing::TestParamInfo<WakeCase>& info) {
      std::string name;
      // gtest allows only letters, digits and underscores: "force at a point" becomes
      // force_at_a_point. The cast is needed because isalnum is undefined for negative char
      // values.
      for (char c : info.param.what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(Sleep, AWokenBodyFallsAndTouchesAgain) {
  Yard yard;
  yard.world.setPose(yard.cone, at(0.0f, 3.0f, 0.0f));
  EventLog log;
  stepAndLog(yard.world, log, 100);
  EXPECT_NEAR(yard.world.pose(yard.cone).position.y, 0.4f, 0.02f);
  EXPECT_EQ(log.count(ContactKind::CollisionExit, yard.cone, yard.ground), 1);
  EXPECT_EQ(log.count(ContactKind::CollisionEnter, yard.cone, yard.ground), 1);
}

// The cone is in the zone from the start and falls asleep there. The steps after that show that an
// overlap with a sleeping body is still held, neither dropped as an exit nor found anew as an
// enter.
TEST(Sleep, AnAsleepBodyInsideAStaticTriggerStaysInsideWithoutNewEvents) {
  PhysicsWorld world;
  addGround(world);
  BodyDesc zone = boxDesc(0.0f, {2.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 0.0f});
  zone.trigger = true;
  const BodyId trigger = world.createBody(zone);
  const BodyId cone = world.createBody(boxDesc(2.0f, {0.2f, 0.4f, 0.2f}, {0.0f, 0.4f, 0.0f}));
  EventLog log;
  stepAndLog(world, log, kStepsToSettle + 100);
  EXPECT_FALSE(world.isAwake(cone));
  EXPECT_EQ(log.count(ContactKind::TriggerEnter, cone, trigger), 1);
  EXPECT_EQ(log.count(ContactKind::TriggerExit, cone, trigger), 0);
}

// Neither body is driven or moved, and 10 s is twice the time that puts the cone to sleep, so
// standing still is not enough to make them sleep.
TEST(Sleep, ACarChassisAndKinematicBodiesNeverSleep) {
  PhysicsWorld world;
  addGround(world);
  const CarSetup setup = defaultCarSetup();
  VehicleBody car = createCar(world, setup, at(0.0f, 0.5f, 0.0f), 7);
  BodyDesc lift = boxDesc(1.0f, {1.0f, 0.1f, 1.0f}, {10.0f, 0.1f, 0.0f});
  lift.kinematic = true;
  const BodyId kinematic = world.createBody(lift);
  for (int i = 0; i < kStepsToSettle * 2; ++i) world.step();
  EXPECT_TRUE(world.isAwake(car.chassis()));
  EXPECT_TRUE(world.isAwake(kinematic));
}

}  // namespace
