#pragma once
// The Bullet side of PhysicsWorld, shared by world.cpp and vehicle_body.cpp only. Nothing
// outside this folder includes it: the game sees glm types and handles, never Bullet.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/world.h"

namespace platform::physics {

class VehicleAction;

inline btVector3 toBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBullet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBullet(const Pose& pose) {
  return btTransform(toBullet(pose.rotation), toBullet(pose.position));
}
inline Pose toGlm(const btTransform& transform) {
  return {toGlm(transform.getOrigin()), toGlm(transform.getRotation())};
}

enum class Motion { Static, Kinematic, Dynamic };

// Bullet's broadphase keeps proxies that have not moved for a couple of steps in a second
// tree of their own: the scenery, and whatever has come to rest. This one counts every change
// to that tree (a proxy joining or leaving it, or the tree being rebalanced), so that a
// search of it can be kept for as long as the count stands.
// It also counts every change to either tree, so that a search of the moving tree can be
// kept while nothing moves: between the pass over pairs and the end of a step, while the
// cars' wheel rays are cast.
struct CountingBroadphase : btDbvtBroadphase {
  std::uint64_t restingVersion = 0;
  std::uint64_t version = 0;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override {
    ++version;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
  }
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    ++version;
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) ++restingVersion;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  }
  // Moving a resting proxy, even to where it is, takes it out of the resting tree.
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override {
    ++version;
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) ++restingVersion;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  }
  // The pass over pairs rebalances the trees (the resting one while m_fixedleft says so),
  // and moves in the proxies of the stage it comes round to.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    ++version;
    if (m_fixedleft > 0 || m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT] != nullptr) ++restingVersion;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  }
};

// One slot of the body table. A slot is reused after its body is destroyed, under a new
// generation, so stale handles find nothing.
struct Body {
  std::uint32_t generation = 0;
  bool alive = false;
  std::uint64_t userKey = 0;
  float mass = 0.0f;  // the mass it moves with when dynamic; kept while kinematic
  bool kinematic = false;
  bool trigger = false;
  bool collisionEnabled = true;
  bool useGravity = true;
  bool hasMesh = false;  // Bullet's triangle meshes cannot move under forces
  bool inWorld = false;
  // Never sleeps: a car's chassis, which its wheels push every step, and triggers, which
  // must see what comes to rest inside them.
  bool keepAwake = false;
  float drag = 0.0f;
  float angularDrag = 0.0f;
  // Velocities after drag, just before the solver: what a new contact hit with.
  glm::vec3 linearBeforeStep{0.0f};
  glm::vec3 angularBeforeStep{0.0f};
  // Destroyed in reverse: the rigid body, then its shapes, then the mesh data they point to.
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the root shape is last
  std::unique_ptr<btRigidBody> rigid;
  // The rotation last taken out of the body's world matrix, and the matrix it came from:
  // the pose read back after a step and a car's wheels before the next step take it out of
  // the same matrix, and it is worked out once.
  mutable bool rotationKnown = false;
  mutable btMatrix3x3 rotatedBasis;
  mutable btQuaternion rotation;

  Motion motion() const {
    if (kinematic) return Motion::Kinematic;
    return mass > 0.0f ? Motion::Dynamic : Motion::Static;
  }
};

// A pair of bodies in contact, keyed with `a` the lower slot index.
struct TouchingPair {
  BodyId a;
  BodyId b;
  std::uint64_t keyA = 0;
  std::uint64_t keyB = 0;
  bool trigger = false;
};

