// The follow camera: behind and above the car, turning after it smoothly, pulled in front
// of a wall, and placed even while the game is frozen.
#include "platform/render/scene_components.h"
#include "platform/vehicle/vehicle_world.h"

namespace {

using namespace vehicle_test;

class Camera : public VehicleWorld {
 protected:
  // Hides the base class's load and wraps it with the car and camera these tests share. Extra
  // objects must begin with a comma, as they are appended to the list. Both pointers belong to the
  // scene loaded last.
  void load(const std::string& extra = "") {
    VehicleWorld::load(std::string(kGround) + R"(, { "name": "Car", "tag": "Player", "prefab": "car" },
      { "name": "MainCamera", "components": [ { "type": "Camera" },
        { "type": "FollowCamera", "target": "/Car", "height": 5, "distance": 10 } ] })" + extra);
    camera = &object("/MainCamera").transform();
    car = &object("/Car").transform();
  }

  Vec3 lookDirection() const { return camera->forward(); }

  Transform* camera = nullptr;
  Transform* car = nullptr;
};

TEST_F(Camera, SitsBehindAndAboveTheCarLookingAtIt) {
  load();
  world.frames(30);
  const Vec3 expected = car->position() + Vec3(0.f, 5.f, 10.f);  // the car faces -z
  EXPECT_LT(glm::length(camera->position() - expected), 0.05f);
  // The aim point is 1.2 m above the car's position. A dot product above 0.999 allows about 2.5
  // degrees of error.
  const Vec3 toCar = glm::normalize(car->position() + Vec3(0.f, 1.2f, 0.f) - camera->position());
  EXPECT_GT(glm::dot(lookDirection(), toCar), 0.999f);
}

TEST_F(Camera, TurnsAfterTheCarSmoothly) {
  load();
  world.frames(5);
  car->setEulerAngles({0.f, -90.f, 0.f});  // now facing +x
  // The transform was turned by hand, so the physics body is brought to the same heading before
  // the next frame.
  component<RigidBody>("/Car").resetToTransform();
  world.frames(1);
  const Vec3 soon = camera->position() - car->position();
  EXPECT_GT(soon.z, 8.f) << "not swung round at once";
  world.advance(2.0);
  const Vec3 later = camera->position() - car->position();
  // Facing +x, the car has its back toward -x, so the 10 m offset moves from z to -x.
  EXPECT_NEAR(later.x, -10.f, 0.2f) << "behind the car's new heading";
  EXPECT_NEAR(later.z, 0.f, 0.2f);
  EXPECT_NEAR(later.y, 5.f, 0.05f);
}

TEST_F(Camera, AWallBetweenPullsItInFrontOfTheWall) {
  load(R"(, { "name": "Wall", "position": [0, 3, 6], "components": [ { "type": "BoxCollider", "size": [20, 6, 0.5] } ] })");
  world.frames(5);
  // The wall's near face is at 6 - 0.25 = 5.75; unobstructed, the camera would stand at z = 10.
  EXPECT_LT(camera->position().z, 5.75f);
  EXPECT_GT(camera->position().z, 2.f) << "still behind the car";
}

TEST_F(Camera, FollowsWhileTheGameIsFrozen) {
  load();
  world.frames(5);
  Time::setTimeScale(0.f);
  car->setPosition({100.f, 0.f, 0.f});
  world.frames(2);
  // The time scale is global, so it goes back to 1 for the tests that follow.
  Time::setTimeScale(1.f);
  EXPECT_LT(glm::length(camera->position() - Vec3(100.f, 5.f, 10.f)), 0.1f);
}

}  // namespace
