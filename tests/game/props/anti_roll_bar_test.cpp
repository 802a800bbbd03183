// The anti-roll bar: what it pushes with for each way an axle can stand, read off real
// wheel colliders, and that it keeps a car leaning on a plank more upright.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "game/props/anti_roll_bar.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "support/world.h"

using namespace platform;
using testing_support::World;

namespace {

constexpr float kMountHeight = 0.63f;  // above the car's origin
constexpr float kRadius = 0.35f;
constexpr float kSuspension = 0.35f;
constexpr float kHalfTrack = 0.78f;

struct AntiRollBarTest : ::testing::Test {
  void SetUp() override {
    setLogEcho(false);
    registerPhysicsTypes(Registry::instance());
    game::registerGameTypes(Registry::instance());
    scene = &world.emptyScene();
  }

  // A slab whose top is at `top`, under one side of the car (x < 0 or x > 0), or both.
  void addSlab(float xMiddle, float width, float top, float depth = 20.f) {
    GameObject& slab = scene->createObject("Slab");
    slab.transform().setLocalPosition({xMiddle, top - 0.5f, 0.f});
    slab.addComponent<BoxCollider>().size = {width, 1.f, depth};
  }

  WheelCollider& addWheel(GameObject& car, const std::string& name, float x, float z) {
    GameObject& mount = scene->createObject(name, &car.transform());
    mount.transform().setLocalPosition({x, kMountHeight, z});
    WheelCollider& wheel = mount.addComponent<WheelCollider>();
    wheel.radius = kRadius;
    wheel.suspensionDistance = kSuspension;
    wheel.driven = true;
    wheel.steered = z < 0.f;
    return wheel;
  }

  // A 1200 kg car with its origin at y = 0 (or `at`); both axles carry a bar, the front one
  // is returned.
  game::AntiRollBar& addCar(bool kinematic, float antiRoll, const Vec3& at = Vec3(0.f)) {
    car = &scene->createObject("Car");
    car->transform().setLocalPosition(at);
    RigidBody& body = car->addComponent<RigidBody>();
    body.mass = 1200.f;
    body.centerOfMass = {0.f, 0.5f, 0.f};
    body.kinematic = kinematic;
    BoxCollider& shell = car->addComponent<BoxCollider>();
    shell.size = {1.8f, 0.7f, 4.2f};
    shell.center = {0.f, 0.6f, 0.f};
    WheelCollider& frontLeft = addWheel(*car, "WheelFL", -kHalfTrack, -1.3f);
    WheelCollider& frontRight = addWheel(*car, "WheelFR", kHalfTrack, -1.3f);
    WheelCollider& rearLeft = addWheel(*car, "WheelRL", -kHalfTrack, 1.3f);
    WheelCollider& rearRight = addWheel(*car, "WheelRR", kHalfTrack, 1.3f);
    game::AntiRollBar& front = car->addComponent<game::AntiRollBar>();
    front.WheelL = &frontLeft;
    front.WheelR = &frontRight;
    front.AntiRoll = antiRoll;
    game::AntiRollBar& rear = car->addComponent<game::AntiRollBar>();
    rear.WheelL = &rearLeft;
    rear.WheelR = &rearRight;
    rear.AntiRoll = antiRoll;
    return front;
  }