// What one step's manifolds say about a pair, before pairs are merged.
struct ContactCandidate {
  TouchingPair pair;
  float distance = 0.0f;  // the deepest point's; negative is penetration
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

// Decides which bodies may ever touch; Bullet asks it whenever two boxes start to overlap.
struct PairFilter : btOverlapFilterCallback {
  const PhysicsWorld::Impl* world = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet's world with our drag slotted in where game engines apply it: after forces, gravity
// and contacts have changed the velocities, before the velocities move the bodies. Applied
// any earlier, drag would also eat the suspension impulses a raycast car gets after each
// step, and a car under drag 200 would sink onto its chassis.
class DragWorld : public btDiscreteDynamicsWorld {
 public:
  DragWorld(PhysicsWorld::Impl& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
            btConstraintSolver* solver, btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {}

 protected:
  void integrateTransforms(btScalar timeStep) override;

 private:
  PhysicsWorld::Impl& owner_;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // Looked up for nearly every call the game makes and every ray hit, so kept inline.
  Body* find(BodyId id) {
    if (!id.valid() || id.index >= bodies.size()) return nullptr;
    Body& body = bodies[id.index];
    return body.alive && body.generation == id.generation ? &body : nullptr;
  }
  const Body* find(BodyId id) const { return const_cast<Impl*>(this)->find(id); }
  // find() that logs what was asked of a missing body.
  Body* require(BodyId id, const char* operation) {
    Body* body = find(id);
    if (body == nullptr) reportMissing(id, operation);
    return body;
  }
  const Body* require(BodyId id, const char* operation) const { return const_cast<Impl*>(this)->require(id, operation); }
  void reportMissing(BodyId id, const char* operation) const;
  const Body* bodyOf(const btCollisionObject* object) const {
    const int index = object->getUserIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= bodies.size()) return nullptr;
    const Body& body = bodies[static_cast<std::size_t>(index)];
    return body.alive ? &body : nullptr;
  }
  BodyId idOf(const btCollisionObject* object) const {
    const Body* body = bodyOf(object);
    if (body == nullptr) return {};
    return {static_cast<std::uint32_t>(object->getUserIndex()), body->generation};
  }

  bool canTouch(const Body& a, const Body& b) const;
  bool rayCanHit(const Body& body, BodyId ignore, bool hitTriggers) const;
  bool rayCanHit(const Body& body, const Body* ignored, bool hitTriggers) const;
  std::optional<RaycastHit> raycast(const btVector3& from, const btVector3& to, BodyId ignore, bool hitTriggers);
  // raycast() in Bullet's terms, for a wheel's ray: no trip through glm, the ray's length
  // measured once.
  struct RayHit {
    const Body* body = nullptr;  // nullptr: nothing hit
    BodyId id;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    btScalar fraction = 1;  // what raycast() gives as distance / length, to the same bit
  };
  RayHit castRay(const btVector3& from, const btVector3& to, BodyId ignore);

  void addRigid(Body& body);
  void removeRigid(Body& body);
  // Bullet keeps old pairs until the boxes part, so a change of who may touch whom
  // takes the body out of the world and puts it back.
  void refreshPairs(Body& body);

  // A dynamic body at rest sleeps until something can move it: these wake it, or every
  // dynamic body whose bounds overlap a body's (things resting on a body that moves or goes).
  void wake(Body& body);
  void wakeNeighbours(const Body& body);

  void recordVelocities();
  void applyDrag();
  void collectContacts();
  bool wasTouching(const TouchingPair& pair) const;
  glm::vec3 velocityBeforeStep(BodyId id, const glm::vec3& point) const;

  // Bullet's default pools hold 4096 manifolds and 4096 pair algorithms, written through
  // (so resident) when made: about 3.5 MB. A level keeps a few dozen pairs touching at once;
  // past the pool Bullet takes more from the heap, so a crowded scene still works.
  static btDefaultCollisionConstructionInfo smallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  // Declared in the order Bullet needs them torn down in reverse: the world goes first,
  // while the bodies, broadphase and dispatcher it refers to still exist.
  btDefaultCollisionConfiguration collisionConfig{smallPools()};
  btCollisionDispatcher dispatcher{&collisionConfig};
  CountingBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter pairFilter;
  std::vector<Body> bodies;
  std::vector<std::uint32_t> freeSlots;
  std::vector<VehicleAction*> vehicles;  // in creation order; detached if the world dies first
  std::unique_ptr<DragWorld> world;

  // Contact bookkeeping, kept between steps so that steady play allocates nothing.
  std::vector<TouchingPair> touching;  // sorted
  std::vector<TouchingPair> touchingNext;
  std::vector<ContactCandidate> candidates;
  std::vector<ContactEvent> events;
  std::vector<ContactEvent> enterEvents;

