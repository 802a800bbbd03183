/*
 * Turns handle-based calls into work on Bullet rigid bodies: a call finds the Body behind the
 * handle, checks its input, then changes Bullet and the Body's own settings together. Bodies live
 * in numbered slots that are reused under a higher generation, which is how old handles go stale.
 * One step saves velocities, updates the vehicles, runs Bullet once, updates the vehicles again
 * and gathers contact events. Bullet asks the pair filter who may touch, so a change to that
 * answer needs the body's pairs rebuilt. Sleeping bodies are left alone by Bullet, so calls that
 * disturb a body also wake it and, where support or contact may change, its neighbours.
 */
#include "platform/physics/world.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/log/log.h"
#include "platform/physics/bullet_world.h"

namespace platform::physics {
namespace {

// NaN and infinity fail as well as negative numbers; zero passes.
bool isNonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

bool isFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns nothing, so a void caller can write `return logProblem(...)` to log and leave in one
// statement.
void logProblem(const char* operation, BodyId id, const std::string& problem) {
  debugLog(std::string("physics: ") + operation + " on " + describe(id) + ": " + problem);
}

}  // namespace

// Prints slot and generation, so two users of one slot can be told apart in the log: index 3,
// generation 2 reads "body 3/2".
std::string describe(BodyId id) {
  if (!id.valid()) return "an empty body handle";
  return "body " + std::to_string(id.index) + "/" + std::to_string(id.generation);
}

ShapeDesc ShapeDesc::box(const glm::vec3& halfExtents, const Pose& local) {
  ShapeDesc shape;
  shape.kind = ShapeKind::Box;
  shape.halfExtents = halfExtents;
  shape.local = local;
  return shape;
}

ShapeDesc ShapeDesc::sphere(float radius, const Pose& local) {
  ShapeDesc shape;
  shape.kind = ShapeKind::Sphere;
  shape.radius = radius;
  shape.local = local;
  return shape;
}

ShapeDesc ShapeDesc::capsule(float radius, float height, const Pose& local) {
  ShapeDesc shape;
  shape.kind = ShapeKind::Capsule;
  shape.radius = radius;
  shape.height = height;
  shape.local = local;
  return shape;
}

// Takes both lists by value and moves them in, so a caller that passes temporaries pays for no
// copy. Nothing is checked here; a description is examined when createBody gets it.
ShapeDesc ShapeDesc::mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices, const Pose& local) {
  ShapeDesc shape;
  shape.kind = ShapeKind::TriangleMesh;
  shape.vertices = std::move(vertices);
  shape.indices = std::move(indices);
  shape.local = local;
  return shape;
}

// ---- The Bullet side -------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  // Bullet asks this when two bounding boxes start to overlap and remembers the pair, so a later
  // change of trigger, motion or collision state is not noticed until refreshPairs makes it ask
  // again. An object with no Body behind it pairs with nothing.
  const Body* body0 = world->bodyOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const Body* body1 = world->bodyOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  return body0 != nullptr && body1 != nullptr && world->canTouch(*body0, *body1);
}

// The Bullet world keeps plain pointers to the dispatcher, broadphase, solver and configuration,
// so they must outlive it; the destructor sees to that.
PhysicsWorld::Impl::Impl() {
  world = std::make_unique<DragWorld>(*this, &dispatcher, &broadphase, &solver, &collisionConfig);
  world->setGravity(btVector3(0, kGravity, 0));
  // Static bodies never move by themselves; setPose refreshes their bounds when they are moved.
  world->setForceUpdateAllAabbs(false);
  // Set before the filter is installed, because the filter follows this pointer on its first
  // question.
  pairFilter.world = this;
  world->getPairCache()->setOverlapFilterCallback(&pairFilter);
  btContactSolverInfo& solverInfo = world->getSolverInfo();
  solverInfo.m_numIterations = 10;
  solverInfo.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;  // same inputs, same order, same poses
}

