#pragma once
// The rigid-body world the game drives on: bodies made of simple shapes, triggers, contact
// events and raycasts, on Bullet. It knows nothing of GameObjects: a body carries a `userKey`
// that the component layer uses to find its object again.
//
// Space is the game's own: right-handed, y up, forward -z, right +x; metres, seconds,
// kilograms, radians. A body's origin is its centre of mass; its shapes sit at local poses
// around it (offset a car's chassis box upwards to lower its centre of mass).
//
// Time: `step()` advances exactly one fixed step of `kFixedStep` seconds; the caller owns the
// accumulator. Nothing here reads a clock, so the same bodies created in the same order and
// driven by the same calls give bit-identical poses.
//
// Bad input never crashes: a body that cannot be built is refused with a logged message and
// an invalid id; a call with an invalid or stale id logs and does nothing (getters give zero).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform::physics {

inline constexpr float kFixedStep = 0.02f;
inline constexpr float kGravity = -9.81f;  // along y

// A handle to a body. Default-constructed it names no body; a destroyed body's handle goes
// stale and is never reused for another body.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no body

  bool valid() const { return generation != 0; }
  friend bool operator==(BodyId, BodyId) = default;
};

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // glm order: w, x, y, z
};

enum class ShapeKind { Box, Sphere, Capsule, TriangleMesh };

// One collision shape of a body, placed at `local` in the body's frame.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Pose local;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float height = 2.0f;          // capsule: full height along local y, caps included
  // Triangle mesh (static or kinematic bodies only): three indices per triangle.
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;

  static ShapeDesc box(const glm::vec3& halfExtents, const Pose& local = {});
  static ShapeDesc sphere(float radius, const Pose& local = {});
  static ShapeDesc capsule(float radius, float height, const Pose& local = {});
  static ShapeDesc mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
                        const Pose& local = {});
};

struct BodyDesc {
  float mass = 0.0f;       // 0: static (unless kinematic)
  bool kinematic = false;  // follows the poses it is given; pushes dynamic bodies
  bool trigger = false;    // no contact response; reports TriggerEnter/TriggerExit
  bool collisionEnabled = true;
  bool useGravity = true;
  float drag = 0.0f;          // linear: each step v *= 1 / (1 + drag * dt)
  float angularDrag = 0.05f;  // the same, on the angular velocity
  float friction = 0.5f;
  float restitution = 0.0f;
  // Several shapes make one compound body: put a block's static scenery in one body.
  std::vector<ShapeDesc> shapes;
  Pose pose;
  std::uint64_t userKey = 0;
};

enum class ContactKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// A pair of bodies starting or ending contact during the last step. `a` is the body with the
// lower index. Once touching, a pair stays in contact until Bullet drops its last contact
// point (about 2 cm of separation), so resting and sliding contacts do not flicker.
struct ContactEvent {
  ContactKind kind = ContactKind::CollisionEnter;
  BodyId a;
  BodyId b;
  std::uint64_t keyA = 0;  // the user keys, still right when a body was destroyed meanwhile
  std::uint64_t keyB = 0;
  // CollisionEnter only:
  glm::vec3 point{0.0f};     // deepest contact point, world
  glm::vec3 normal{0.0f};    // on b, pointing towards a
  float relativeSpeed = 0.0f;  // speed of a's contact point relative to b's, before the step
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  BodyId body;
  std::uint64_t userKey = 0;
  float distance = 0.0f;
};

class VehicleBody;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of kFixedStep: vehicles' wheels, then forces and gravity, contacts, drag,
  // motion; then the step's contact events.
  void step();
  // Contact starts and ends of the last step, in a fixed order: exits first, then enters,
  // each sorted by (a, b). Cleared by the next step.
  const std::vector<ContactEvent>& events() const;

  // Bodies. A new body is in the world at once.
  BodyId createBody(const BodyDesc& desc);
  void destroyBody(BodyId body);  // contacts it had end with exit events in the next step
  bool exists(BodyId body) const;
  std::uint64_t userKey(BodyId body) const;

  // A body out of the world keeps its settings but neither moves nor touches anything; it
  // comes back at the given pose with zero velocity.
  void removeFromWorld(BodyId body);
  void addToWorld(BodyId body, const Pose& pose);
  bool inWorld(BodyId body) const;

  // Teleports the body: no velocity is implied, contacts start afresh where it lands.
  void setPose(BodyId body, const Pose& pose);
  // A kinematic body reaches this pose over the next step and pushes what is in its way.
  void moveKinematic(BodyId body, const Pose& pose);
  Pose pose(BodyId body) const;

  void setLinearVelocity(BodyId body, const glm::vec3& velocity);
  glm::vec3 linearVelocity(BodyId body) const;
  void setAngularVelocity(BodyId body, const glm::vec3& velocity);
  glm::vec3 angularVelocity(BodyId body) const;
  float speed(BodyId body) const;
  // World velocity of the body's material at a world point.
  glm::vec3 velocityAtPoint(BodyId body, const glm::vec3& worldPoint) const;

  // Forces act during the next step only, then they are cleared.
  void addForce(BodyId body, const glm::vec3& force);
  void addForceAtPosition(BodyId body, const glm::vec3& force, const glm::vec3& worldPoint);
  void addTorque(BodyId body, const glm::vec3& torque);

  void setDrag(BodyId body, float drag);
  float drag(BodyId body) const;
  void setAngularDrag(BodyId body, float angularDrag);
  float angularDrag(BodyId body) const;
  void setMass(BodyId body, float mass);  // not for a static body (mass 0, not kinematic)
  float mass(BodyId body) const;
  void setUseGravity(BodyId body, bool useGravity);
  bool useGravity(BodyId body) const;

  // Kinematic on: the body holds its pose and moves only as told. Off: a body with mass
  // moves under forces and gravity again, from rest.
  void setKinematic(BodyId body, bool kinematic);
  bool isKinematic(BodyId body) const;
  // A dynamic body at rest falls asleep (a car's chassis and triggers never do) and does not
  // move until woken: by a contact with an awake body, a teleport, a force, torque or
  // velocity given, a change of kinematic state, mass, gravity or collision, or a
  // neighbour's teleport or removal. Static bodies are never awake; kinematic ones always.
  bool isAwake(BodyId body) const;
  bool isTrigger(BodyId body) const;
  // A body with collision disabled keeps moving but touches, triggers and is hit by nothing.
  void setCollisionEnabled(BodyId body, bool enabled);
  bool collisionEnabled(BodyId body) const;

  // The nearest solid body along the segment; triggers only when asked.
  std::optional<RaycastHit> raycast(const glm::vec3& from, const glm::vec3& to,
                                    BodyId ignore = {}, bool hitTriggers = false) const;

  struct Impl;

 private:
  friend class VehicleBody;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::physics
