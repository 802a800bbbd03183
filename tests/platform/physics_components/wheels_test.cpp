// Wheel colliders as a car's suspension: ground contact, pose, and the models that follow.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/physics_components/scene_builders.h"
#include "support/world.h"

namespace {

using namespace physics_components_test;
using testing_support::World;

class Wheels : public testing::Test {
 protected:
  void SetUp() override {
    setLogEcho(false);
    registerTypes();
    scene = &world.emptyScene();
    ground = &addGround(*scene);
  }

  World world;
  Scene* scene = nullptr;
  GameObject* ground = nullptr;
};

// The offset and the 30 degree yaw keep the checks from passing only for a car at the origin that
// lines up with the world axes.
TEST_F(Wheels, AParkedCarStandsOnFourWheelsThatReadTheGround) {
  CarParts car = addCar(*scene, "Car", {5.f, 0.f, 3.f}, 30.f);
  GameObject& model = scene->createObject("Model", &car.wheels[0]->transform());
  model.transform().setLocalEulerAngles({0.f, 0.f, 90.f});  // a cylinder on its side
  car.wheels[0]->visual = &model.transform();
  world.advance(1.0);

  EXPECT_LT(car.body->speed(), 0.02f);
  EXPECT_NEAR(car.root->transform().position().y, 0.f, 0.02f) << "the object's origin rests on the road";
  for (WheelCollider* wheel : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(wheel->getGroundHit(hit)) << wheel->gameObject().name();
    EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    // A quarter of the weight is 2943, and the tolerance is about 5% of it. The even split holds
    // because the centre of mass lies midway between the wheels.
    EXPECT_NEAR(hit.force, 1200.f * 9.81f / 4.f, 150.f);
    EXPECT_EQ(wheel->groundObject(), ground);
    EXPECT_NEAR(wheel->wheelPosition().y, wheel->radius, 0.01f);
    // The hit lies below the mount, so its local y is negative. With the mount at 0.63 and the hit
    // at road level this gives (0.63 - 0.35) / 0.35 = 0.8, where 0 is fully compressed and 1 fully
    // extended.
    const float travel = (-wheel->transform().inverseTransformPoint(hit.point).y - wheel->radius) /
                         wheel->suspensionDistance;
    EXPECT_GT(travel, 0.f);
    EXPECT_LT(travel, 1.f);
  }
  scene->prepareDraw();  // wheel models are placed for a drawn frame, not each step
  EXPECT_NEAR(glm::length(model.transform().position() - car.wheels[0]->wheelPosition()), 0.f, 1e-4f);
  const Vec3 axle = model.transform().rotation() * Vec3(0.f, 1.f, 0.f);  // the cylinder's axis
  // The absolute value accepts an axle pointing to either side of the car.
  EXPECT_NEAR(std::abs(glm::dot(axle, car.root->transform().right())), 1.f, 1e-3f);
}

TEST_F(Wheels, WheelsOverNothingReportNoContact) {
  CarParts car = addCar(*scene, "Car", {0.f, 10.f, 0.f});
  // Kinematic, so the car does not fall. Its mounts stay near y = 10.63, and radius plus
  // suspension reach only 0.7 down from there.
  car.body->kinematic = true;
  world.frames(3);
  for (WheelCollider* wheel : car.wheels) {
    EXPECT_FALSE(wheel->isGrounded());
    EXPECT_EQ(wheel->groundObject(), nullptr);
  }
}

TEST_F(Wheels, DrivenWheelsMoveTheCarForwardAndSteeredOnesTurnIt) {
  CarParts car = addCar(*scene, "Car", {0.f, 0.f, 0.f});
  // The car settles on its suspension before any torque is applied.
  world.advance(0.5);
  for (WheelCollider* wheel : car.wheels) wheel->setMotorTorque(1000.f);
  // Indices 0 and 1 are the front wheels, the ones addCar() marks as steered.
  for (int i = 0; i < 2; ++i) car.wheels[static_cast<std::size_t>(i)]->setSteerAngle(15.f);
  world.advance(3.0);
  const Vec3 p = car.root->transform().position();
  EXPECT_LT(p.z, -5.f) << "forward is -z";
  EXPECT_GT(p.x, 0.5f) << "a positive steer angle turns right";
}

}  // namespace
