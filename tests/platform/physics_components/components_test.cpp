// RigidBody through the components: drag as the game uses it, kinematic bodies that follow
// tweens, hidden objects that leave the world, scenery merged into compounds.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/motion/motion.h"
#include "platform/physics/physics_system.h"
#include "platform/physics_components/scene_builders.h"
#include "support/world.h"

namespace {

using namespace physics_components_test;
using testing_support::World;

class PhysicsComponents : public testing::Test {
 protected:
  void SetUp() override {
    setLogEcho(false);
    // The registry is filled before the scene is made; one test also looks its types and fields up
    // in it by name.
    registerTypes();
    registerMotionTypes(Registry::instance());
    scene = &world.emptyScene();
    addGround(*scene);
  }

  World world;
  Scene* scene = nullptr;
};

struct DragCase {
  float drag;
  // The upper bound comes first, so {0, 20.5, 19} reads as between 19 and 20.5 m/s.
  float speedAfterOneSecondAtMost;
  float speedAfterOneSecondAtLeast;
};

class DragOnACar : public PhysicsComponents, public testing::WithParamInterface<DragCase> {};

TEST_P(DragOnACar, SlowsACarFromTwentyMetresPerSecond) {
  CarParts car = addCar(*scene, "Car", {0.f, 0.f, 0.f});
  world.advance(0.5);  // settled on its springs
  // Speed and drag are both set after the car has settled, so the second that follows measures the
  // slowing down and not the drop onto the springs.
  car.body->setVelocity(car.root->transform().forward() * 20.f);
  car.body->setDrag(GetParam().drag);
  world.advance(1.0);
  EXPECT_LE(car.body->speed(), GetParam().speedAfterOneSecondAtMost);
  EXPECT_GE(car.body->speed(), GetParam().speedAfterOneSecondAtLeast);
  EXPECT_NEAR(car.root->transform().position().y, 0.f, 0.05f) << "still on its wheels, not on its belly";
}

INSTANTIATE_TEST_SUITE_P(Drag, DragOnACar,
                         testing::Values(DragCase{200.f, 1.f, 0.f}, DragCase{100.f, 1.f, 0.f},
                                         DragCase{0.f, 20.5f, 19.f}),
                         [](const testing::TestParamInfo<DragCase>& info) {
                           // A decimal point is not allowed in a test name, hence the whole
                           // number: Drag200.
                           return "Drag" + std::to_string(static_cast<int>(info.param.drag));
                         });

TEST_F(PhysicsComponents, AKinematicBodyMovedByATweenEndsExactlyOnItsTargetAndPushesWhatIsInTheWay) {
  GameObject& pusher = addBox(*scene, "Pusher", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f});
  RigidBody& body = pusher.addComponent<RigidBody>();
  body.kinematic = true;
  GameObject& crate = addBox(*scene, "Crate", {4.f, 0.5f, 0.f}, {1.f, 1.f, 1.f}, 20.f);
  world.frames(2);

  const Vec3 target{7.3f, 1.f, 0.1f};
  tween::moveTo(pusher.transform(), target, 1.f);
  // The tween ends after 1 s; the other 0.2 s let the physics steps catch up with the last pose,
  // which must then be met exactly and not nearly.
  world.advance(1.2);
  EXPECT_EQ(body.position(), target);
  EXPECT_EQ(pusher.transform().position(), target);
  // Half of the pusher, 1, and half of the crate, 0.5, keep the centres 1.5 apart; 1.4 allows a
  // slight overlap.
  EXPECT_GT(crate.transform().position().x, target.x + 1.4f) << "the crate was pushed ahead of it";
}

