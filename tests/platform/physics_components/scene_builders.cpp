/*
 * Builds the objects that the physics component tests share and answers questions about recorded
 * contacts. The builders add to the caller's scene and hand back references or pointers to objects
 * that the scene made, so these are for use while that scene lives. Types are registered first,
 * then a ground is laid and boxes or cars are placed on it.
 */
#include "platform/physics_components/scene_builders.h"

namespace physics_components_test {

void registerTypes() {
  registerPhysicsTypes(Registry::instance());
  Registry::instance().add<ContactRecorder>("ContactRecorder");
}

GameObject& addGround(Scene& scene, float size) {
  GameObject& ground = scene.createObject("Ground");
  ground.transform().setLocalPosition({0.f, -0.5f, 0.f});
  ground.addComponent<BoxCollider>().size = {size, 1.f, size};
  return ground;
}

GameObject& addBox(Scene& scene, const std::string& name, const Vec3& position, const Vec3& size, float mass) {
  GameObject& box = scene.createObject(name);
  box.transform().setLocalPosition(position);
  box.addComponent<BoxCollider>().size = size;
  // With the default mass of 0 the box gets a collider but no RigidBody.
  if (mass > 0.f) box.addComponent<RigidBody>().mass = mass;
  return box;
}

CarParts addCar(Scene& scene, const std::string& name, const Vec3& position, float yawDegrees) {
  CarParts car;
  car.root = &scene.createObject(name);
  car.root->transform().setLocalPosition(position);
  car.root->transform().setLocalEulerAngles({0.f, yawDegrees, 0.f});
  car.body = &car.root->addComponent<RigidBody>();
  car.body->mass = 1200.f;
  car.body->centerOfMass = {0.f, 0.5f, 0.f};
  BoxCollider& shell = car.root->addComponent<BoxCollider>();
  shell.size = {1.8f, 0.7f, 4.2f};
  shell.center = {0.f, 0.6f, 0.f};
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    GameObject& mount = scene.createObject(names[i], &car.root->transform());
    const bool front = i < 2;
    const bool left = i % 2 == 0;
    // Even indices are left and the first two are front, so i = 2 gives the rear left at (-0.78,
    // 0.63, 1.3). At that height a wheel of radius 0.35 touching the road uses 0.28 of its 0.35
    // suspension travel.
    mount.transform().setLocalPosition({left ? -0.78f : 0.78f, 0.63f, front ? -1.3f : 1.3f});
    WheelCollider& wheel = mount.addComponent<WheelCollider>();
    wheel.radius = 0.35f;
    wheel.suspensionDistance = 0.35f;
    wheel.steered = front;
    wheel.driven = true;
    car.wheels.push_back(&wheel);
  }
  return car;
}

int ContactRecorder::count(const std::string& what, const GameObject* other) const {
  int found = 0;
  for (const Heard& h : heard) {
    // A null other matches any object, which gives the total for that kind of contact.
    if (h.what == what && (other == nullptr || h.other == other)) ++found;
  }
  return found;
}

}  // namespace physics_components_test