  // Raycast scratch (raycast.cpp), kept so that rays allocate nothing once warm.
  std::vector<int> rayChildren;
  btAlignedObjectArray<const btDbvtNode*> rayStack;
  std::vector<btCollisionObject*> neighbours;  // wakeNeighbours() scratch

  // A compound child's shape, read when its compound is searched (the shapes lie all over
  // memory), and its world frame and that frame's inverse, made on the first ray to test it.
  struct ChildFrame {
    const btCollisionShape* shape = nullptr;
    bool box = false;
    btVector3 halfExtents{0, 0, 0};  // a box's, with its margin
    bool made = false;
    btTransform transform;
    btTransform toLocal;
  };
  // A child of a compound in the world's frame (merged scenery), laid out for a batch's
  // rays: its bounds (in the world, as its compound's frame is the world's), and its world
  // frame and that frame's inverse.
  struct BatchChild {
    btVector3 bounds[2];
    bool insideLeaf = false;                  // its bounds lie within its compound's
    const btCollisionShape* shape = nullptr;  // for a child that is not a box
    btVector3 halfExtents{0, 0, 0};           // a box's, with its margin
    btTransform transform;
    btTransform toLocal;
  };
  // The compounds a car's wheel rays reached, with the leaves of each near the rays, kept
  // from step to step: a compound that has not moved is searched again only once the rays
  // leave the wider box it was searched for, and its children's frames are made once.
  struct RayNeighbourhood {
    struct Compound {
      const btCollisionObject* object = nullptr;
      std::uint32_t slot = 0;        // its body's, with the generation: a new body at the
      std::uint32_t generation = 0;  // same address, or in a reused slot, is another
      btTransform transform;         // where it stood when searched
      btTransform toLocal;           // world to the body's frame
      bool atOrigin = false;         // that frame is the world's (merged scenery)
      btVector3 min{0, 0, 0};        // the world box searched
      btVector3 max{0, 0, 0};
      std::vector<const btDbvtNode*> leaves;
      std::vector<ChildFrame> frames;  // one a leaf
      // The leaves near the current batch's box, their bounds copied side by side and in
      // child order: the order rays test children in, so no ray sorts them.
      struct Close {
        btVector3 bounds[2];
        int slot = 0;   // into leaves and frames
        int child = 0;  // the compound's child index
      };
      std::vector<Close> close;
      bool used = false;             // reached in the current batch
    };
    std::vector<Compound> compounds;
    btScalar reach = 0;  // how much wider than the batch's box a compound is searched
    // The broadphase's resting tree searched for a box `reach` wider than a batch's, kept
    // while that tree stands as it was and the batches' boxes lie inside: its leaves near a
    // batch are picked out of these, in the order a search of the tree visits them. Their
    // compounds in the world's frame have the children in that box laid out, in child
    // order: a ray tests all of those it crosses, and those away from its batch's box it
    // cannot cross.
    struct Resting {
      bool searched = false;
      std::uint64_t version = 0;  // the broadphase's restingVersion when searched
      struct Leaf {
        const btDbvtNode* node = nullptr;
        int first = -1;  // its children, [first, last), when laid out
        int last = -1;
      };
      // What the search found, for a box several reaches wider than the batch's.
      btVector3 farMin{0, 0, 0};
      btVector3 farMax{0, 0, 0};
      std::vector<Leaf> farLeaves;
      std::vector<BatchChild> farChildren;
      // Picked out of those for a box one reach wider: what the batches use.
      btVector3 min{0, 0, 0};
      btVector3 max{0, 0, 0};
      std::vector<Leaf> leaves;
      std::vector<BatchChild> children;
      std::vector<const btDbvtNode*> found;          // search scratch: the tree's leaves
      std::vector<const btDbvtNode*> foundChildren;  // and a compound's
    };
    Resting resting;
  };