TEST_F(PhysicsComponents, AHiddenObjectLeavesTheWorldAndComesBackAtRestWhereItsTransformIs) {
  GameObject& crate = addBox(*scene, "Crate", {0.f, 5.f, 0.f}, {1.f, 1.f, 1.f}, 10.f);
  RigidBody& body = *crate.getComponent<RigidBody>();
  world.advance(0.5);  // falling
  ASSERT_GT(body.speed(), 3.f);
  auto before = raycast(*scene, {0.f, 8.f, 0.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(before);
  EXPECT_EQ(before->object, &crate);

  crate.setActive(false);
  // Checked with no frame in between: hiding takes the body out at once.
  EXPECT_FALSE(body.inWorld());
  world.advance(0.5);
  auto hit = raycast(*scene, {0.f, 8.f, 0.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Ground") << "the ray passes where the hidden crate was";

  // Moved while it is out of the world, so the body has to take up this pose on its return rather
  // than the one it left with.
  crate.transform().setPosition({10.f, 3.f, 0.f});
  crate.setActive(true);
  world.frames(1);
  EXPECT_TRUE(body.inWorld());
  EXPECT_NEAR(body.position().x, 10.f, 1e-4f);
  EXPECT_NEAR(body.position().y, 3.f, 0.01f);
  // One step of gravity adds about 0.2 m/s, which fits under 0.25; the nearly 5 m/s it fell with
  // before it was hidden would not.
  EXPECT_LT(body.speed(), 0.25f) << "it starts again from rest";
}

// A sliding sled with a mast on a child object: switching the mast's collider off and on
// rebuilds the body each time, and the sled slides on at the same speed.
TEST_F(PhysicsComponents, SwitchingAChildColliderRebuildsTheBodyWithoutLosingItsMotion) {
  GameObject& sled = addBox(*scene, "Sled", {0.f, 0.5f, 0.f}, {2.f, 1.f, 2.f}, 50.f);
  RigidBody& body = *sled.getComponent<RigidBody>();
  // Without its weight the sled is not pressed onto the ground, so friction does not eat the speed
  // the test compares.
  body.useGravity = false;
  GameObject& mast = scene->createObject("Mast", &sled.transform());
  mast.transform().setLocalPosition({0.f, 3.f, 0.f});
  BoxCollider& mastCollider = mast.addComponent<BoxCollider>();
  // The mast's centre is at y = 3.5 and it is 4 high, so it spans 1.5 to 5.5 and clears the sled's
  // top at 1.0. A ray through its centre therefore meets the mast and not the sled.
  mastCollider.size = {0.5f, 4.f, 0.5f};
  world.frames(2);
  body.setVelocity({3.f, 0.f, 0.f});
  world.frames(3);
  // Reads the mast's position at each call, as the sled has slid on since the last one.
  auto rayAtMast = [&] {
    const Vec3 at = mast.transform().position();
    return raycast(*scene, at + Vec3(0.f, 0.f, 5.f), at - Vec3(0.f, 0.f, 5.f));
  };
  ASSERT_TRUE(rayAtMast());
  EXPECT_EQ(rayAtMast()->object, &mast);

  mastCollider.setEnabled(false);
  world.frames(3);
  EXPECT_FALSE(rayAtMast());
  // A rebuilt body that started from rest would show 0 here.
  EXPECT_NEAR(body.velocity().x, 3.f, 0.05f);
  mastCollider.setEnabled(true);
  world.frames(3);
  ASSERT_TRUE(rayAtMast());
  EXPECT_EQ(rayAtMast()->object, &mast);
  EXPECT_NEAR(body.velocity().x, 3.f, 0.05f);
}

TEST_F(PhysicsComponents, SceneryBoxesShareACompoundYetRaysAndContactsNameTheBoxTheyMeet) {
  GameObject& left = addBox(*scene, "WallLeft", {5.f, 1.f, -10.f}, {4.f, 2.f, 1.f});
  GameObject& right = addBox(*scene, "WallRight", {11.f, 1.f, -10.f}, {4.f, 2.f, 1.f});
  world.frames(1);
  PhysicsSystem& physics = scene->system<PhysicsSystem>();
  auto leftHit = raycast(*scene, {5.f, 1.f, 0.f}, {5.f, 1.f, -20.f});
  auto rightHit = raycast(*scene, {11.f, 1.f, 0.f}, {11.f, 1.f, -20.f});
  ASSERT_TRUE(leftHit && rightHit);
  EXPECT_EQ(leftHit->object, &left);
  EXPECT_EQ(rightHit->object, &right);
  EXPECT_NEAR(leftHit->point.z, -9.5f, 1e-4f);
  // Both walls stand in one block of the map: one world body.
  auto probe = physics.world().raycast({5.f, 1.f, 0.f}, {5.f, 1.f, -20.f});
  // The world's own raycast tells bodies apart, not objects, so it shows what the scene's raycast
  // hides: two walls, one body id.
  auto probe2 = physics.world().raycast({11.f, 1.f, 0.f}, {11.f, 1.f, -20.f});
  ASSERT_TRUE(probe && probe2);
  EXPECT_EQ(probe->body, probe2->body);
}

TEST_F(PhysicsComponents, SceneryThatMovesIsFollowed) {
  GameObject& wall = addBox(*scene, "Wall", {0.f, 1.f, -10.f}, {4.f, 2.f, 1.f});
  world.frames(1);
  wall.transform().setPosition({0.f, 1.f, -5.f});
  world.frames(2);
  auto hit = raycast(*scene, {0.f, 1.f, 0.f}, {0.f, 1.f, -20.f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wall);
  // The wall is 1 deep, so its near face is half a metre in front of the new centre at -5.
  EXPECT_NEAR(hit->point.z, -4.5f, 1e-4f);
}

// Scenery under a root that stood still for a while is passed over step after step: a move
// of that root, or of another root the scenery was put under since, must still reach it.
TEST_F(PhysicsComponents, SceneryFollowsTheRootItHangsUnderAfterStandingStill) {
  GameObject& trackA = scene->createObject("TrackA");
  GameObject& trackB = scene->createObject("TrackB");
  trackB.transform().setLocalPosition({20.f, 0.f, 0.f});
  GameObject& wall = addBox(*scene, "Wall", {0.f, 1.f, -10.f}, {4.f, 2.f, 1.f});
  wall.transform().setParent(&trackA.transform());
  // Waits three frames before it looks, which also gives the scenery time to stand still between
  // moves. A failed ASSERT in here leaves only the lambda, and the test goes on with the next
  // position.
  const auto expectWallAt = [&](float x, float z, const char* what) {
    world.frames(3);
    auto hit = raycast(*scene, {x, 1.f, 0.f}, {x, 1.f, -20.f});
    ASSERT_TRUE(hit) << what;
    EXPECT_EQ(hit->object, &wall) << what;
    EXPECT_NEAR(hit->point.z, z + 0.5f, 1e-4f) << what;
  };
  expectWallAt(0.f, -10.f, "built where it stands");
  trackA.transform().setLocalPosition({0.f, 0.f, 5.f});
  expectWallAt(0.f, -5.f, "its root moved");
  wall.transform().setParent(&trackB.transform());  // keeps its local pose
  // Local (0, 1, -10) under TrackB at x = 20 gives (20, 1, -10); the 5 m that TrackA had moved it
  // are left behind.
  expectWallAt(20.f, -10.f, "put under another root");
  trackB.transform().setLocalPosition({20.f, 0.f, 3.f});
  expectWallAt(20.f, -7.f, "the new root moved");
}

TEST_F(PhysicsComponents, ConsoleNamesReachTheBody) {
  GameObject& crate = addBox(*scene, "Crate", {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f}, 10.f);
  RigidBody& body = *crate.getComponent<RigidBody>();
  world.frames(1);
  const TypeInfo& type = *Registry::instance().find("RigidBody");
  // No frame runs between setting a field and asking the world, so a change by name has to reach
  // the built body straight away.
  type.field("drag")->set(&body, Value(7.5));
  type.field("kinematic")->set(&body, Value(true));
  EXPECT_FLOAT_EQ(body.drag, 7.5f);
  EXPECT_TRUE(body.kinematic);
  PhysicsSystem& physics = scene->system<PhysicsSystem>();
  EXPECT_FLOAT_EQ(physics.world().drag(physics.built(body)->body), 7.5f);
  EXPECT_TRUE(physics.world().isKinematic(physics.built(body)->body));
  EXPECT_TRUE(type.field("speed")->readOnly);
}

// A 10 m ramp mesh, 2 m high, scaled from the unit wedge: rays meet its slope where the
// slope is, and its high end faces -z.
TEST_F(PhysicsComponents, AMeshColliderTakesItsShapeAndScaleFromItsName) {
  GameObject& ramp = scene->createObject("Ramp");
  ramp.transform().setLocalPosition({0.f, 1.f, -20.f});
  ramp.transform().setLocalScale({4.f, 2.f, 10.f});
  ramp.addComponent<MeshCollider>().mesh = "ramp";
  world.frames(1);
  struct Probe {
    float z;
    float height;
  };
  // The ramp runs from z = -15 at height 0 to z = -25 at height 2, so it rises 0.2 a metre: 1 m in
  // it is 0.2 high, after 5 m 1 and after 9 m 1.8.
  for (const Probe probe : {Probe{-16.f, 0.2f}, Probe{-20.f, 1.f}, Probe{-24.f, 1.8f}}) {
    auto hit = raycast(*scene, {0.f, 5.f, probe.z}, {0.f, -1.f, probe.z});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &ramp);
    EXPECT_NEAR(hit->point.y, probe.height, 1e-3f) << "at z = " << probe.z;
  }
}

TEST_F(PhysicsComponents, AnUnknownMeshIsLeftOutWithAMessageNamingIt) {
  GameObject& blob = scene->createObject("Blob");
  blob.addComponent<MeshCollider>().mesh = "teapot";
  takeLogLines();
  world.frames(2);
  bool named = false;
  for (const std::string& line : takeLogLines()) {
    // Both parts must be in one line: the object's path says where, the mesh name says what.
    named = named || (line.find("/Blob") != std::string::npos && line.find("teapot") != std::string::npos);
  }
  EXPECT_TRUE(named);
}

TEST_F(PhysicsComponents, ABadColliderIsLeftOutWithAMessageNamingIt) {
  // A width of 0 makes a box without volume, while the mass still asks for a body.
  GameObject& crate = addBox(*scene, "Crate", {0.f, 3.f, 0.f}, {0.f, 1.f, 1.f}, 10.f);
  takeLogLines();
  world.frames(2);
  bool named = false;
  for (const std::string& line : takeLogLines()) named = named || line.find("/Crate") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_LT(crate.transform().position().y, 3.f) << "the body still falls, on a speck of its own";
}

}  // namespace
