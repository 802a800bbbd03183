// The physics components themselves: thin handles that keep their fields and ask the
// scene's PhysicsSystem for the rest.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_system.h"

namespace platform {
namespace {

// The address of an inherited member has type Collider::*, not T::*, so each is cast to register
// it on the concrete type. The describe of each of the four collider shapes calls this before
// adding its own fields.
template <class T>
void describeCollider(TypeBuilder<T>& type) {
  // The base's members, seen as members of T.
  type.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
      .field("center", static_cast<Vec3 T::*>(&Collider::center))
      .operation("refresh", static_cast<void (T::*)()>(&Collider::refresh));
}

}  // namespace

// ---- RigidBody ----

void RigidBody::describe(TypeBuilder<RigidBody>& type) {
  // drag and kinematic are properties because their setters must also reach a body that is already
  // built. The plain fields only store the new value when written. speed is given a getter and no
  // setter.
  type.field("mass", &RigidBody::mass)
      .property<float>("drag", [](const RigidBody& b) { return b.drag; }, [](RigidBody& b, const float& v) { b.setDrag(v); })
      .field("angularDrag", &RigidBody::angularDrag)
      .property<bool>("kinematic", [](const RigidBody& b) { return b.kinematic; },
                      [](RigidBody& b, const bool& v) { b.setKinematic(v); })
      .field("useGravity", &RigidBody::useGravity)
      .field("centerOfMass", &RigidBody::centerOfMass)
      .property<float>("speed", [](const RigidBody& b) { return b.speed(); })
      .operation("resetToTransform", &RigidBody::resetToTransform);
}

// system_ is first set in OnEnable, so a body that was never enabled has nothing to be forgotten.
// When it is set, the PhysicsSystem must still be alive here.
RigidBody::~RigidBody() {
  if (system_) system_->forget(*this);
}

void RigidBody::OnEnable() {
  system_ = &scene().system<PhysicsSystem>();
  system_->rigidBodyEnabled(*this);
}

// system_ is kept, so later calls still ask the system whether a record exists, and the destructor
// can still have the body forgotten.
void RigidBody::OnDisable() {
  if (system_) system_->rigidBodyDisabled(*this);
}

// The field is written first and holds the value even when no body is built. With a body, the
// world and the record are updated together, so the record keeps matching what the world was
// given.
void RigidBody::setDrag(float newDrag) {
  drag = newDrag;
  if (RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr) {
    system_->world().setDrag(record->body, newDrag);
    record->drag = newDrag;
  }
}

// Follows the same three-way update as setDrag: field, world, then record.
void RigidBody::setKinematic(bool isKinematic) {
  kinematic = isKinematic;
  if (RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr) {
    system_->world().setKinematic(record->body, isKinematic);
    record->kinematic = isKinematic;
  }
}

// Reads the world directly rather than a stored copy; without a built body the answer is zero.
Vec3 RigidBody::velocity() const {
  RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr;
  return record ? system_->world().linearVelocity(record->body) : Vec3(0.f);
}

// Without a built body the value is dropped, not remembered: there is no field to hold it, unlike
// drag. Setting a velocity before the body exists therefore has no effect. The same goes for
// setAngularVelocity and both force calls.
void RigidBody::setVelocity(const Vec3& newVelocity) {
  if (RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr) {
    system_->world().setLinearVelocity(record->body, newVelocity);
  }
}

Vec3 RigidBody::angularVelocity() const {
  RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr;
  return record ? system_->world().angularVelocity(record->body) : Vec3(0.f);
}

void RigidBody::setAngularVelocity(const Vec3& newVelocity) {
  if (RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr) {
    system_->world().setAngularVelocity(record->body, newVelocity);
  }
}

void RigidBody::addForce(const Vec3& force) {
  if (RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr) {
    system_->world().addForce(record->body, force);
  }
}

// The point is in world space, not relative to the body.
void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint) {
  if (RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr) {
    system_->world().addForceAtPosition(record->body, force, worldPoint);
  }
}

void RigidBody::resetToTransform() {
  if (system_) system_->resetToTransform(*this);
}

// Without a built body, the transform answers instead. The world's pose sits at the centre of
// mass, so the offset is rotated and taken away to get back to the object's origin. With
// centerOfMass (0, -0.5, 0) and an unrotated pose at (0, 1, 0), the origin is (0, 1.5, 0).
Vec3 RigidBody::position() const {
  RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr;
  if (!record) return transform().position();
  const physics::Pose pose = system_->world().pose(record->body);
  return pose.position - pose.rotation * centerOfMass;
}

// The centre of mass shifts only the position, so the world's rotation is returned as it is.
Quat RigidBody::rotation() const {
  RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr;
  return record ? system_->world().pose(record->body).rotation : transform().rotation();
}

// Having a record isn't enough: the world is asked as well, so a built body can still answer
// false.
bool RigidBody::inWorld() const {
  RigidBodyRecord* record = system_ ? system_->built(*this) : nullptr;
  return record && system_->world().inWorld(record->body);
}

// ---- Colliders ----

Collider::~Collider() {
  if (system_) system_->forget(*this);
}

// The flag tells the system whether the collider now counts: true here and in refresh, false in
// OnDisable.
void Collider::OnEnable() {
  system_ = &scene().system<PhysicsSystem>();
  system_->colliderChanged(*this, true);
}