// Vehicles go first, while the bodies and the Bullet world they use still exist. The loop ends
// only because detachFromWorld takes the vehicle out of `vehicles`; keep that true when changing
// it.
PhysicsWorld::Impl::~Impl() {
  while (!vehicles.empty()) detachFromWorld(*vehicles.back());
  for (Body& body : bodies) {
    if (body.alive && body.inWorld) removeRigid(body);
  }
  // Destroyed by hand so that it goes before the broadphase and dispatcher it still uses while
  // shutting down, whatever order the members are declared in.
  world.reset();
}

void PhysicsWorld::Impl::reportMissing(BodyId id, const char* operation) const {
  logProblem(operation, id, "no such body");
}

// Who may touch whom follows the usual engine rules: something must move under forces, or
// a trigger must watch a kinematic body; triggers do not watch each other.
bool PhysicsWorld::Impl::canTouch(const Body& a, const Body& b) const {
  if (!a.collisionEnabled || !b.collisionEnabled) return false;
  if (a.trigger && b.trigger) return false;
  // One dynamic body is enough: a crate meets static ground, a kinematic lift or a trigger alike.
  if (a.motion() == Motion::Dynamic || b.motion() == Motion::Dynamic) return true;
  if (a.motion() == Motion::Static && b.motion() == Motion::Static) return false;
  // Neither body is dynamic here and at least one is kinematic. A kinematic door therefore passes
  // through a static wall, but is noticed by a static trigger.
  return a.trigger || b.trigger;
}

// An `ignore` handle that names no live body turns into null, which matches no body, so nothing is
// left out.
bool PhysicsWorld::Impl::rayCanHit(const Body& body, BodyId ignore, bool hitTriggers) const {
  return rayCanHit(body, find(ignore), hitTriggers);
}

// Takes the ignored body already looked up, so a caller that tests many bodies along one ray needs
// a single lookup.
bool PhysicsWorld::Impl::rayCanHit(const Body& body, const Body* ignored, bool hitTriggers) const {
  if (!body.collisionEnabled) return false;
  if (body.trigger && !hitTriggers) return false;
  return ignored != &body;
}

