/*
 * Checks which contact events a physics step reports, for trigger zones and for solid collisions.
 * The tests build a small world, step it, and copy each step's events into an EventLog, because
 * world.events() is read after every step. They then count enters and exits per pair of bodies:
 * one enter when contact starts, one exit when it ends, nothing in between. Creation order
 * matters, since the body with the lower index is reported as a, and its key as keyA.
 */
#include <cmath>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/physics/vehicle_body.h"
#include "platform/physics/world.h"
#include "platform/physics/physics_test_world.h"

namespace {

using namespace physics_test;

bool isExit(ContactKind kind) { return kind == ContactKind::TriggerExit || kind == ContactKind::CollisionExit; }

// Exits first, then enters; each in (a, b) order, a below b.
void expectOrdered(const std::vector<ContactEvent>& events) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    // The lower index comes first, so a pair has one form whichever body moved into the other.
    EXPECT_LT(events[i].a.index, events[i].b.index);
    if (i == 0) continue;
    const ContactEvent& before = events[i - 1];
    const ContactEvent& event = events[i];
    // false sorts before true, so !isExit puts exits first: an exit of (4, 7) becomes (0, 4, 7)
    // and precedes an enter of (1, 2), which is (1, 1, 2). The strict comparison also rejects the
    // same pair twice within a group.
    const auto key = [](const ContactEvent& e) { return std::make_tuple(!isExit(e.kind), e.a.index, e.b.index); };
    EXPECT_LT(key(before), key(event));
  }
}

// A 2 m cube that reports overlaps but does not block. Mass 0 keeps it fixed in place unless it is
// made kinematic.
BodyId addTriggerBox(PhysicsWorld& world, const glm::vec3& position, bool kinematic = false) {
  BodyDesc zone = boxDesc(0.0f, {1.0f, 1.0f, 1.0f}, position);
  zone.trigger = true;
  zone.kinematic = kinematic;
  zone.userKey = 500;
  return world.createBody(zone);
}

// ---- Triggers ----------------------------------------------------------------------------

struct PassCase {
  // Becomes part of the gtest name, so it must be unique in its suite and hold only letters,
  // digits and underscores.
  const char* name;
  ShapeDesc shape;
  bool moverKinematic;
  bool triggerKinematic;
};

class TriggerPass : public testing::TestWithParam<PassCase> {};

// The mover crosses the zone completely: 100 steps of 0.02 s at 5 m/s take it from x = -4 to x =
// 6, while the zone spans -1 to 1. Gravity is off so that it keeps its height.
TEST_P(TriggerPass, ReportsEnterOnceAndExitOnce) {
  PhysicsWorld world;
  const BodyId zone = addTriggerBox(world, {0.0f, 1.0f, 0.0f}, GetParam().triggerKinematic);
  BodyDesc moverDesc;
  moverDesc.mass = 3.0f;
  moverDesc.kinematic = GetParam().moverKinematic;
  moverDesc.useGravity = false;
  moverDesc.shapes = {GetParam().shape};
  moverDesc.pose.position = {-4.0f, 1.0f, 0.0f};
  moverDesc.userKey = 9;
  const BodyId mover = world.createBody(moverDesc);
  world.setLinearVelocity(mover, {5.0f, 0.0f, 0.0f});

  EventLog log;
  Pose pose = world.pose(mover);
  for (int i = 0; i < 100; ++i) {
    // A kinematic body goes where it is told, so its target moves on 0.1 m a step to match the 5
    // m/s of the dynamic movers.
    if (GetParam().moverKinematic) {
      pose.position.x += 5.0f * kFixedStep;
      world.moveKinematic(mover, pose);
    }
    world.step();
    // Order is checked step by step, because it holds only within one step; in the whole log an
    // enter precedes its exit.
    expectOrdered(world.events());
    log.take(world);
  }

  EXPECT_EQ(log.count(ContactKind::TriggerEnter, zone, mover), 1);
  EXPECT_EQ(log.count(ContactKind::TriggerExit, zone, mover), 1);
  // Together with the two counts above, this rules out events of any other kind, such as a
  // collision with the zone.
  EXPECT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events.front().kind, ContactKind::TriggerEnter);
  // The zone was created first and has the lower index, so its key is keyA.
  EXPECT_EQ(log.events.front().keyA, 500u);
  EXPECT_EQ(log.events.front().keyB, 9u);
  EXPECT_NEAR(world.pose(mover).position.x, 6.0f, 0.01f);  // a trigger does not push back
}

