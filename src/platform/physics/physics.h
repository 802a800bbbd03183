#pragma once
// Rigid bodies and colliders as components, on the Bullet world of world.h.
//
// An object with a RigidBody is one body; its colliders are the Collider components on it
// and on children that have no RigidBody of their own. Colliders with no RigidBody above
// them are static scenery (merged into few bodies). A trigger collider reports
// OnTriggerEnter/OnTriggerExit; solid ones report OnCollisionEnter, once per contact
// start, to behaviours on both the body's object and the collider's object, each with
// the other collider's object. A hidden object leaves the world; shown again it comes
// back where its transform is. Fixed steps of 0.02 s; deterministic for the same inputs.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace platform {

class PhysicsSystem;
struct RigidBodyRecord;

class RigidBody : public Behaviour {
 public:
  static void describe(TypeBuilder<RigidBody>& type);
  ~RigidBody() override;

  float mass = 1.f;
  // Each step, velocity *= 1 / (1 + drag * dt): 0 leaves a body free, 200 nearly stops a car.
  float drag = 0.f;
  float angularDrag = 0.05f;
  bool kinematic = false;  // follows its transform instead of being moved by forces
  bool useGravity = true;
  Vec3 centerOfMass{0.f};  // local offset; cars keep it low

  void setDrag(float newDrag);
  void setKinematic(bool isKinematic);
  Vec3 velocity() const;
  void setVelocity(const Vec3& velocity);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& velocity);
  float speed() const { return glm::length(velocity()); }
  // Continuous forces, integrated over the next fixed step.
  void addForce(const Vec3& force);
  void addForceAtPosition(const Vec3& force, const Vec3& worldPoint);
  // Puts the body where its transform is now, at rest (a teleport).
  void resetToTransform();
  // Where physics has the object (its transform after the last step; the transform
  // itself for a body not in the world).
  Vec3 position() const;
  Quat rotation() const;
  // Is the body in the world now? (false while hidden, or before its first step)
  bool inWorld() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  RigidBodyRecord* record_ = nullptr;
};

// A shape on an object. Its fields are read when its body is built: when the object is
// shown or the collider enabled; `refresh()` rebuilds after changing them at run time.
class Collider : public Behaviour {
 public:
  ~Collider() override;
  bool isTrigger = false;
  Vec3 center{0.f};  // local offset of the shape
  void refresh();
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  static void describe(TypeBuilder<BoxCollider>& type);
  Vec3 size{1.f, 1.f, 1.f};
};

class SphereCollider : public Collider {
 public:
  static void describe(TypeBuilder<SphereCollider>& type);
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  static void describe(TypeBuilder<CapsuleCollider>& type);
  float radius = 0.5f;
  float height = 2.f;  // along the local y axis, caps included
};

// A static triangle mesh: a generated shape ("ramp", "plane", "box") scaled by the transform.
class MeshCollider : public Collider {
 public:
  static void describe(TypeBuilder<MeshCollider>& type);
  std::string mesh = "box";
};

struct WheelHit {
  Vec3 point{0.f};   // world contact point
  Vec3 normal{0.f, 1.f, 0.f};
  float force = 0.f;  // suspension force
};

// A wheel of the RigidBody above it: a ray-cast suspension. Its own transform is the
// wheel's mounting point (the suspension's top); the drawn wheel follows `visual`.
//
// The suspension hangs along the object's -y, the axle is its x; fully extended the wheel's
// centre is `suspensionDistance` below the mount, and it may compress all the way up.
class WheelCollider : public Behaviour {
 public:
  static void describe(TypeBuilder<WheelCollider>& type);
  ~WheelCollider() override;
  float radius = 0.35f;
  float suspensionDistance = 0.3f;
  bool steered = false;
  bool driven = false;
  Transform* visual = nullptr;  // the spinning wheel model, moved to the wheel's pose
  // Spring and dampers per kilogram of the car (four wheels sag by g / (4 x stiffness)),
  // grip as the largest tyre force over the wheel's load, and how much the side force
  // rolls the body (0 none, 1 a real, tippy car).
  float suspensionStiffness = 35.f;
  float dampingCompression = 4.f;
  float dampingRelaxation = 5.f;
  float grip = 1.5f;
  float rollInfluence = 0.1f;

  bool getGroundHit(WheelHit& hit) const;
  bool isGrounded() const;
  // What the wheel stands on (the collider's object), or nullptr.
  GameObject* groundObject() const;
  // The wheel's pose now (suspension and steering applied).
  Vec3 wheelPosition() const;
  Quat wheelRotation() const;

  // Set by the car's controller each step.
  void setMotorTorque(float newtons);
  void setBrakeTorque(float newtons);
  void setSteerAngle(float degrees);
  float motorTorque() const { return motor_; }
  float brakeTorque() const { return brake_; }
  float steerAngle() const { return steer_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  RigidBodyRecord* record_ = nullptr;  // the car it belongs to, once built
  int index_ = -1;                     // its wheel on that car
  Quat visualTurn_{1.f, 0.f, 0.f, 0.f};  // the visual's rotation relative to the car's
  // What others (a spinner) turned the visual by since physics first placed it, kept on top
  // of the wheel's pose; and the visual's local rotation as physics last left it.
  Quat addedTurn_{1.f, 0.f, 0.f, 0.f};
  Quat placedLocal_{1.f, 0.f, 0.f, 0.f};
  bool placed_ = false;
  float motor_ = 0.f;
  float brake_ = 0.f;
  float steer_ = 0.f;
};

// Ray cast against every collider of the scene (triggers ignored).
struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f, 1.f, 0.f};
  float distance = 0.f;
  GameObject* object = nullptr;
};
std::optional<RaycastHit> raycast(Scene& scene, const Vec3& from, const Vec3& to, const GameObject* ignore = nullptr);

// Registers "RigidBody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"
// and "WheelCollider". The world behind them is the scene's PhysicsSystem
// (physics_system.h), made when the first of them comes alive.
void registerPhysicsTypes(Registry& registry);

}  // namespace platform