void PhysicsWorld::Impl::addRigid(Body& body) {
  // Our pair filter decides everything, so Bullet's own groups let all pairs through.
  world->addRigidBody(body.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // This flag must mirror Bullet's own list: callers read it to avoid removing a body twice.
  body.inWorld = true;
}

void PhysicsWorld::Impl::removeRigid(Body& body) {
  world->removeRigidBody(body.rigid.get());
  body.inWorld = false;
}

// Removal drops the pairs Bullet remembers, and adding the body again makes it put each overlap to
// the pair filter afresh. A body out of the world has no pairs, and is asked about when it
// returns.
void PhysicsWorld::Impl::refreshPairs(Body& body) {
  if (!body.inWorld) return;
  removeRigid(body);
  addRigid(body);
}

// Static and kinematic bodies are skipped because a forced activate would mark even those as
// active.
void PhysicsWorld::Impl::wake(Body& body) {
  if (body.motion() != Motion::Dynamic) return;
  // activate() leaves a body that never sleeps alone and restarts a sleeper's rest clock.
  body.rigid->activate(true);
}

namespace {

// Only gathers the objects, so that waking them starts after the broadphase query has finished.
struct OverlapCollector : btBroadphaseAabbCallback {
  std::vector<btCollisionObject*>* found = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    found->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace

// Finds neighbours through the body's current bounds, and does nothing for a body out of the
// world. Callers must therefore call it before a removal, and after an insertion or a move to
// reach what is at the new place.
void PhysicsWorld::Impl::wakeNeighbours(const Body& body) {
  if (!body.inWorld) return;
  btVector3 low, high;
  body.rigid->getCollisionShape()->getAabb(body.rigid->getWorldTransform(), low, high);
  // A touching neighbour may sit just outside the bounds (Bullet keeps contacts to ~2 cm).
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  neighbours.clear();
  OverlapCollector collector;
  collector.found = &neighbours;
  broadphase.aabbTest(low - margin, high + margin, collector);
  for (btCollisionObject* object : neighbours) {
    // The user index is the slot number given in createBody. Bullet's default is -1, so an object
    // that never got one is skipped.
    const int index = object->getUserIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= bodies.size()) continue;
    Body& other = bodies[static_cast<std::size_t>(index)];
    if (other.alive && &other != &body) wake(other);
  }
}

// The solver changes velocities as it resolves contacts, so the approach speed of an impact has to
// be saved before the step.
void PhysicsWorld::Impl::recordVelocities() {
  for (Body& body : bodies) {
    if (!body.alive || !body.inWorld || body.motion() != Motion::Dynamic) continue;
    if (!body.rigid->isActive()) continue;
    body.linearBeforeStep = toGlm(body.rigid->getLinearVelocity());
    body.angularBeforeStep = toGlm(body.rigid->getAngularVelocity());
  }
}

void PhysicsWorld::Impl::applyDrag() {
  for (Body& body : bodies) {
    if (!body.alive || !body.inWorld || body.motion() != Motion::Dynamic) continue;
    btRigidBody& rigid = *body.rigid;
    if (!rigid.isActive()) continue;  // asleep: still, and Bullet does not move it
    // Dividing keeps the factor above zero, so even huge drag slows a body without reversing it:
    // drag 50 gives 1 / (1 + 50 * 0.02) = 0.5, half the speed each step. The formula uses
    // kFixedStep, so it relies on step() never passing Bullet another length.
    rigid.setLinearVelocity(rigid.getLinearVelocity() * (1.0f / (1.0f + body.drag * kFixedStep)));
    rigid.setAngularVelocity(rigid.getAngularVelocity() * (1.0f / (1.0f + body.angularDrag * kFixedStep)));
  }
}

// Bullet calls this after solving contacts and before moving bodies, so drag acts on velocities
// that already include gravity and contact impulses, and the slowed velocity is the one that moves
// the body.
void DragWorld::integrateTransforms(btScalar timeStep) {
  owner_.applyDrag();
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

// ---- PhysicsWorld ----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

// The order matters: velocities are saved before vehicles or the solver can change them, tyre
// forces must be in place before Bullet runs, and events are gathered once the contacts are final.
void PhysicsWorld::step() {
  impl_->recordVelocities();
  for (VehicleAction* vehicle : impl_->vehicles) updateBeforeStep(*vehicle);
  // No substeps: one call, one solver step of exactly kFixedStep.
  impl_->world->stepSimulation(kFixedStep, 0, kFixedStep);
  for (VehicleAction* vehicle : impl_->vehicles) updateAfterStep(*vehicle);
  impl_->collectContacts();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
  const std::string problem = findProblem(desc);
  if (!problem.empty()) {
    debugLog("physics: cannot create a body (user key " + std::to_string(desc.userKey) + "): " + problem);
    return {};
  }
  std::uint32_t index = 0;
  // The slot freed last is reused first, so the same sequence of calls hands out the same handles.
  if (impl_->freeSlots.empty()) {
    index = static_cast<std::uint32_t>(impl_->bodies.size());
    impl_->bodies.emplace_back();
  } else {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  }
  Body& body = impl_->bodies[index];
  // Read before the slot is reset, which would lose the count. If 3/1 was destroyed, slot 3 comes
  // back as 3/2 and the old handle no longer matches.
  const std::uint32_t generation = body.generation + 1;
  body = Body{};
  body.generation = generation;
  body.alive = true;
  buildBody(desc, body);
  // Links the Bullet object back to its slot; wakeNeighbours depends on it to get from an overlap
  // to a Body.
  body.rigid->setUserIndex(static_cast<int>(index));
  impl_->addRigid(body);
  return {index, generation};
}

void PhysicsWorld::destroyBody(BodyId id) {
  Body* body = impl_->require(id, "destroyBody");
  if (body == nullptr) return;
  // Must run while the body is still in the world, or its neighbours cannot be found and would
  // stay asleep in mid-air.
  impl_->wakeNeighbours(*body);  // what rested on it falls
  if (body->inWorld) impl_->removeRigid(*body);
  // A Bullet rigid body points at its shape without owning it, and a mesh shape does the same with
  // its triangles, so they are released in that order. The generation stays, for the next user of
  // the slot to count on from.
  body->rigid.reset();
  body->shapes.clear();
  body->meshes.clear();
  body->alive = false;
  impl_->freeSlots.push_back(id.index);
}

// Uses find rather than require, so asking about a stale handle is an ordinary question and logs
// nothing.
bool PhysicsWorld::exists(BodyId id) const { return impl_->find(id) != nullptr; }

// Zero can mean a missing body or one created with key 0; use exists() to tell them apart.
std::uint64_t PhysicsWorld::userKey(BodyId id) const {
  const Body* body = impl_->require(id, "userKey");
  return body != nullptr ? body->userKey : 0;
}

void PhysicsWorld::removeFromWorld(BodyId id) {
  Body* body = impl_->require(id, "removeFromWorld");
  if (body == nullptr || !body->inWorld) return;
  // Before the removal, because afterwards the neighbour search does nothing.
  impl_->wakeNeighbours(*body);
  impl_->removeRigid(*body);
}

void PhysicsWorld::addToWorld(BodyId id, const Pose& pose) {
  Body* body = impl_->require(id, "addToWorld");
  if (body == nullptr) return;
  const std::string problem = findPoseProblem(pose);
  if (!problem.empty()) return logProblem("addToWorld", id, problem);
  // A body already in the world is taken out first, so it is never added twice and its pairs start
  // afresh at the new pose.
  if (body->inWorld) impl_->removeRigid(*body);
  btRigidBody& rigid = *body->rigid;
  const btTransform transform = toBullet(normalized(pose));
  rigid.setWorldTransform(transform);
  rigid.setInterpolationWorldTransform(transform);
  rigid.setLinearVelocity(btVector3(0, 0, 0));
  rigid.setAngularVelocity(btVector3(0, 0, 0));
  rigid.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  // A force given just before the body was removed would still be stored, as Bullet clears forces
  // only for bodies in its world, and would act on the first step back.
  rigid.clearForces();
  impl_->addRigid(*body);
  impl_->wake(*body);
  // Comes after addRigid, since the search needs the body in the world at its new place.
  impl_->wakeNeighbours(*body);
}

bool PhysicsWorld::inWorld(BodyId id) const {
  const Body* body = impl_->find(id);
  return body != nullptr && body->inWorld;
}

// Velocity is left as it was, so a moving dynamic body goes on moving from the new pose;
// addToWorld is the call that also stops it.
void PhysicsWorld::setPose(BodyId id, const Pose& pose) {
  Body* body = impl_->require(id, "setPose");
  if (body == nullptr) return;
  const std::string problem = findPoseProblem(pose);
  if (!problem.empty()) return logProblem("setPose", id, problem);
  const btTransform transform = toBullet(normalized(pose));
  // The interpolation transform is where Bullet thinks the body came from; matching it means
  // a teleported kinematic body gets no velocity out of the jump.
  // A teleport wakes the body, what rested against it where it was, and what it lands on.
  impl_->wakeNeighbours(*body);
  body->rigid->setWorldTransform(transform);
  body->rigid->setInterpolationWorldTransform(transform);
  // Bounds of static bodies are not refreshed during a step, so without this a moved wall would
  // still be found at its old place.
  if (body->inWorld) impl_->world->updateSingleAabb(body->rigid.get());
  impl_->wake(*body);
  impl_->wakeNeighbours(*body);
}

void PhysicsWorld::moveKinematic(BodyId id, const Pose& pose) {
  Body* body = impl_->require(id, "moveKinematic");
  if (body == nullptr) return;
  if (!body->kinematic) return logProblem("moveKinematic", id, "the body is not kinematic; use setPose");
  const std::string problem = findPoseProblem(pose);
  if (!problem.empty()) return logProblem("moveKinematic", id, problem);
  // The interpolation transform is deliberately left at the old pose. Bullet takes the body's
  // velocity from the difference between the two, so a move of 0.1 m in a 0.02 s step pushes
  // things at 5 m/s.
  body->rigid->setWorldTransform(toBullet(normalized(pose)));
  if (body->inWorld) impl_->world->updateSingleAabb(body->rigid.get());
}

Pose PhysicsWorld::pose(BodyId id) const {
  const Body* body = impl_->require(id, "pose");
  if (body == nullptr) return Pose{};
  return {toGlm(body->rigid->getWorldTransform().getOrigin()), toGlm(rotationOf(*body))};
}

// Converts the rotation matrix to a quaternion only when the matrix has changed since the last
// call, and otherwise returns the stored result. The cache is updated even through a const Body.
btQuaternion rotationOf(const Body& body) {
  const btMatrix3x3& basis = body.rigid->getWorldTransform().getBasis();
  bool same = body.rotationKnown;
  for (int row = 0; row < 3 && same; ++row) {
    for (int axis = 0; axis < 3; ++axis) {
      // Compares bits rather than values: NaN never equals itself and would be converted on every
      // call, while 0 and -0 would pass as the same matrix.
      if (std::bit_cast<std::uint32_t>(basis[row][axis]) != std::bit_cast<std::uint32_t>(body.rotatedBasis[row][axis])) {
        same = false;
        break;
      }
    }
  }
  if (!same) {
    body.rotatedBasis = basis;
    basis.getRotation(body.rotation);
    body.rotationKnown = true;
  }
  return body.rotation;
}

void PhysicsWorld::setLinearVelocity(BodyId id, const glm::vec3& velocity) {
  Body* body = impl_->require(id, "setLinearVelocity");
  if (body == nullptr) return;
  if (!isFinite(velocity)) return logProblem("setLinearVelocity", id, "velocity is not finite: " + text(velocity));
  if (body->motion() != Motion::Dynamic) return;
  // Compared before the write, so giving a resting body the velocity it already has, such as zero
  // every step, does not keep it awake.
  if (body->rigid->getLinearVelocity() != toBullet(velocity)) impl_->wake(*body);
  body->rigid->setLinearVelocity(toBullet(velocity));
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const {
  const Body* body = impl_->require(id, "linearVelocity");
  return body != nullptr ? toGlm(body->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, const glm::vec3& velocity) {
  Body* body = impl_->require(id, "setAngularVelocity");
  if (body == nullptr) return;
  if (!isFinite(velocity)) return logProblem("setAngularVelocity", id, "velocity is not finite: " + text(velocity));
  if (body->motion() != Motion::Dynamic) return;
  if (body->rigid->getAngularVelocity() != toBullet(velocity)) impl_->wake(*body);
  body->rigid->setAngularVelocity(toBullet(velocity));
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  const Body* body = impl_->require(id, "angularVelocity");
  return body != nullptr ? toGlm(body->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

float PhysicsWorld::speed(BodyId id) const { return glm::length(linearVelocity(id)); }

glm::vec3 PhysicsWorld::velocityAtPoint(BodyId id, const glm::vec3& worldPoint) const {
  const Body* body = impl_->require(id, "velocityAtPoint");
  if (body == nullptr) return glm::vec3(0.0f);
  const btRigidBody& rigid = *body->rigid;
  // Bullet wants the offset from the centre of mass, not a world point, and adds spin cross offset
  // to the linear velocity. A body turning at 2 rad/s moves 6 m/s faster or slower at a point 3 m
  // out, where the two line up.
  return toGlm(rigid.getVelocityInLocalPoint(toBullet(worldPoint) - rigid.getCenterOfMassPosition()));
}

void PhysicsWorld::addForce(BodyId id, const glm::vec3& force) {
  Body* body = impl_->require(id, "addForce");
  if (body == nullptr) return;
  if (!isFinite(force)) return logProblem("addForce", id, "force is not finite: " + text(force));
  // Ignored without a log. A force on a body out of the world would not be cleared by the step and
  // would wait for its return.
  if (body->motion() != Motion::Dynamic || !body->inWorld) return;
  // A zero force does not wake the body, so a caller may pass its force every step and still let
  // the body fall asleep.
  if (force != glm::vec3(0.0f)) impl_->wake(*body);
  body->rigid->applyCentralForce(toBullet(force));
}

void PhysicsWorld::addForceAtPosition(BodyId id, const glm::vec3& force, const glm::vec3& worldPoint) {
  Body* body = impl_->require(id, "addForceAtPosition");
  if (body == nullptr) return;
  if (!isFinite(force) || !isFinite(worldPoint)) {
    return logProblem("addForceAtPosition", id, "force or point is not finite: " + text(force) + " at " + text(worldPoint));
  }
  if (body->motion() != Motion::Dynamic || !body->inWorld) return;
  if (force != glm::vec3(0.0f)) impl_->wake(*body);
  btRigidBody& rigid = *body->rigid;
  // The offset from the centre of mass makes the force turn the body too: 100 N at right angles to
  // a 2 m arm adds 200 N m of torque.
  rigid.applyForce(toBullet(force), toBullet(worldPoint) - rigid.getCenterOfMassPosition());
}

void PhysicsWorld::addTorque(BodyId id, const glm::vec3& torque) {
  Body* body = impl_->require(id, "addTorque");
  if (body == nullptr) return;
  if (!isFinite(torque)) return logProblem("addTorque", id, "torque is not finite: " + text(torque));
  if (body->motion() != Motion::Dynamic || !body->inWorld) return;
  if (torque != glm::vec3(0.0f)) impl_->wake(*body);
  body->rigid->applyTorque(toBullet(torque));
}

void PhysicsWorld::setDrag(BodyId id, float drag) {
  Body* body = impl_->require(id, "setDrag");
  if (body == nullptr) return;
  if (!isNonNegative(drag)) return logProblem("setDrag", id, "drag must be 0 or more, got " + std::to_string(drag));
  // Kept in Body for applyDrag to read at the next step. No wake is needed, since drag cannot set
  // a resting body moving.
  body->drag = drag;
}

float PhysicsWorld::drag(BodyId id) const {
  const Body* body = impl_->require(id, "drag");
  return body != nullptr ? body->drag : 0.0f;
}

void PhysicsWorld::setAngularDrag(BodyId id, float angularDrag) {
  Body* body = impl_->require(id, "setAngularDrag");
  if (body == nullptr) return;
  if (!isNonNegative(angularDrag)) {
    return logProblem("setAngularDrag", id, "angular drag must be 0 or more, got " + std::to_string(angularDrag));
  }
  body->angularDrag = angularDrag;
}

float PhysicsWorld::angularDrag(BodyId id) const {
  const Body* body = impl_->require(id, "angularDrag");
  return body != nullptr ? body->angularDrag : 0.0f;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  Body* body = impl_->require(id, "setMass");
  if (body == nullptr) return;
  // Zero is refused because mass 0 is what marks a body as static.
  if (!std::isfinite(mass) || mass <= 0.0f) {
    return logProblem("setMass", id, "mass must be positive, got " + std::to_string(mass));
  }
  if (body->motion() == Motion::Static) return logProblem("setMass", id, "a static body has no mass to set");
  setMassAndInertia(*body, mass);
  impl_->wake(*body);
}

float PhysicsWorld::mass(BodyId id) const {
  const Body* body = impl_->require(id, "mass");
  return body != nullptr ? body->mass : 0.0f;
}

// Bullet keeps a gravity value per body and copies the world's into it on adding, unless the flag
// forbids it. Flag and value must change together: the value acts now, the flag keeps it when the
// body is removed and added again.
void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
  Body* body = impl_->require(id, "setUseGravity");
  if (body == nullptr) return;
  body->useGravity = useGravity;
  btRigidBody& rigid = *body->rigid;
  if (useGravity) {
    rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(impl_->world->getGravity());
  } else {
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(btVector3(0, 0, 0));
  }
  // A sleeper would otherwise hang where it is after gravity comes back.
  impl_->wake(*body);
}

bool PhysicsWorld::useGravity(BodyId id) const {
  const Body* body = impl_->require(id, "useGravity");
  return body != nullptr && body->useGravity;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  Body* body = impl_->require(id, "setKinematic");
  // Repeating the current state leaves at once, so it does not stop a moving body through the
  // resets below.
  if (body == nullptr || body->kinematic == kinematic) return;
  // Bullet's triangle meshes cannot be dynamic. With mass 0 the change is allowed, because the
  // body then becomes static.
  if (!kinematic && body->hasMesh && body->mass > 0.0f) {
    return logProblem("setKinematic", id, "a body with a triangle mesh cannot move under forces");
  }
  body->kinematic = kinematic;
  setMassAndInertia(*body, body->mass);
  btRigidBody& rigid = *body->rigid;
  // Bullet gives a kinematic body a velocity from its moves; left in place, it would fling the
  // body off once it turns dynamic.
  rigid.setLinearVelocity(btVector3(0, 0, 0));
  rigid.setAngularVelocity(btVector3(0, 0, 0));
  rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
  rigid.clearForces();
  // What a pair may do depends on how its bodies move, so the filter has to be asked again.
  impl_->refreshPairs(*body);
  impl_->wake(*body);
  impl_->wakeNeighbours(*body);
}

bool PhysicsWorld::isKinematic(BodyId id) const {
  const Body* body = impl_->require(id, "isKinematic");
  return body != nullptr && body->kinematic;
}

bool PhysicsWorld::isAwake(BodyId id) const {
  const Body* body = impl_->find(id);
  return body != nullptr && body->motion() != Motion::Static && body->rigid->isActive();
}

bool PhysicsWorld::isTrigger(BodyId id) const {
  const Body* body = impl_->require(id, "isTrigger");
  return body != nullptr && body->trigger;
}

void PhysicsWorld::setCollisionEnabled(BodyId id, bool enabled) {
  Body* body = impl_->require(id, "setCollisionEnabled");
  if (body == nullptr || body->collisionEnabled == enabled) return;
  body->collisionEnabled = enabled;
  impl_->refreshPairs(*body);
  impl_->wake(*body);
  // The body stays in the broadphase with collision off, so what rested on it can still be found
  // here and woken to fall.
  impl_->wakeNeighbours(*body);
}

bool PhysicsWorld::collisionEnabled(BodyId id) const {
  const Body* body = impl_->require(id, "collisionEnabled");
  return body != nullptr && body->collisionEnabled;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& from, const glm::vec3& to, BodyId ignore,
                                                bool hitTriggers) const {
  // There is no single body to name in the message, so both ends of the segment are logged
  // instead; the caller sees the same empty result as for a miss.
  if (!isFinite(from) || !isFinite(to)) {
    debugLog("physics: raycast from " + text(from) + " to " + text(to) + ": not finite");
    return std::nullopt;
  }
  return impl_->raycast(toBullet(from), toBullet(to), ignore, hitTriggers);
}

}  // namespace platform::physics