  World world;
  Scene* scene = nullptr;
  GameObject* car = nullptr;
};

// A wheel on ground at height h hangs kMountHeight - h - radius below its mount: its
// travel is that over the suspension distance.
float travelOver(float groundTop) { return (kMountHeight - groundTop - kRadius) / kSuspension; }

struct AxleCase {
  const char* name;
  bool leftGround;
  float leftTop;
  bool rightGround;
  float rightTop;
  float leftUpForce;   // newtons along the left wheel's up; 0 when it gets none
  float rightUpForce;
  bool leftPushed;
  bool rightPushed;
};

class AxleStances : public AntiRollBarTest, public testing::WithParamInterface<AxleCase> {};

// The car is kinematic and held still, so its wheels read the ground exactly where it is.
TEST_P(AxleStances, PushWithTheTravelDifference) {
  const AxleCase& c = GetParam();
  if (c.leftGround) addSlab(-2.5f, 4.4f, c.leftTop);
  if (c.rightGround) addSlab(2.5f, 4.4f, c.rightTop);
  game::AntiRollBar& bar = addCar(true, 5000.f);
  world.frames(3);

  const game::AntiRollBar::Push push = bar.push();
  EXPECT_EQ(push.left, c.leftPushed);
  EXPECT_EQ(push.right, c.rightPushed);
  EXPECT_NEAR(push.leftForce.y, c.leftUpForce, 0.5f);
  EXPECT_NEAR(push.rightForce.y, c.rightUpForce, 0.5f);
  EXPECT_NEAR(glm::length(push.leftForce), std::abs(c.leftUpForce), 0.5f) << "along the wheel's up, nothing else";
  if (push.left) {
    EXPECT_LT(glm::length(push.leftPoint - bar.WheelL->transform().position()), 1e-5f);
  }
  if (push.right) {
    EXPECT_LT(glm::length(push.rightPoint - bar.WheelR->transform().position()), 1e-5f);
  }
}

const float kOnFlat = travelOver(0.f);
const float kOnPlank = travelOver(0.07f);

INSTANTIATE_TEST_SUITE_P(
    Table, AxleStances,
    testing::Values(AxleCase{"BothGroundedAtEqualTravel", true, 0.f, true, 0.f, 0.f, 0.f, true, true},
                    // travelR counts as 1: the compressed left wheel is pushed up by (1 - travelL) x AntiRoll.
                    AxleCase{"OnlyTheLeftGrounded", true, 0.f, false, 0.f, (1.f - kOnFlat) * 5000.f, 0.f, true, false},
                    AxleCase{"OnlyTheRightGrounded", false, 0.f, true, 0.f, 0.f, (1.f - kOnFlat) * 5000.f, false, true},
                    AxleCase{"LeftMoreCompressed", true, 0.07f, true, 0.f, (kOnFlat - kOnPlank) * 5000.f,
                             -(kOnFlat - kOnPlank) * 5000.f, true, true},
                    AxleCase{"NeitherGrounded", false, 0.f, false, 0.f, 0.f, 0.f, false, false}),
    [](const testing::TestParamInfo<AxleCase>& info) { return std::string(info.param.name); });

// Two cars circling at the same speed and steering, one with bars and one with bars of no
// stiffness: the bars keep theirs leaning less.
TEST_F(AntiRollBarTest, KeepsACarLeaningLessInACorner) {
  addSlab(0.f, 400.f, 0.f, 400.f);
  GameObject* cars[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    addCar(false, i == 0 ? 5000.f : 0.f, {i == 0 ? -60.f : 60.f, 0.f, 0.f});
    cars[i] = car;
  }
  world.frames(1);
  for (GameObject* each : cars) {
    for (Transform* child : each->transform().children()) {
      WheelCollider* wheel = child->gameObject().getComponent<WheelCollider>();
      wheel->setMotorTorque(900.f);
      if (wheel->steered) wheel->setSteerAngle(12.f);
    }
    each->getComponent<RigidBody>()->setDrag(0.2f);
  }
  world.advance(8.0);
  float lean[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_GT(cars[i]->getComponent<RigidBody>()->speed(), 5.f);
    lean[i] = glm::degrees(std::asin(std::abs(cars[i]->transform().right().y)));
  }
  EXPECT_GT(lean[1], 0.2f) << "the corner leans the car";
  EXPECT_LT(lean[0], lean[1] * 0.9f) << lean[0] << " degrees against " << lean[1];
}

TEST_F(AntiRollBarTest, TakesTheCarsBodyWhenItStarts) {
  game::AntiRollBar& bar = addCar(false, 5000.f);
  world.frames(1);
  EXPECT_EQ(bar.car, car->getComponent<RigidBody>());
}

}  // namespace
