/*
 * Keeps the scene's components and the physics world in step with each other. Enabling, disabling
 * or changing a component mostly only marks its record dirty; the bodies are built later, by
 * flush() at the start of a fixed step, or sooner by built() and builtWheel() when something asks.
 * Each step then pushes settings and moved transforms into the world, advances it, writes the
 * results back and hands out the contacts. The transform's version number tells the two directions
 * apart: it is stored after each write made here, so a different number at the next push means
 * that something else moved the object.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>

#include "platform/log/log.h"

namespace platform {
namespace {

using physics::BodyId;
using physics::Pose;

constexpr float kPlaceholderRadius = 0.05f;

}  // namespace

PhysicsSystem::PhysicsSystem(Scene& scene) : scene_(scene) {}

PhysicsSystem::~PhysicsSystem() {
  // Components that outlive the system (none should) must not reach back into it.
  for (auto& record : records_) {
    record->component->system_ = nullptr;
    record->component->record_ = nullptr;
    for (WheelCollider* wheel : record->wheels) wheel->record_ = nullptr;
  }
  for (StaticCollider& entry : statics_) entry.collider->system_ = nullptr;
}

// The order matters. flush() comes first so that the push finds newly built bodies, and transforms
// are written before contacts go out, so handlers see the state after the step. dropRetired()
// comes last because exit events carry the keys of bodies already destroyed: one retired while
// steps_ is 4 has its exit reported in step 5, and its entry must last until then.
void PhysicsSystem::fixedStep(Scene&) {
  flush();
  pushBeforeStep();
  ++steps_;
  world_.step();
  pullAfterStep();
  dispatchContacts();
  dropRetired();
}

// Wheel models are placed for each drawn frame rather than in the step, and for sleeping and
// kinematic bodies too, which pullAfterStep() passes over.
void PhysicsSystem::beforeDraw(Scene&) {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    RigidBodyRecord& record = *records_[i];
    if (record.active && record.body.valid()) placeWheelModels(record);
  }
}

void PhysicsSystem::flush() {
  if (anyDirty_) {
    // Cleared before the loop, so that another record marked while this one is rebuilt raises the
    // flag again instead of being lost.
    anyDirty_ = false;
    for (std::size_t i = 0; i < records_.size(); ++i) {
      RigidBodyRecord& record = *records_[i];
      if (!record.dirty) continue;
      if (record.active) rebuild(record);
      // An inactive record just loses its mark, since rigidBodyEnabled() sets it again when the
      // object returns.
      record.dirty = false;
    }
  }
  // Statics come after the bodies because rebuild() takes colliders that now belong to a RigidBody
  // out of the static list.
  if (staticsDirty_) buildStatics();
}

// ---- Components coming and going --------------------------------------------------------

RigidBodyRecord* PhysicsSystem::recordOf(const RigidBody& body) const { return body.record_; }

// Finds the nearest RigidBody, starting at the object itself, which matches the way collect()
// stops at nested bodies. Nothing here tests whether that body is enabled, so the colliders under
// a disabled one do not turn into static scenery.
RigidBody* PhysicsSystem::ownerOf(const GameObject& object) const {
  for (const GameObject* at = &object; at; at = at->parent()) {
    if (RigidBody* body = at->getComponent<RigidBody>()) return body;
  }
  return nullptr;
}

void PhysicsSystem::markDirty(RigidBodyRecord& record) {
  // Only the first mark decides keepMotion. A body just enabled is already dirty with keepMotion
  // false, and its colliders marking it again must not change that.
  if (!record.dirty) {
    record.dirty = true;
    record.keepMotion = record.body.valid();
  }
  anyDirty_ = true;
}

void PhysicsSystem::rigidBodyEnabled(RigidBody& body) {
  RigidBodyRecord* record = recordOf(body);
  if (!record) {
    // Components and wheels hold plain pointers to their record, so each record is allocated on
    // its own and stays put when the vector grows.
    records_.push_back(std::make_unique<RigidBodyRecord>());
    record = records_.back().get();
    record->component = &body;
    body.record_ = record;
  }
  record->active = true;
  // Shown again: it comes back where its transform is, at rest.
  destroyBodies(*record);
  // Set directly rather than through markDirty(), so that keepMotion ends up false even if the
  // record was already dirty. Building waits, which lets colliders and wheels enabled in the same
  // go join a single build.
  record->dirty = true;
  record->keepMotion = false;
  anyDirty_ = true;
}

void PhysicsSystem::rigidBodyDisabled(RigidBody& body) {
  RigidBodyRecord* record = recordOf(body);
  if (!record) return;
  record->active = false;
  record->dirty = false;
  destroyBodies(*record);
}

void PhysicsSystem::forget(RigidBody& body) {
  RigidBodyRecord* record = recordOf(body);
  body.record_ = nullptr;
  body.system_ = nullptr;
  if (!record) return;
  destroyBodies(*record);
  std::erase_if(records_, [record](const std::unique_ptr<RigidBodyRecord>& r) { return r.get() == record; });
}

void PhysicsSystem::colliderChanged(Collider& collider, bool alive) {
  // Taken out first in every case, so a collider that is re-enabled or refreshed is not listed
  // twice, and one that has gained an owner leaves the statics.
  removeStatic(collider);
  if (RigidBody* owner = ownerOf(collider.gameObject())) {
    // `alive` is not needed here because collect() looks at the enabled state itself. An inactive
    // owner is left alone, as it is built afresh when enabled.
    if (RigidBodyRecord* record = recordOf(*owner); record && record->active) markDirty(*record);
    return;
  }
  if (alive) addStatic(collider);
}

void PhysicsSystem::forget(Collider& collider) {
  // Only our own lists: while a scene ends its objects go in any order, so the collider's
  // parents may be gone already. A body it was part of is rebuilt when its owner next
  // changes, or goes with the scene.
  removeStatic(collider);
  collider.system_ = nullptr;
}

void PhysicsSystem::wheelChanged(WheelCollider& wheel) {
  if (RigidBody* owner = ownerOf(wheel.gameObject())) {
    if (RigidBodyRecord* record = recordOf(*owner); record && record->active) markDirty(*record);
  }
}

void PhysicsSystem::forget(WheelCollider& wheel) {
  // Goes through the stored record instead of searching the parents. The pointer has to leave
  // record->wheels now, because destroyBodies() and the per-step loops follow it. The other wheels
  // stay correct, since index_ is the vehicle's number for a wheel and not its place in this list.
  if (RigidBodyRecord* record = wheel.record_) {
    std::erase(record->wheels, &wheel);
    markDirty(*record);
  }
  wheel.record_ = nullptr;
  wheel.index_ = -1;
  wheel.system_ = nullptr;
}

// ---- Building a RigidBody's bodies ------------------------------------------------------

Pose PhysicsSystem::bodyPose(const RigidBody& body) const {
  const Transform& transform = body.transform();
  const Quat rotation = transform.rotation();
  // The body's origin is its centre of mass, not the object's origin. With the object at y = 1, no
  // rotation and centerOfMass.y = -0.3, the body sits at y = 0.7; writeTransform() does the
  // reverse and gets 1 back.
  return {transform.position() + rotation * body.centerOfMass, rotation};
}

void PhysicsSystem::collect(GameObject& object, bool isRoot, std::vector<Collider*>& colliders,
                            std::vector<WheelCollider*>& wheels) const {
  // An inactive object ends the walk for its whole subtree, and so does a nested RigidBody below.
  if (!object.activeInHierarchy()) return;
  if (!isRoot && object.getComponent<RigidBody>()) return;  // a body of its own
  for (const auto& component : object.components()) {
    if (!component->isActiveAndEnabled()) continue;
    if (auto* collider = dynamic_cast<Collider*>(component.get())) colliders.push_back(collider);
    if (auto* wheel = dynamic_cast<WheelCollider*>(component.get())) wheels.push_back(wheel);
  }
  for (Transform* child : object.transform().children()) collect(child->gameObject(), false, colliders, wheels);
}

BodyId PhysicsSystem::createBody(physics::BodyDesc desc, GameObject* host, const std::vector<Collider*>& colliders) {
  // Every body gets a new key, even when a rebuild replaces an earlier one, so late events for the
  // old body cannot be mistaken for events of the new one.
  const std::uint64_t key = nextKey_++;
  desc.userKey = key;
  const BodyId id = world_.createBody(desc);
  if (!id.valid()) return id;
  BodyEntry entry;
  entry.host = host;
  entry.hostId = host ? host->id() : 0;
  // Shape i belongs to collider i, and members and centres keep that same numbering. The
  // placeholder shape has no collider, so it gets no member.
  for (std::size_t i = 0; i < colliders.size() && i < desc.shapes.size(); ++i) {
    GameObject& object = colliders[i]->gameObject();
    entry.members.push_back({&object, object.id(), boundsOf(desc.shapes[i])});
    const ShapeBounds& bounds = entry.members.back().bounds;
    entry.centres.emplace_back(bounds.local.position, bounds.reach);
  }
  entries_[key] = std::move(entry);
  return id;
}

void PhysicsSystem::retire(BodyId body) {
  if (!body.valid() || !world_.exists(body)) return;
  // The key is read from the body, so the lookup has to come before destroyBody(). The entry
  // itself is kept and only stamped with the current step.
  auto found = entries_.find(world_.userKey(body));
  if (found != entries_.end()) {
    found->second.retired = true;
    found->second.retiredAtStep = steps_;
    ++retiredCount_;
  }
  world_.destroyBody(body);
}

void PhysicsSystem::destroyBodies(RigidBodyRecord& record) {
  record.vehicle = physics::VehicleBody();  // before its chassis
  // Wheels are unhooked as well, so a query made before the next build gets nullptr and not an
  // index into a vehicle that is gone.
  for (WheelCollider* wheel : record.wheels) {
    wheel->record_ = nullptr;
    wheel->index_ = -1;
  }
  record.wheels.clear();
  retire(record.body);
  retire(record.triggerBody);
  // With the handles cleared, a second call does nothing, because retire() ignores an invalid id.
  record.body = {};
  record.triggerBody = {};
}

void PhysicsSystem::rebuild(RigidBodyRecord& record) {
  RigidBody& component = *record.component;
  glm::vec3 linear(0.f), angular(0.f);
  // Velocities must be read before destroyBodies(). They carry over only for a body that is in the
  // world, so changing a collider on a moving car does not stop it, while a body shown again
  // starts at rest.
  const bool keep = record.keepMotion && record.body.valid() && world_.inWorld(record.body);
  if (keep) {
    linear = world_.linearVelocity(record.body);
    angular = world_.angularVelocity(record.body);
  }
  destroyBodies(record);
  record.dirty = false;
  record.keepMotion = false;

  std::vector<Collider*> colliders;
  std::vector<WheelCollider*> wheels;
  collect(component.gameObject(), true, colliders, wheels);
  const Pose pose = bodyPose(component);
  physics::BodyDesc solid;
  physics::BodyDesc trigger;
  std::vector<Collider*> solidColliders;
  std::vector<Collider*> triggerColliders;
  for (Collider* collider : colliders) {
    removeStatic(*collider);  // a RigidBody added above a static collider takes it over
    std::string problem;
    std::optional<physics::ShapeDesc> shape = colliderShape(*collider, pose, problem);
    if (!shape) {
      debugLog("physics: " + collider->gameObject().path() + ": " + problem + "; the collider is left out");
      continue;
    }
    physics::BodyDesc& desc = collider->isTrigger ? trigger : solid;
    // Shape and collider are appended together and a failed shape adds neither, which keeps both
    // lists aligned for createBody().
    desc.shapes.push_back(std::move(*shape));
    (collider->isTrigger ? triggerColliders : solidColliders).push_back(collider);
  }
  // A body with triggers only is itself a trigger; one with nothing at all still carries
  // its wheels and takes forces, on a speck that touches nothing.
  const bool onlyTriggers = solid.shapes.empty() && !trigger.shapes.empty();
  // Three cases: no solid and two trigger shapes give one trigger body; one solid and one trigger
  // give two bodies; none of either gives the placeholder. `trigger` may have been moved from
  // here, so the later test checks onlyTriggers before it looks at trigger.shapes.
  physics::BodyDesc desc = onlyTriggers ? std::move(trigger) : std::move(solid);
  std::vector<Collider*> descColliders = onlyTriggers ? triggerColliders : solidColliders;
  desc.trigger = onlyTriggers;
  if (desc.shapes.empty()) {
    desc.shapes.push_back(physics::ShapeDesc::sphere(kPlaceholderRadius));
    desc.collisionEnabled = false;
  }
  // A negative mass counts as 0, which makes the body static.
  desc.mass = std::max(component.mass, 0.f);
  desc.drag = component.drag;
  desc.angularDrag = component.angularDrag;
  desc.useGravity = component.useGravity;
  desc.pose = pose;
  // A car is built dynamic and turned kinematic after its wheels are on.
  desc.kinematic = component.kinematic && wheels.empty();
  record.body = createBody(std::move(desc), &component.gameObject(), descColliders);
  // The dirty mark is already cleared, so a failed build is not retried every step but waits for
  // the next change.
  if (!record.body.valid()) {
    debugLog("physics: " + component.gameObject().path() + ": the RigidBody could not be built (see above)");
    return;
  }
  // Bullet switches contact response off for a whole body, so solid and trigger shapes cannot
  // share one. This second body has no motion of its own: the push and the pull move it along with
  // the main one.
  if (!onlyTriggers && !trigger.shapes.empty()) {
    trigger.trigger = true;
    trigger.kinematic = true;
    trigger.pose = pose;
    record.triggerBody = createBody(std::move(trigger), &component.gameObject(), triggerColliders);
  }
  record.wheels = std::move(wheels);
  buildWheels(record);
  if (component.kinematic && !world_.isKinematic(record.body)) world_.setKinematic(record.body, true);
  // Restored last, once the wheels and the kinematic state are set.
  if (keep) {
    world_.setLinearVelocity(record.body, linear);
    world_.setAngularVelocity(record.body, angular);
  }
  record.version = component.transform().version();
  // The component's raw value, not the clamped one: syncSettings() compares it with the field, and
  // a mass of -1 stored as 0 would look like a change at the next step.
  record.mass = component.mass;
  record.drag = component.drag;
  record.angularDrag = component.angularDrag;
  record.kinematic = component.kinematic;
  record.useGravity = component.useGravity;
}

void PhysicsSystem::buildWheels(RigidBodyRecord& record) {
  if (record.wheels.empty()) return;
  RigidBody& component = *record.component;
  if (component.mass <= 0.f) {
    debugLog("physics: " + component.gameObject().path() + ": a RigidBody with wheels needs a mass above 0");
    record.wheels.clear();
    return;
  }
  record.vehicle = physics::VehicleBody(world_, record.body);
  const Pose pose = world_.pose(record.body);
  // Turns world space into body space, measured from the centre of mass. For an unrotated body at
  // y = 0.7, a mount at y = 1 gets a connection point at y = 0.3.
  const Quat toBody = glm::inverse(pose.rotation);
  for (WheelCollider* wheel : record.wheels) {
    const Transform& mount = wheel->transform();
    const Quat mountRotation = mount.rotation();
    physics::WheelDesc desc;
    desc.connectionPoint = toBody * (mount.position() - pose.position);
    desc.direction = toBody * (mountRotation * Vec3(0.f, -1.f, 0.f));
    desc.axle = toBody * (mountRotation * Vec3(1.f, 0.f, 0.f));
    // Length and travel are equal so that the wheel can rise right up to its mount: 0.3 - 0.3 = 0.
    desc.suspensionRestLength = wheel->suspensionDistance;
    desc.maxSuspensionTravel = wheel->suspensionDistance;
    desc.radius = wheel->radius;
    desc.suspensionStiffness = wheel->suspensionStiffness;
    desc.dampingCompression = wheel->dampingCompression;
    desc.dampingRelaxation = wheel->dampingRelaxation;
    desc.frictionSlip = wheel->grip;
    desc.rollInfluence = wheel->rollInfluence;
    desc.steered = wheel->steered;
    desc.driven = wheel->driven;
    wheel->index_ = record.vehicle.addWheel(desc);
    // A wheel that fails stays in record.wheels with a negative index, which the control and model
    // loops skip.
    if (wheel->index_ < 0) {
      debugLog("physics: " + wheel->gameObject().path() + ": the WheelCollider could not be built (see above)");
      continue;
    }
    wheel->record_ = &record;
    // Keeps the way the model was turned relative to the car, so placeWheelModels() can put it
    // back on top of the wheel's pose.
    wheel->visualTurn_ = wheel->visual ? toBody * wheel->visual->rotation() : Quat(1.f, 0.f, 0.f, 0.f);
  }
}

RigidBodyRecord* PhysicsSystem::built(const RigidBody& body) {
  RigidBodyRecord* record = recordOf(body);
  if (!record || !record->active) return nullptr;
  // Builds on demand, so a velocity or force set right after enabling has a body to act on before
  // the first step.
  if (record->dirty) rebuild(*record);
  return record->body.valid() ? record : nullptr;
}

const physics::WheelState* PhysicsSystem::wheelState(const WheelCollider& wheel) {
  RigidBodyRecord* record = builtWheel(wheel);
  // Use the result at once: a rebuild replaces the vehicle it came from.
  return record ? &record->vehicle.wheelState(wheel.index_) : nullptr;
}

const physics::WheelState* PhysicsSystem::wheelContact(const WheelCollider& wheel) {
  RigidBodyRecord* record = builtWheel(wheel);
  return record ? &record->vehicle.wheelContact(wheel.index_) : nullptr;
}

RigidBodyRecord* PhysicsSystem::builtWheel(const WheelCollider& wheel) {
  RigidBodyRecord* record = wheel.record_;
  if (record && record->dirty && record->active) {
    rebuild(*record);
    // Read again because rebuild() clears the wheel's record and sets it only if the wheel was
    // built again.
    record = wheel.record_;
  }
  if (!record || wheel.index_ < 0 || !record->vehicle.valid()) return nullptr;
  return record;
}

void PhysicsSystem::resetToTransform(RigidBody& body) {
  RigidBodyRecord* record = built(body);
  if (!record) return;
  const Pose pose = bodyPose(body);
  world_.setPose(record->body, pose);
  world_.setLinearVelocity(record->body, Vec3(0.f));
  world_.setAngularVelocity(record->body, Vec3(0.f));
  if (record->triggerBody.valid()) world_.setPose(record->triggerBody, pose);
  // Stored so that the next push does not take this teleport for a move by someone else.
  record->version = body.transform().version();
}

// ---- Each step ---------------------------------------------------------------------------

void PhysicsSystem::syncSettings(RigidBodyRecord& record) {
  // The fields are public and can be written without a setter, so each is compared with the value
  // last handed to the world, and only differences are sent.
  const RigidBody& component = *record.component;
  if (component.kinematic != record.kinematic) {
    record.kinematic = component.kinematic;
    world_.setKinematic(record.body, component.kinematic);
  }
  if (component.drag != record.drag) {
    record.drag = component.drag;
    world_.setDrag(record.body, component.drag);
  }
  if (component.angularDrag != record.angularDrag) {
    record.angularDrag = component.angularDrag;
    world_.setAngularDrag(record.body, component.angularDrag);
  }
  if (component.useGravity != record.useGravity) {
    record.useGravity = component.useGravity;
    world_.setUseGravity(record.body, component.useGravity);
  }
  if (component.mass != record.mass) {
    // A body built without mass is static in the world: it needs building anew.
    if (record.mass > 0.f && component.mass > 0.f) world_.setMass(record.body, component.mass);
    else markDirty(record);
    // Updated on both paths, so a change is handled once. Going from 0 to 10 marks the record
    // after this step's flush(), so the static body normally stays for this step and is replaced
    // at the next.
    record.mass = component.mass;
  }
}

void PhysicsSystem::applyWheelControls(RigidBodyRecord& record) {
  if (!record.vehicle.valid()) return;
  for (const WheelCollider* wheel : record.wheels) {
    if (wheel->index_ < 0) continue;
    // Sent every step from the values kept on the component, so a vehicle fresh from a rebuild
    // gets its throttle, brake and steering back. Steering is held in degrees and passed on in
    // radians.
    record.vehicle.setControls(wheel->index_, wheel->motor_, wheel->brake_, glm::radians(wheel->steer_));
  }
}

void PhysicsSystem::pushBeforeStep() {
  followMovedStatics();
  for (std::size_t i = 0; i < records_.size(); ++i) {
    RigidBodyRecord& record = *records_[i];
    if (!record.active || !record.body.valid()) continue;
    // Must precede the transform check, which uses record.kinematic to choose between moving and
    // placing the body.
    syncSettings(record);
    const Transform& transform = record.component->transform();
    if (transform.version() != record.version) {
      const Pose pose = bodyPose(*record.component);
      if (record.kinematic) {
        world_.moveKinematic(record.body, pose);
        if (record.triggerBody.valid()) world_.moveKinematic(record.triggerBody, pose);
      } else {
        // Moved by someone else (a script placing the car): it goes there as it moves.
        world_.setPose(record.body, pose);
        if (record.triggerBody.valid()) world_.setPose(record.triggerBody, pose);
      }
      record.version = transform.version();
    }
    applyWheelControls(record);
  }
}

void PhysicsSystem::writeTransform(RigidBodyRecord& record, const Pose& pose) {
  Transform& transform = record.component->transform();
  transform.setPositionAndRotation(pose.position - pose.rotation * record.component->centerOfMass, pose.rotation);
  // Read after the write, as the write itself may change the version; otherwise pushBeforeStep()
  // would send this pose back as an outside move.
  record.version = transform.version();
}

// The visual follows the wheel's pose. A turn something else gave it since the last step (a
// spinner on the tyre, while the car follows waypoints) is kept on top of that pose, so both
// show: overwriting it would undo the spinner every step.
void PhysicsSystem::placeWheelModels(RigidBodyRecord& record) {
  if (!record.vehicle.valid()) return;
  for (WheelCollider* wheel : record.wheels) {
    if (!wheel->visual || wheel->index_ < 0) continue;
    Transform& visual = *wheel->visual;
    // The first placement is excluded, because the model's initial turn is already in visualTurn_.
    if (wheel->placed_ && visual.localRotation() != wheel->placedLocal_) {
      // Adds just the turn made since the last placement: left at 0 degrees and found at 10, the
      // wheel gains 10, and another 10 next time makes 20. Normalizing stops rounding errors from
      // building up over many frames.
      wheel->addedTurn_ = glm::normalize(wheel->addedTurn_ * glm::inverse(wheel->placedLocal_) * visual.localRotation());
    }
    const physics::WheelState& state = record.vehicle.wheelState(wheel->index_);
    visual.setPositionAndRotation(state.pose.position, state.pose.rotation * wheel->visualTurn_ * wheel->addedTurn_);
    // Read back rather than computed, because the comparison above is exact and a rounding
    // difference from the world-to-local conversion would count as a turn.
    wheel->placedLocal_ = visual.localRotation();
    wheel->placed_ = true;
  }
}

void PhysicsSystem::pullAfterStep() {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    RigidBodyRecord& record = *records_[i];
    if (!record.active || !record.body.valid()) continue;
    // An asleep body has not moved: its transform is still what the last step wrote.
    if (!record.kinematic && world_.isAwake(record.body)) {
      const Pose pose = world_.pose(record.body);
      writeTransform(record, pose);
      // A dynamic body's triggers are carried along here, since the solver moves only the main
      // body.
      if (record.triggerBody.valid()) world_.setPose(record.triggerBody, pose);
    }
  }
}

}  // namespace platform
