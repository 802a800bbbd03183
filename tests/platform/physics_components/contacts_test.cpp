// Contact callbacks through the components: once per contact start and end, on the
// behaviours of both sides, naming the other side's collider object.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/physics_components/scene_builders.h"
#include "support/world.h"

namespace {

using namespace physics_components_test;
using testing_support::World;

// gtest builds a new fixture for each test, so each starts with its own world and ground. The
// registry behind instance() is shared, so registerTypes() has to bear being run again.
class Contacts : public testing::Test {
 protected:
  void SetUp() override {
    setLogEcho(false);
    registerTypes();
    scene = &world.emptyScene();
    addGround(*scene);
  }

  // The volume spans x -3 to 3, y 0 to 2 and z -11 to -9, so it stands on the ground's top face.
  GameObject& addGate() {
    GameObject& gate = scene->createObject("Gate");
    gate.transform().setLocalPosition({0.f, 1.f, -10.f});
    BoxCollider& volume = gate.addComponent<BoxCollider>();
    volume.size = {6.f, 2.f, 2.f};
    volume.isTrigger = true;
    return gate;
  }

  World world;
  Scene* scene = nullptr;
};

TEST_F(Contacts, ABodyPassingThroughATriggerIsReportedEnteringOnceAndLeavingOnce) {
  GameObject& gate = addGate();
  ContactRecorder& gateHears = gate.addComponent<ContactRecorder>();
  GameObject& ball = scene->createObject("Ball");
  ball.transform().setLocalPosition({0.f, 1.f, 0.f});
  ball.addComponent<SphereCollider>().radius = 0.4f;
  RigidBody& body = ball.addComponent<RigidBody>();
  // Without gravity the ball's underside stays at 0.6, clear of the ground, so the gate is all it
  // can meet.
  body.useGravity = false;
  ContactRecorder& ballHears = ball.addComponent<ContactRecorder>();
  world.frames(1);
  // At 8 units a second the ball can cover about 24 in the three seconds. With its radius of 0.4
  // it meets the gate near z = -8.6 and leaves it near -11.4.
  body.setVelocity({0.f, 0.f, -8.f});
  world.advance(3.0);

  ASSERT_LT(ball.transform().position().z, -14.f) << "it went right through";
  EXPECT_EQ(gateHears.count("trigger enter", &ball), 1);
  EXPECT_EQ(gateHears.count("trigger exit", &ball), 1);
  EXPECT_EQ(ballHears.count("trigger enter", &gate), 1);
  EXPECT_EQ(ballHears.count("trigger exit", &gate), 1);
  EXPECT_EQ(gateHears.heard.size(), 2u);
  // Fatal, because front() on an empty vector is undefined.
  ASSERT_EQ(ballHears.heard.size(), 2u);
  EXPECT_EQ(ballHears.heard.front().what, "trigger enter");
}

TEST_F(Contacts, HidingABodyInsideATriggerReportsItsExitOnce) {
  GameObject& gate = addGate();
  ContactRecorder& gateHears = gate.addComponent<ContactRecorder>();
  // The crate fills z -10.5 to -9.5, wholly inside the gate, so it is the hiding and not a
  // movement that ends the contact.
  GameObject& crate = addBox(*scene, "Crate", {0.f, 0.5f, -10.f}, {1.f, 1.f, 1.f}, 10.f);
  world.advance(0.2);
  ASSERT_EQ(gateHears.count("trigger enter", &crate), 1);
  crate.setActive(false);
  world.advance(0.2);
  EXPECT_EQ(gateHears.count("trigger exit", &crate), 1);
  crate.setActive(true);
  world.advance(0.2);
  // Nothing clears the recorder, so this is a running total over both showings.
  EXPECT_EQ(gateHears.count("trigger enter", &crate), 2) << "shown again inside, it enters again";
}

// The car's front bumper is a collider on a child object: the car's own behaviours and the
// bumper's both hear of the cone, and the cone hears of the bumper.
TEST_F(Contacts, ACarHittingAConeIsReportedOnceToBothSides) {
  CarParts car = addCar(*scene, "Car", {0.f, 0.f, 0.f});
  car.root->setTag("Player");
  GameObject& bumper = scene->createObject("Bumper", &car.root->transform());
  // The shell from addCar() ends at z = -2.1 and the bumper reaches from there to -2.4, so the
  // bumper meets the cone first. The cone's near face is at -11.75, a gap of 9.35, or about 1.2
  // seconds at the speed set below.
  bumper.transform().setLocalPosition({0.f, 0.45f, -2.25f});
  bumper.addComponent<BoxCollider>().size = {1.9f, 0.3f, 0.3f};
  ContactRecorder& carHears = car.root->addComponent<ContactRecorder>();
  ContactRecorder& bumperHears = bumper.addComponent<ContactRecorder>();

  GameObject& cone = scene->createObject("Cone");
  cone.setTag("cone");
  cone.transform().setLocalPosition({0.f, 0.4f, -12.f});
  cone.addComponent<BoxCollider>().size = {0.5f, 0.8f, 0.5f};
  cone.addComponent<RigidBody>().mass = 3.f;
  ContactRecorder& coneHears = cone.addComponent<ContactRecorder>();

  world.advance(0.5);
  car.body->setVelocity(car.root->transform().forward() * 8.f);
  world.advance(2.5);

  ASSERT_LT(cone.transform().position().z, -13.f) << "the cone was knocked away";
  EXPECT_EQ(carHears.count("collision enter", &cone), 1);
  EXPECT_EQ(bumperHears.count("collision enter", &cone), 1);
  EXPECT_EQ(coneHears.count("collision enter", &bumper), 1);
  // A null here would make the last count below match every enter, and the sum would then exceed
  // the total by the bumper's one, so a failed lookup cannot pass unnoticed.
  const GameObject* ground = scene->find("/Ground");
  EXPECT_EQ(coneHears.count("collision enter", nullptr),
            coneHears.count("collision enter", &bumper) + coneHears.count("collision enter", ground))
      << "the cone may land on the ground, and hears nothing else";
  // A null other counts enters from anything, so standing and rolling on the road must not reach
  // the car as a collision enter.
  EXPECT_EQ(carHears.count("collision enter", nullptr), 1);
}

}  // namespace
