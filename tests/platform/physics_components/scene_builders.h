#pragma once
// Scenes for physics component tests, built in code: a ground slab, boxes, a car made of a
// RigidBody, a box collider and four wheel colliders, and a behaviour that writes down the
// contacts it hears of.
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace physics_components_test {

using namespace platform;

// Every physics type, and the recorder below.
void registerTypes();

// A static slab whose top face is the plane y = 0.
GameObject& addGround(Scene& scene, float size = 400.f);

GameObject& addBox(Scene& scene, const std::string& name, const Vec3& position, const Vec3& size,
                   float mass = 0.f);

struct CarParts {
  GameObject* root = nullptr;
  RigidBody* body = nullptr;
  std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right
};

// A 1200 kg car standing on its wheels with its object's origin on the road, facing -z
// turned by `yawDegrees`. Its wheels drive and the front ones steer.
CarParts addCar(Scene& scene, const std::string& name, const Vec3& position, float yawDegrees = 0.f);

struct Heard {
  std::string what;  // "trigger enter", "trigger exit", "collision enter"
  GameObject* other = nullptr;
};

class ContactRecorder : public Behaviour {
 public:
  static void describe(TypeBuilder<ContactRecorder>&) {}
  std::vector<Heard> heard;
  int count(const std::string& what, const GameObject* other) const;

  void OnTriggerEnter(GameObject& other) override { heard.push_back({"trigger enter", &other}); }
  void OnTriggerExit(GameObject& other) override { heard.push_back({"trigger exit", &other}); }
  void OnCollisionEnter(GameObject& other) override { heard.push_back({"collision enter", &other}); }
};

}  // namespace physics_components_test