INSTANTIATE_TEST_SUITE_P(
    Movers, TriggerPass,
    testing::Values(PassCase{"dynamicSphere", ShapeDesc::sphere(0.4f), false, false},
                    PassCase{"dynamicBox", ShapeDesc::box(glm::vec3(0.3f)), false, false},
                    PassCase{"kinematicBox", ShapeDesc::box(glm::vec3(0.3f)), true, false},
                    PassCase{"dynamicBoxThroughKinematicTrigger", ShapeDesc::box(glm::vec3(0.3f)), false, true}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

enum class Leave { Remove, DisableCollision, Destroy };

struct LeaveCase {
  const char* name;
  Leave how;
};

class LeavingInsideTrigger : public testing::TestWithParam<LeaveCase> {};

// The body rests at the zone's centre and leaves without moving, so the exit has to come from the
// change of state and not from a lost overlap in motion. It is due in the very next step.
TEST_P(LeavingInsideTrigger, ReportsExitOnce) {
  PhysicsWorld world;
  const BodyId zone = addTriggerBox(world, {0.0f, 1.0f, 0.0f});
  BodyDesc inside = boxDesc(2.0f, glm::vec3(0.3f), {0.0f, 1.0f, 0.0f});
  inside.useGravity = false;
  inside.userKey = 33;
  const BodyId body = world.createBody(inside);
  EventLog log;
  stepAndLog(world, log, 5);
  ASSERT_EQ(log.count(ContactKind::TriggerEnter, zone, body), 1);

  switch (GetParam().how) {
    case Leave::Remove: world.removeFromWorld(body); break;
    case Leave::DisableCollision: world.setCollisionEnabled(body, false); break;
    case Leave::Destroy: world.destroyBody(body); break;
  }
  world.step();
  // Fatal on a mismatch, because front() on an empty list is undefined.
  ASSERT_EQ(world.events().size(), 1u);
  const ContactEvent exit = world.events().front();
  EXPECT_EQ(exit.kind, ContactKind::TriggerExit);
  EXPECT_TRUE(involves(exit, zone, body));
  EXPECT_EQ(exit.keyB, 33u);  // known even when the body is gone
  log.take(world);
  stepAndLog(world, log, 20);
  // One enter and one exit: the 20 further steps add nothing.
  EXPECT_EQ(log.events.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingInsideTrigger,
                         testing::Values(LeaveCase{"removed", Leave::Remove},
                                         LeaveCase{"collisionDisabled", Leave::DisableCollision},
                                         LeaveCase{"destroyed", Leave::Destroy}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST(Trigger, ReportsAgainWhenARemovedBodyComesBackInside) {
  PhysicsWorld world;
  const BodyId zone = addTriggerBox(world, {0.0f, 1.0f, 0.0f});
  BodyDesc inside = boxDesc(2.0f, glm::vec3(0.3f), {0.0f, 1.0f, 0.0f});
  inside.useGravity = false;
  const BodyId body = world.createBody(inside);
  EventLog log;
  stepAndLog(world, log, 3);
  world.removeFromWorld(body);
  stepAndLog(world, log, 3);
  // Still inside the zone, at x = 0.2. The quaternion is written w first, so 1, 0, 0, 0 is no
  // rotation.
  world.addToWorld(body, {{0.2f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  stepAndLog(world, log, 3);

  EXPECT_EQ(log.count(ContactKind::TriggerEnter, zone, body), 2);
  EXPECT_EQ(log.count(ContactKind::TriggerExit, zone, body), 1);
}

// 80 steps at 0.1 m carry the ghost 8 m, from x = -3 to x = 5. A wall that blocked it would stop
// it near x = 2.5, where its front face meets the wall's at 2.8.
TEST(DisabledCollision, PassesThroughTriggersAndWallsWithoutEvents) {
  PhysicsWorld world;
  addTriggerBox(world, {0.0f, 1.0f, 0.0f});
  world.createBody(boxDesc(0.0f, {0.2f, 3.0f, 3.0f}, {3.0f, 1.0f, 0.0f}));  // a wall
  BodyDesc ghost = boxDesc(2.0f, glm::vec3(0.3f), {-3.0f, 1.0f, 0.0f});
  ghost.useGravity = false;
  ghost.collisionEnabled = false;
  const BodyId body = world.createBody(ghost);
  world.setLinearVelocity(body, {5.0f, 0.0f, 0.0f});

  EventLog log;
  stepAndLog(world, log, 80);

  EXPECT_TRUE(log.events.empty());
  EXPECT_NEAR(world.pose(body).position.x, 5.0f, 0.01f);
}

// ---- Collisions --------------------------------------------------------------------------

TEST(Collision, ReportsWhereAndHowHardABodyLandsAndNoMoreWhileItRests) {
  PhysicsWorld world;
  // Created before the ground, so the box is a in the event, and the normal points from b towards
  // a.
  const BodyId box = world.createBody(boxDesc(2.0f, glm::vec3(0.5f), {0.0f, 1.5f, 0.0f}));  // 1 m drop
  const BodyId ground = addGround(world);
  EventLog log;
  // 6 s is long enough for the box to land, settle and fall asleep, none of which may add an
  // event.
  stepAndLog(world, log, 300);

  ASSERT_EQ(log.events.size(), 1u);
  const ContactEvent& landing = log.events.front();
  EXPECT_EQ(landing.kind, ContactKind::CollisionEnter);
  EXPECT_EQ(landing.a, box);
  EXPECT_EQ(landing.b, ground);
  EXPECT_NEAR(landing.point.y, 0.0f, 0.05f);
  EXPECT_NEAR(landing.normal.y, 1.0f, 1e-3f);  // on the ground, pointing towards the box
  // A 1 m fall ends at about 4.43 m/s. One step of gravity changes the speed by about 0.2 m/s, so
  // the tolerance has to cover the step in which the contact is found.
  EXPECT_NEAR(landing.relativeSpeed, std::sqrt(2.0f * 9.81f * 1.0f), 0.35f);

  world.setPose(box, {{0.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  world.step();
  ASSERT_EQ(world.events().size(), 1u);
  EXPECT_EQ(world.events().front().kind, ContactKind::CollisionExit);
}

// The box starts with its underside exactly on the ground, so contact begins in the first step,
// which is left out of the log. Contact points change while it slides, but the pair must not be
// reported as parting and meeting again.
TEST(Collision, SlidingToAStopIsOneContact) {
  PhysicsWorld world;
  const BodyId ground = addGround(world);
  const BodyId box = world.createBody(boxDesc(2.0f, {0.5f, 0.25f, 0.5f}, {0.0f, 0.25f, 0.0f}));
  world.step();
  world.setLinearVelocity(box, {6.0f, 0.0f, 0.0f});
  EventLog log;
  stepAndLog(world, log, 200);

  EXPECT_GT(world.pose(box).position.x, 2.0f);
  EXPECT_EQ(log.count(ContactKind::CollisionExit, box, ground), 0);
  EXPECT_EQ(log.count(ContactKind::CollisionEnter, box, ground), 0);  // began in the first step
}

// A car drives into a cone, brakes, and is put back to hit it again.
class CarAndCone : public testing::Test {
 protected:
  // The cone stands 8 m ahead of the car, which drives towards -z.
  void SetUp() override {
    addGround(world);
    BodyDesc coneDesc = boxDesc(5.0f, {0.2f, 0.35f, 0.2f}, {0.0f, 0.35f, -8.0f});
    coneDesc.userKey = 2;
    cone = world.createBody(coneDesc);
    car = createCar(world, setup, carStart, 3);
  }

  // Drive at the cone until contact, then brake; stepping stops after `steps` in all.
  void runIntoCone(int steps) {
    // Starts false on each call, but is then set from the whole log. An old hit left in the log
    // would make the car brake after its first step.
    bool hit = false;
    for (int i = 0; i < steps; ++i) {
      // Contact is known only after a step, so the brakes come on in the step after the hit.
      car.drive(hit ? 0.0f : setup.maxEngineForce, hit ? setup.maxBrakeForce : 0.0f, 0.0f);
      world.step();
      log.take(world);
      hit = hit || log.count(ContactKind::CollisionEnter, car.chassis(), cone) > 0;
    }
  }

  // Declared before the car, so it is destroyed after it.
  PhysicsWorld world;
  CarSetup setup = defaultCarSetup();
  Pose carStart{{0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
  BodyId cone;
  VehicleBody car;
  EventLog log;
};

TEST_F(CarAndCone, CollisionEnterOncePerContactStart) {
  runIntoCone(250);
  EXPECT_EQ(log.count(ContactKind::CollisionEnter, car.chassis(), cone), 1);
  EXPECT_EQ(log.count(ContactKind::CollisionExit, car.chassis(), cone), 1);  // the cone was knocked away
  EXPECT_LT(world.pose(cone).position.z, -9.0f);

  // Put both back apart; hitting it again is a new contact.
  world.setPose(car.chassis(), carStart);
  // Speeds are cleared as well, so that the second run starts from rest like the first.
  world.setLinearVelocity(car.chassis(), glm::vec3(0.0f));
  world.setAngularVelocity(car.chassis(), glm::vec3(0.0f));
  world.setPose(cone, {{0.0f, 0.35f, -8.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  world.setLinearVelocity(cone, glm::vec3(0.0f));
  world.setAngularVelocity(cone, glm::vec3(0.0f));
  // Needed before the second run: runIntoCone would otherwise find the first hit, and the count
  // below would include it.
  log.events.clear();
  runIntoCone(250);
  EXPECT_EQ(log.count(ContactKind::CollisionEnter, car.chassis(), cone), 1);
}

}  // namespace
