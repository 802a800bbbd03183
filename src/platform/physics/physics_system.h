#pragma once
// The physics of one scene: the Bullet world behind the RigidBody and collider components.
//
// Bodies are built lazily: components that come alive only mark what changed, and the
// next fixed step (or the first call that needs the body) builds it, so that a car whose
// wheels and colliders wake one after another is built once, whole.
//
// Each fixed step, after the behaviours' FixedUpdate:
//   1. build what changed;
//   2. kinematic bodies follow their transforms (moved so that they push); a dynamic body
//      whose transform someone else moved is put there, keeping its velocity; statics that
//      moved follow too; the controllers' wheel torques go to the wheels;
//   3. the world steps;
//   4. dynamic bodies write their transforms, wheel models follow their wheels;
//   5. contact starts and ends go to the behaviours of both sides.
//
// Static colliders (no RigidBody above them) of plain scenery are merged into one compound
// body per block of the map and tag; a collider that is a trigger, or whose object carries
// a behaviour that may listen for contacts, keeps a body of its own, as does one that moves.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/transform_watch.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle_body.h"
#include "platform/physics/world.h"

namespace platform {

// The bodies of one RigidBody: its solid shapes, its trigger shapes (a second body that
// rides along, since a body is either solid or a trigger), and its wheels.
struct RigidBodyRecord {
  RigidBody* component = nullptr;
  bool active = false;      // enabled and shown: wants to be in the world
  bool dirty = false;       // rebuild at the next chance
  bool keepMotion = false;  // a rebuild keeps the body's velocity
  physics::BodyId body;
  physics::BodyId triggerBody;
  physics::VehicleBody vehicle;
  std::vector<WheelCollider*> wheels;
  std::uint64_t version = 0;  // the transform's version when body and transform last agreed
  // The settings the body was given, to notice fields written directly.
  float mass = 0.f;
  float drag = 0.f;
  float angularDrag = 0.f;
  bool kinematic = false;
  bool useGravity = true;
};

class PhysicsSystem : public SceneSystem {
 public:
  explicit PhysicsSystem(Scene& scene);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  physics::PhysicsWorld& world() { return world_; }
  void fixedStep(Scene& scene) override;
  // Wheel models go where the last step left their wheels: only a drawn frame shows them,
  // so headless steps do not pay for it.
  void beforeDraw(Scene& scene) override;
  // Builds everything that changed since the last step.
  void flush();

  // From the components' lifecycles.
  void rigidBodyEnabled(RigidBody& body);
  void rigidBodyDisabled(RigidBody& body);
  void forget(RigidBody& body);
  void colliderChanged(Collider& collider, bool alive);
  void forget(Collider& collider);
  void wheelChanged(WheelCollider& wheel);
  void forget(WheelCollider& wheel);

  // The built record of a component (built now if it was waiting); nullptr if it has no body.
  RigidBodyRecord* built(const RigidBody& body);
  const physics::WheelState* wheelState(const WheelCollider& wheel);
  // The same without making the drawn pose first: for readers of the ground and suspension.
  const physics::WheelState* wheelContact(const WheelCollider& wheel);
  GameObject* objectAt(physics::BodyId body, const Vec3& point);

  std::optional<RaycastHit> raycast(const Vec3& from, const Vec3& to, const GameObject* ignore);
  void resetToTransform(RigidBody& body);

 private:
  RigidBodyRecord* builtWheel(const WheelCollider& wheel);
  // One collider of a world body, kept to tell which collider a contact touched.
  struct Member {
    GameObject* object = nullptr;
    std::uint64_t objectId = 0;
    ShapeBounds bounds;
  };
  // What a world body stands for, by its user key. Kept a step after the body goes, so
  // that the exits its destruction causes still find their objects.
  struct BodyEntry {
    GameObject* host = nullptr;  // the RigidBody's object; nullptr for static scenery
    std::uint64_t hostId = 0;
    std::vector<Member> members;
    // Each member's centre (xyz) and reach (w), side by side: naming what a wheel stands on
    // sweeps them all, and a merged block holds hundreds.
    std::vector<glm::vec4> centres;
    bool retired = false;
    std::uint64_t retiredAtStep = 0;
  };
  struct StaticCollider {
    Collider* collider = nullptr;
    // The collider's transform, asked for its version every step: read straight from here,
    // not through the collider, which is one more place in memory per static a step.
    const Transform* transform = nullptr;
    bool mergeable = false;   // plain scenery that may share a compound
    bool pending = true;      // not yet in the world
    physics::BodyId body;     // its own body, when not merged
    std::int64_t group = 0;   // the compound it is merged into
    std::uint64_t version = 0;
    Vec3 scale{1.f};
  };
  struct StaticGroup {
    physics::BodyId body;
    bool dirty = false;
  };
  // Which objects of a contact see it: the body's object and the touched collider's.
  struct Side {
    GameObject* host = nullptr;
    GameObject* collider = nullptr;
  };

  RigidBodyRecord* recordOf(const RigidBody& body) const;
  RigidBody* ownerOf(const GameObject& object) const;
  void markDirty(RigidBodyRecord& record);
  void rebuild(RigidBodyRecord& record);
  void destroyBodies(RigidBodyRecord& record);
  void collect(GameObject& object, bool isRoot, std::vector<Collider*>& colliders,
               std::vector<WheelCollider*>& wheels) const;
  physics::BodyId createBody(physics::BodyDesc desc, GameObject* host, const std::vector<Collider*>& colliders);
  void retire(physics::BodyId body);
  void buildWheels(RigidBodyRecord& record);
  physics::Pose bodyPose(const RigidBody& body) const;

  void addStatic(Collider& collider);
  void removeStatic(Collider& collider);
  bool isMergeable(const Collider& collider) const;
  std::int64_t groupKey(const Collider& collider);
  void buildStatics();
  void buildSolo(StaticCollider& entry);
  void rebuildGroup(std::int64_t key, StaticGroup& group);
  void followMovedStatics();
  void watchStatics();
  void followMovedStatic(StaticCollider& entry);

  void pushBeforeStep();
  void syncSettings(RigidBodyRecord& record);
  void applyWheelControls(RigidBodyRecord& record);
  void pullAfterStep();
  void writeTransform(RigidBodyRecord& record, const physics::Pose& pose);
  void placeWheelModels(RigidBodyRecord& record);
  void dispatchContacts();
  Side resolve(std::uint64_t key, const physics::ContactEvent& event, bool useFirst);
  GameObject* alive(GameObject* object, std::uint64_t id) const;
  void deliver(const Side& side, GameObject& other, physics::ContactKind kind);
  void dropRetired();

  Scene& scene_;
  physics::PhysicsWorld world_;  // before the records: vehicles go before the world
  std::vector<std::unique_ptr<RigidBodyRecord>> records_;
  std::unordered_map<std::uint64_t, BodyEntry> entries_;
  std::vector<StaticCollider> statics_;
  std::unordered_map<std::int64_t, StaticGroup> groups_;
  std::vector<std::string> groupTags_;  // a group key holds the index of its tag here
  // statics_' transforms, watched again once statics come, go or are built, or the tree
  // changes shape.
  TransformWatch staticWatch_;
  std::vector<const Transform*> staticTransforms_;  // scratch for watching them
  std::uint64_t staticWatchStructure_ = 0;
  bool staticWatchValid_ = false;
  std::uint64_t nextKey_ = 1;
  std::uint64_t steps_ = 0;
  std::size_t retiredCount_ = 0;
  bool anyDirty_ = false;
  bool staticsDirty_ = false;
};

}  // namespace platform