void Collider::OnDisable() {
  if (system_) system_->colliderChanged(*this, false);
}

// Size, center and the other shape fields are plain members, and writing them notifies nobody;
// call this afterwards so the system hears of the change. On an inactive collider it does nothing,
// and OnEnable reports the collider when it comes back.
void Collider::refresh() {
  if (system_ && isActiveAndEnabled()) system_->colliderChanged(*this, true);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& type) {
  describeCollider(type);
  type.field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& type) {
  describeCollider(type);
  type.field("radius", &SphereCollider::radius);
}

// Height includes both caps; colliderShape raises it to twice the radius when it is smaller.
void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& type) {
  describeCollider(type);
  type.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

// mesh is a name, not geometry: colliderShape accepts "plane", "box" and "ramp" and reports a
// problem for anything else.
void MeshCollider::describe(TypeBuilder<MeshCollider>& type) {
  describeCollider(type);
  type.field("mesh", &MeshCollider::mesh);
}

// ---- WheelCollider ----

void WheelCollider::describe(TypeBuilder<WheelCollider>& type) {
  // The last four entries have getters only: grounded comes from the system's contact state, while
  // the torques and the steer angle are changed through their set methods in code.
  type.field("radius", &WheelCollider::radius)
      .field("suspensionDistance", &WheelCollider::suspensionDistance)
      .field("steered", &WheelCollider::steered)
      .field("driven", &WheelCollider::driven)
      .field("visual", &WheelCollider::visual)
      .field("suspensionStiffness", &WheelCollider::suspensionStiffness)
      .field("dampingCompression", &WheelCollider::dampingCompression)
      .field("dampingRelaxation", &WheelCollider::dampingRelaxation)
      .field("grip", &WheelCollider::grip)
      .field("rollInfluence", &WheelCollider::rollInfluence)
      .property<bool>("grounded", [](const WheelCollider& w) { return w.isGrounded(); })
      .property<float>("motorTorque", [](const WheelCollider& w) { return w.motorTorque(); })
      .property<float>("brakeTorque", [](const WheelCollider& w) { return w.brakeTorque(); })
      .property<float>("steerAngle", [](const WheelCollider& w) { return w.steerAngle(); });
}

WheelCollider::~WheelCollider() {
  if (system_) system_->forget(*this);
}

// wheelChanged takes no flag, so enabling and disabling make the same call and the direction isn't
// passed along.
void WheelCollider::OnEnable() {
  system_ = &scene().system<PhysicsSystem>();
  system_->wheelChanged(*this);
}

void WheelCollider::OnDisable() {
  if (system_) system_->wheelChanged(*this);
}

// On false, `hit` is left untouched, so callers must check the result before reading it. A wheel
// without contact state and a wheel in the air both give false.
bool WheelCollider::getGroundHit(WheelHit& hit) const {
  const physics::WheelState* state = system_ ? system_->wheelContact(*this) : nullptr;
  if (!state || !state->inContact) return false;
  hit.point = state->contactPoint;
  hit.normal = state->contactNormal;
  hit.force = state->suspensionForce;
  return true;
}

// Goes through getGroundHit with a throwaway hit, so the two can't disagree about what counts as
// contact.
bool WheelCollider::isGrounded() const {
  WheelHit hit;
  return getGroundHit(hit);
}

// The ground may be a compound body, so the contact point goes along and objectAt picks the
// nearest collider. The result can be null even while grounded, when that body or object no longer
// exists.
GameObject* WheelCollider::groundObject() const {
  const physics::WheelState* state = system_ ? system_->wheelContact(*this) : nullptr;
  if (!state || !state->inContact) return nullptr;
  return system_->objectAt(state->ground, state->contactPoint);
}

// Without simulated state, the wheel is taken to hang at full suspension travel along the object's
// own down direction. An upright mount at height 1 with suspensionDistance 0.3 puts it at 0.7.
Vec3 WheelCollider::wheelPosition() const {
  const physics::WheelState* state = system_ ? system_->wheelState(*this) : nullptr;
  if (state) return state->pose.position;
  return transform().position() - transform().up() * suspensionDistance;
}

Quat WheelCollider::wheelRotation() const {
  const physics::WheelState* state = system_ ? system_->wheelState(*this) : nullptr;
  return state ? state->pose.rotation : transform().rotation();
}

// The value is only stored here, with no call to the system. The sign is kept, so a negative
// torque passes through; NaN and infinity become 0.
void WheelCollider::setMotorTorque(float newtons) { motor_ = std::isfinite(newtons) ? newtons : 0.f; }

// A negative brake becomes 0. The finite test must come before the clamp, because std::max(NaN, 0)
// returns NaN.
void WheelCollider::setBrakeTorque(float newtons) { brake_ = std::isfinite(newtons) ? std::max(newtons, 0.f) : 0.f; }

// In degrees, with no limit on the angle; only non-finite values are replaced.
void WheelCollider::setSteerAngle(float degrees) { steer_ = std::isfinite(degrees) ? degrees : 0.f; }

// Collider itself isn't registered: its shared members reach the registry through describeCollider
// on each concrete type. A new component type needs a line here as well as its describe.
void registerPhysicsTypes(Registry& registry) {
  registry.add<RigidBody>("RigidBody");
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<MeshCollider>("MeshCollider");
  registry.add<WheelCollider>("WheelCollider");
}

}  // namespace platform
