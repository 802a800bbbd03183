/*
 * Checks the physics world at its own interface: how bodies slow down, move, leave and rejoin,
 * collide, answer rays and are refused, and that equal input gives equal bits. A test typically
 * builds a small scene from body descriptions, steps it a fixed number of times and compares the
 * outcome with a value worked out by hand or, for determinism, with a second world. Bodies are
 * known by the ids createBody returns, and what touched comes from an EventLog filled while
 * stepping. Tests that provoke messages empty the stored log lines first, so that they read back
 * their own.
 */
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/physics/vehicle_body.h"
#include "platform/physics/world.h"
#include "platform/physics/physics_test_world.h"

namespace {

using namespace physics_test;

// Compares bytes, which is stricter than ==: 0.0 and -0.0 count as different. The two fields are
// compared apart so that padding between them has no say.
bool sameBits(const Pose& left, const Pose& right) {
  return std::memcmp(&left.position, &right.position, sizeof left.position) == 0 &&
         std::memcmp(&left.rotation, &right.rotation, sizeof left.rotation) == 0;
}

// ---- Drag --------------------------------------------------------------------------------

struct FreeDragCase {
  float drag;
};

class FreeDrag : public testing::TestWithParam<FreeDragCase> {};

TEST_P(FreeDrag, ScalesVelocityByOneOverOnePlusDragTimesStepEachStep) {
  PhysicsWorld world;
  BodyDesc desc = boxDesc(10.0f, glm::vec3(0.5f), {0.0f, 10.0f, 0.0f});
  desc.useGravity = false;
  desc.drag = GetParam().drag;
  const BodyId body = world.createBody(desc);
  world.setLinearVelocity(body, {0.0f, 0.0f, -20.0f});

  const int steps = 10;
  for (int i = 0; i < steps; ++i) world.step();

  // Each step divides the speed by 1 + drag * 0.02. Drag 1 leaves 20 / 1.02^10 = 16.4; drag 200
  // divides by 5 each time and leaves about 2e-6. Dividing cannot turn the velocity round, as
  // multiplying by 1 - 200 * 0.02 = -3 would.
  const float expected = 20.0f * std::pow(1.0f / (1.0f + GetParam().drag * kFixedStep), steps);
  // The fixed 1e-6 is for drag 200, where a tolerance in proportion to the result would be about
  // 2e-11.
  EXPECT_NEAR(world.speed(body), expected, expected * 1e-5f + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Drags, FreeDrag, testing::Values(FreeDragCase{0.0f}, FreeDragCase{1.0f}, FreeDragCase{200.0f}));

struct CarDragCase {
  float drag;
  float lowestSpeed;   // after 50 steps (1 s)
  float highestSpeed;
};

class CarDrag : public testing::TestWithParam<CarDragCase> {};

TEST_P(CarDrag, DecidesWhetherACarAtTwentyMetresPerSecondStopsWithinASecond) {
  PhysicsWorld world;
  addGround(world);
  VehicleBody car = createCar(world, defaultCarSetup(), {{0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  for (int i = 0; i < 50; ++i) world.step();  // settle on the springs
  world.setLinearVelocity(car.chassis(), {0.0f, 0.0f, -20.0f});
  world.setDrag(car.chassis(), GetParam().drag);

  for (int i = 0; i < 50; ++i) world.step();

  EXPECT_GE(world.speed(car.chassis()), GetParam().lowestSpeed);
  EXPECT_LE(world.speed(car.chassis()), GetParam().highestSpeed);
  EXPECT_GT(upOf(world.pose(car.chassis())).y, 0.99f);
}

// By the rule of the free body, drag 100 divides by 3 a step: 20, 6.7, 2.2, 0.7, so the car is
// below 1 m/s after three steps. Without drag a rolling car keeps its speed to within half a metre
// per second.
INSTANTIATE_TEST_SUITE_P(Drags, CarDrag,
                         testing::Values(CarDragCase{200.0f, 0.0f, 1.0f}, CarDragCase{100.0f, 0.0f, 1.0f},
                                         CarDragCase{0.0f, 19.5f, 20.5f}));

// ---- Kinematic bodies ----------------------------------------------------------------------

TEST(Kinematic, StaysExactlyWhereItIsSetAndPushesADynamicBody) {
  PhysicsWorld world;
  addGround(world);
  BodyDesc pusherDesc = boxDesc(50.0f, {0.5f, 0.5f, 0.5f}, {-3.0f, 0.5f, 0.0f});
  pusherDesc.kinematic = true;
  const BodyId pusher = world.createBody(pusherDesc);
  const BodyId crate = world.createBody(boxDesc(5.0f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.0f}));

  Pose target = world.pose(pusher);
  for (int i = 0; i < 150; ++i) {
    target.position.x += 0.04f;  // 2 m/s towards the crate
    // The target is given before the step, and the step takes the body there. The test counts it
    // up itself, so the equality below is checked exactly over 150 steps and 6 m, from x = -3 to
    // 3.
    world.moveKinematic(pusher, target);
    world.step();
    ASSERT_EQ(world.pose(pusher).position, target.position) << "step " << i;
  }

  // A kinematic body's velocity follows from its move: 0.04 m in 0.02 s is 2 m/s.
  EXPECT_NEAR(world.linearVelocity(pusher).x, 2.0f, 1e-3f);
  // Two half widths of 0.5 keep the centres 1 m apart; 0.9 allows the boxes to overlap a little.
  EXPECT_GT(world.pose(crate).position.x, target.position.x + 0.9f);  // in front of the pusher
  EXPECT_GT(world.pose(crate).position.x, 2.0f);
}

TEST(Kinematic, CanBeSwitchedOnAndOffAtRunTime) {
  PhysicsWorld world;
  const BodyId box = world.createBody(boxDesc(5.0f, glm::vec3(0.5f), {0.0f, 10.0f, 0.0f}));
  for (int i = 0; i < 10; ++i) world.step();
  const float fallen = world.pose(box).position.y;
  ASSERT_LT(fallen, 10.0f);

  world.setKinematic(box, true);
  for (int i = 0; i < 50; ++i) world.step();
  EXPECT_TRUE(world.isKinematic(box));
  EXPECT_EQ(world.pose(box).position.y, fallen);

  world.setKinematic(box, false);
  for (int i = 0; i < 10; ++i) world.step();
  // From rest, 0.2 s of falling makes about 0.2 m, so a drop of 0.1 shows that gravity acts again.
  EXPECT_LT(world.pose(box).position.y, fallen - 0.1f);
}

// ---- Leaving and rejoining the world -------------------------------------------------------

TEST(RemovedBody, ComesBackAtTheGivenPoseWithZeroVelocity) {
  PhysicsWorld world;
  addGround(world);
  const BodyId box = world.createBody(boxDesc(5.0f, glm::vec3(0.5f), {0.0f, 3.0f, 0.0f}));
  // The sideways speed is there to be lost: if it survived the removal, the x velocity after the
  // return would not be zero.
  world.setLinearVelocity(box, {8.0f, 0.0f, 0.0f});
  world.step();

  world.removeFromWorld(box);
  const Pose parked = world.pose(box);
  for (int i = 0; i < 20; ++i) world.step();
  EXPECT_FALSE(world.inWorld(box));
  EXPECT_TRUE(sameBits(world.pose(box), parked));
  // The ground lies under this ray, so there is a hit to dereference; it just must not be the box.
  EXPECT_NE(world.raycast({parked.position.x, 10.0f, 0.0f}, {parked.position.x, -1.0f, 0.0f})->body, box);

  const Pose comeback{{-5.0f, 2.0f, 1.0f}, glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f))};
  world.addToWorld(box, comeback);
  EXPECT_TRUE(world.inWorld(box));
  EXPECT_EQ(world.pose(box).position, comeback.position);
  EXPECT_EQ(world.linearVelocity(box), glm::vec3(0.0f));
  EXPECT_EQ(world.angularVelocity(box), glm::vec3(0.0f));

  world.step();  // from rest: only gravity acts
  EXPECT_NEAR(world.linearVelocity(box).x, 0.0f, 1e-6f);
  EXPECT_NEAR(world.linearVelocity(box).y, kGravity * kFixedStep, 1e-5f);
}

TEST(DisabledCollision, FallsThroughTheGroundUnseenAndComesBackSolid) {
  PhysicsWorld world;
  const BodyId ground = addGround(world);
  BodyDesc desc = boxDesc(5.0f, glm::vec3(0.5f), {0.0f, 2.0f, 0.0f});
  desc.collisionEnabled = false;
  const BodyId box = world.createBody(desc);
  EventLog log;

  stepAndLog(world, log, 60);

  EXPECT_LT(world.pose(box).position.y, -3.0f);
  EXPECT_EQ(log.countInvolving(box), 0);
  const auto hit = world.raycast({0.0f, 10.0f, 0.0f}, {0.0f, -20.0f, 0.0f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, ground);  // the box below the ground's top is not hit either

  // The box is still below the ground's surface and falling here. It is lifted and stopped before
  // the next step runs, so that step starts from a clear position.
  world.setCollisionEnabled(box, true);
  world.setPose(box, {{0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  world.setLinearVelocity(box, glm::vec3(0.0f));
  stepAndLog(world, log, 100);
  EXPECT_NEAR(world.pose(box).position.y, 0.5f, 0.02f);
  // The log covers both runs, and a box that rests for many steps still counts as one enter.
  EXPECT_EQ(log.count(ContactKind::CollisionEnter, box, ground), 1);
}

// ---- Forces ------------------------------------------------------------------------------

TEST(Forces, AreIntegratedOverOneStepThenCleared) {
  PhysicsWorld world;
  BodyDesc desc = boxDesc(4.0f, glm::vec3(0.5f), glm::vec3(0.0f));
  desc.useGravity = false;
  desc.angularDrag = 0.0f;
  const BodyId box = world.createBody(desc);

  world.addForce(box, {40.0f, 0.0f, 0.0f});
  world.step();
  // 40 N on 4 kg for one 0.02 s step gives 0.2 m/s. The second step must leave it at 0.2, which
  // shows that the force was used once and dropped; the push further down brings it to 0.4.
  EXPECT_NEAR(world.linearVelocity(box).x, 40.0f / 4.0f * kFixedStep, 1e-6f);
  world.step();
  EXPECT_NEAR(world.linearVelocity(box).x, 40.0f / 4.0f * kFixedStep, 1e-6f);

  // Pushing +x at a point above the centre tips the top towards +x: a turn about -z.
  world.addForceAtPosition(box, {40.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f});
  world.step();
  EXPECT_NEAR(world.linearVelocity(box).x, 2.0f * 40.0f / 4.0f * kFixedStep, 1e-5f);
  // An arm of 0.5 up crossed with a force of 40 along x is a torque of -20 about z, hence the
  // sign. The box has drifted a little along x by now, but an arm along the force adds no torque.
  EXPECT_LT(world.angularVelocity(box).z, -0.01f);
  EXPECT_NEAR(world.angularVelocity(box).x, 0.0f, 1e-6f);
}

// ---- Shapes ------------------------------------------------------------------------------

struct ShapeCase {
  const char* name;
  ShapeDesc shape;
  float top;  // height of the shape's top above its body origin
};

class ShapeTop : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTop, IsWhereTheDescriptionPutsIt) {
  PhysicsWorld world;
  BodyDesc desc;
  desc.shapes = {GetParam().shape};
  desc.pose.position = {2.0f, 1.0f, 3.0f};
  const BodyId body = world.createBody(desc);
  ASSERT_TRUE(body.valid());

  const auto hit = world.raycast({2.0f, 20.0f, 3.0f}, {2.0f, -20.0f, 3.0f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, body);
  EXPECT_NEAR(hit->point.y, 1.0f + GetParam().top, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
}

// A 10 m square at height 0.2 made of two triangles. Both run counter-clockwise seen from above,
// so their normals point up, as the test expects: for 0, 2, 1 the edges (10, 0, 10) and (10, 0, 0)
// have the cross product (0, 100, 0).
ShapeDesc floorMesh() {
  return ShapeDesc::mesh({{-5.0f, 0.2f, -5.0f}, {5.0f, 0.2f, -5.0f}, {5.0f, 0.2f, 5.0f}, {-5.0f, 0.2f, 5.0f}},
                         {0, 2, 1, 0, 3, 2});
}

// The capsule's 2.0 is its whole height with the caps, so its top is at 1.0; as the length between
// the caps it would give 1.3. The offset box adds its local 2.0 to the half height 0.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTop,
    testing::Values(ShapeCase{"box", ShapeDesc::box({1.0f, 0.25f, 1.0f}), 0.25f},
                    ShapeCase{"sphere", ShapeDesc::sphere(0.7f), 0.7f},
                    ShapeCase{"capsuleFullHeight", ShapeDesc::capsule(0.3f, 2.0f), 1.0f},
                    ShapeCase{"offsetBox", ShapeDesc::box(glm::vec3(0.5f), {{0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}), 2.5f},
                    ShapeCase{"mesh", floorMesh(), 0.2f}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(StaticScenery, ManyBoxesInOneBodyEachStopWhatFallsOnThem) {
  PhysicsWorld world;
  BodyDesc block;
  for (int i = 0; i < 200; ++i) {
    const float height = 0.5f + 0.1f * static_cast<float>(i % 7);
    // Twenty boxes to a row, 4 m apart. Centre height and half height are the same number, so each
    // box stands on y = 0 and has its top at twice that number.
    const Pose local{{static_cast<float>(i % 20) * 4.0f, height, static_cast<float>(i / 20) * 4.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    block.shapes.push_back(ShapeDesc::box({1.0f, height, 1.0f}, local));
  }
  const BodyId scenery = world.createBody(block);
  ASSERT_TRUE(scenery.valid());
  // Box 57 sits at (68, 0, 8) with a top at 2 * (0.5 + 0.1 * 1) = 1.2.
  const BodyId crate = world.createBody(boxDesc(2.0f, glm::vec3(0.25f), {68.0f, 3.0f, 8.0f}));

  EventLog log;
  stepAndLog(world, log, 100);

  EXPECT_NEAR(world.pose(crate).position.y, 1.2f + 0.25f, 0.02f);
  EXPECT_EQ(log.count(ContactKind::CollisionEnter, crate, scenery), 1);
}

// ---- Raycasts ----------------------------------------------------------------------------

TEST(Raycast, FindsTheNearestSolidBodyAndSkipsWhatItIsTold) {
  PhysicsWorld world;
  const BodyId ground = addGround(world);
  BodyDesc crateDesc = boxDesc(0.0f, glm::vec3(0.5f), {0.0f, 0.5f, 0.0f});
  crateDesc.userKey = 77;
  const BodyId crate = world.createBody(crateDesc);
  BodyDesc zoneDesc = boxDesc(0.0f, glm::vec3(1.0f), {0.0f, 3.0f, 0.0f});
  // The zone reaches from y = 2 to 4, above the crate, so the ray meets it first; a trigger is
  // passed over unless the last argument asks for it.
  zoneDesc.trigger = true;
  const BodyId zone = world.createBody(zoneDesc);
  const glm::vec3 from{0.0f, 10.0f, 0.0f};
  const glm::vec3 to{0.0f, -10.0f, 0.0f};

  const auto hit = world.raycast(from, to);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, crate);
  EXPECT_EQ(hit->userKey, 77u);
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
  EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);

  EXPECT_EQ(world.raycast(from, to, crate)->body, ground);
  EXPECT_EQ(world.raycast(from, to, {}, true)->body, zone);
  // This ray ends at y = 1, above the ground, and the next one has no length and so no direction;
  // both must give no hit.
  EXPECT_FALSE(world.raycast({50.0f, 10.0f, 0.0f}, {50.0f, 1.0f, 0.0f}).has_value());
  EXPECT_FALSE(world.raycast(from, from).has_value());
}

// ---- Determinism -------------------------------------------------------------------------

// A busy little scene: two cars steering and braking, cones, a kinematic gate, scenery.
struct Script {
  PhysicsWorld world;
  // The order matters to run(): 0 is the row of scenery, 1 to 6 the cones, 7 the gate, 8 and 9 the
  // two cars.
  std::vector<BodyId> bodies;
  VehicleBody first;
  VehicleBody second;

  Script() {
    addGround(world);
    BodyDesc block;
    for (int i = 0; i < 20; ++i) {
      block.shapes.push_back(ShapeDesc::box({1.0f, 1.0f, 1.0f}, {{static_cast<float>(i) * 3.0f - 30.0f, 1.0f, -40.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}));
    }
    bodies.push_back(world.createBody(block));
    for (int i = 0; i < 6; ++i) {
      bodies.push_back(world.createBody(boxDesc(4.0f, {0.2f, 0.35f, 0.2f}, {static_cast<float>(i) * 0.7f - 2.0f, 0.35f, -15.0f})));
    }
    BodyDesc gate = boxDesc(0.0f, {2.0f, 0.5f, 0.2f}, {6.0f, 0.5f, -10.0f});
    gate.kinematic = true;
    bodies.push_back(world.createBody(gate));
    first = createCar(world, defaultCarSetup(), {{0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    second = createCar(world, defaultCarSetup(), {{5.0f, 0.5f, 2.0f}, glm::angleAxis(0.2f, glm::vec3(0.0f, 1.0f, 0.0f))});
    bodies.push_back(first.chassis());
    bodies.push_back(second.chassis());
  }

  // The inputs depend on the step number, which starts at 0 on each call, so two shorter runs are
  // not the same as one long one.
  void run(int steps) {
    const CarSetup setup = defaultCarSetup();
    for (int i = 0; i < steps; ++i) {
      const float steer = std::sin(static_cast<float>(i) * 0.02f) * 0.4f;
      first.drive(i < 300 ? setup.maxEngineForce : 0.0f, i < 300 ? 0.0f : setup.maxBrakeForce, steer);
      second.drive(setup.maxEngineForce * 0.7f, 0.0f, -steer);
      world.moveKinematic(bodies[7], {{6.0f + std::sin(static_cast<float>(i) * 0.05f) * 3.0f, 0.5f, -10.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
      if (i == 200) world.setDrag(second.chassis(), 3.0f);
      // The point depends on where the cone is now, so an earlier difference between two worlds
      // feeds into the later steps and can grow.
      world.addForceAtPosition(bodies[1], {0.0f, 0.0f, 30.0f}, world.pose(bodies[1]).position + glm::vec3(0.0f, 0.3f, 0.0f));
      world.step();
    }
  }
};

TEST(Determinism, TwoWorldsWithTheSameScriptEndBitIdentical) {
  // Both worlds are alive at the same time, so a result that depended on shared state or on
  // addresses in memory could come out different.
  Script one;
  Script two;
  one.run(500);
  two.run(500);
  ASSERT_EQ(one.bodies.size(), two.bodies.size());
  for (std::size_t i = 0; i < one.bodies.size(); ++i) {
    EXPECT_TRUE(sameBits(one.world.pose(one.bodies[i]), two.world.pose(two.bodies[i]))) << "body " << i;
  }
  // Something happened: the first car went somewhere and stopped.
  EXPECT_GT(glm::length(one.world.pose(one.first.chassis()).position), 20.0f);
}

// ---- Bad input ---------------------------------------------------------------------------

struct BadBodyCase {
  const char* name;
  BodyDesc desc;
  const char* messagePart;
};

// The key 42 is what the test looks for in the message. Mass 0, the default, makes a static body.
BodyDesc withShapes(std::vector<ShapeDesc> shapes, float mass = 0.0f) {
  BodyDesc desc;
  desc.mass = mass;
  desc.shapes = std::move(shapes);
  desc.userKey = 42;
  return desc;
}

class BadBody : public testing::TestWithParam<BadBodyCase> {};

TEST_P(BadBody, IsRefusedWithAMessageNamingTheFault) {
  platform::setLogEcho(false);
  platform::takeLogLines();
  PhysicsWorld world;

  const BodyId body = world.createBody(GetParam().desc);

  EXPECT_FALSE(body.valid());
  const std::vector<std::string> lines = platform::takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("user key 42"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().messagePart), std::string::npos) << lines[0];
  platform::setLogEcho(true);
}

// The flat box comes after a good sphere, so the message has to count to shape 1. The mesh has
// vertices 0 to 2, and the bad value 3 stands at position 2 of the index list. In the dynamic case
// the triangle is sound; the mass of 5 is what gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, BadBody,
    testing::Values(BadBodyCase{"noShapes", withShapes({}), "has no shapes"},
                    BadBodyCase{"negativeMass", withShapes({ShapeDesc::box(glm::vec3(1.0f))}, -1.0f), "mass"},
                    BadBodyCase{"flatBox", withShapes({ShapeDesc::sphere(1.0f), ShapeDesc::box({1.0f, 0.0f, 1.0f})}),
                                "shape 1 (box) half-extents"},
                    BadBodyCase{"zeroSphere", withShapes({ShapeDesc::sphere(0.0f)}), "shape 0 (sphere) radius"},
                    BadBodyCase{"meshIndexOutOfRange",
                                withShapes({ShapeDesc::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3})}), "index 2 is 3"},
                    BadBodyCase{"meshOnDynamicBody",
                                withShapes({ShapeDesc::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2})}, 5.0f),
                                "only for static or kinematic"},
                    BadBodyCase{"zeroRotation", [] {
                                  BodyDesc desc = withShapes({ShapeDesc::box(glm::vec3(1.0f))});
                                  desc.pose.rotation = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
                                  return desc;
                                }(),
                                "rotation"}),
    [](const testing::TestParamInfo<BadBodyCase>& info) { return std::string(info.param.name); });

TEST(BadHandle, IsLoggedAndChangesNothing) {
  platform::setLogEcho(false);
  PhysicsWorld world;
  const BodyId box = world.createBody(boxDesc(1.0f, glm::vec3(0.5f), glm::vec3(0.0f)));
  world.destroyBody(box);
  // Emptied after the setup, so the first line read back comes from setPose on the destroyed box.
  platform::takeLogLines();

  // Two kinds of bad id: one whose body is gone and one that was made without a body.
  for (const BodyId id : {box, BodyId{}}) {
    world.setPose(id, {});
    world.addForce(id, {1.0f, 0.0f, 0.0f});
    world.setKinematic(id, true);
    world.addToWorld(id, {});
    EXPECT_EQ(world.pose(id).position, glm::vec3(0.0f));
    EXPECT_EQ(world.speed(id), 0.0f);
    EXPECT_FALSE(world.exists(id));
  }
  world.step();

  const std::vector<std::string> lines = platform::takeLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("setPose on body 0/1: no such body"), std::string::npos) << lines[0];
  platform::setLogEcho(true);
}

}  // namespace