  // A car's wheel rays are cast together: the broadphase, and each compound a ray reaches,
  // are searched for the box around all of them, and each ray then tests only the leaves
  // those searches found, with the same slab test and in the same order the full search
  // would, so that every hit is what a lone ray finds. A ray outside the box searches alone.
  struct RayBatch {
    bool active = false;
    btVector3 min{0, 0, 0};
    btVector3 max{0, 0, 0};
    std::vector<const btDbvtNode*> leaves;  // broadphase leaves overlapping the box
    // The same leaves' bounds and bodies side by side, in the same order: every ray of the
    // batch walks them, and the tree's nodes lie all over memory. What a leaf's body is, and
    // which of the neighbourhood's compounds it is, are looked up once for all the rays.
    struct Leaf {
      btVector3 bounds[2];
      const btCollisionObject* object = nullptr;
      const Body* body = nullptr;
      bool hits = false;  // by a ray that sees no triggers and ignores the batch's body
      int compound = -1;  // into near->compounds, once a ray has reached it
      // A compound in the world's frame (merged scenery) has its children near the box
      // laid out in `children`, [first, last), before any ray: then a ray tests them
      // straight from there.
      int first = -1;
      int last = -1;
      const std::vector<BatchChild>* children = nullptr;  // what first and last index
    };
    std::vector<Leaf> leafBounds;
    using Child = BatchChild;
    std::vector<Child> children;  // laid out for the moving leaves' compounds
    const Body* ignored = nullptr;          // left out of `leaves`: the batch's rays ignore it
    RayNeighbourhood* near = nullptr;       // the car's, or `single` for a batch on its own
    RayNeighbourhood single;
  };
  RayBatch rayBatch;
  // Every leaf of the broadphase's moving tree, in the order a search of it visits them,
  // while its version stands: each car's batch picks those near it out of these.
  struct MovingLeaves {
    bool known = false;
    std::uint64_t version = 0;
    std::vector<const btDbvtNode*> leaves;
  };
  MovingLeaves moving;
  // Rays cast until endRayBatch() that ignore `ignore` and whose ends lie in [min, max] use
  // the batch; `near`, kept by the caller between batches, lets compounds found before be
  // used again.
  void beginRayBatch(const btVector3& min, const btVector3& max, BodyId ignore, RayNeighbourhood* near = nullptr);
  void endRayBatch();
  RayBatch::Leaf* addBatchLeaf(const btDbvtNode& leaf);
  void layOutChildren(RayBatch::Leaf& entry);
  void searchResting(RayNeighbourhood& near, const btVector3& min, const btVector3& max);
  void layOutResting(RayNeighbourhood& near, const btVector3& min, const btVector3& max);
};

// Pairs in handle order: a's slot and generation, then b's. Sorting and looking up the
// touching pairs compares them many times a step.
inline std::uint64_t orderOf(BodyId id) { return (std::uint64_t{id.index} << 32) | id.generation; }
inline bool operator<(const TouchingPair& left, const TouchingPair& right) {
  const std::uint64_t leftA = orderOf(left.a);
  const std::uint64_t rightA = orderOf(right.a);
  if (leftA != rightA) return leftA < rightA;
  return orderOf(left.b) < orderOf(right.b);
}

// The body's world rotation: what its world transform's getRotation() gives, to the bit.
btQuaternion rotationOf(const Body& body);
std::string describe(BodyId id);

// Body building (body_build.cpp): what is wrong with a description, empty when nothing;
// then the shapes and the rigid body for a description that passed.
std::string findProblem(const BodyDesc& desc);
std::string findPoseProblem(const Pose& pose);  // for poses given at run time
Pose normalized(const Pose& pose);
std::string text(const glm::vec3& v);
void buildBody(const BodyDesc& desc, Body& body);
void setMassAndInertia(Body& body, float mass);
// Sleeping on or off as the body's motion asks (static bodies always count as asleep).
void applySleepPolicy(Body& body);

// Vehicles (vehicle_body.cpp). A vehicle casts its wheel rays and pushes its chassis before
// the world steps, as a wheel collider does inside an engine's step: the suspension impulse
// then meets gravity in the same velocity, and a parked car reads a speed of zero.
void updateBeforeStep(VehicleAction& vehicle);
void updateAfterStep(VehicleAction& vehicle);  // wheel poses follow the moved chassis
void detachFromWorld(VehicleAction& vehicle);  // for a world destroyed before its vehicles

}  // namespace platform::physics
