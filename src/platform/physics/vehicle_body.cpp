#include "platform/physics/vehicle_body.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <glm/gtc/constants.hpp>

#include "platform/log/log.h"
#include "platform/physics/bullet_world.h"

namespace platform::physics {
namespace {

bool isFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isPositive(float value) { return std::isfinite(value) && value > 0.0f; }
bool isNonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

std::string findWheelProblem(const WheelDesc& wheel) {
  if (!isFinite(wheel.connectionPoint)) return "connection point is not finite";
  if (!isFinite(wheel.direction) || glm::length(wheel.direction) < 1e-6f) return "direction is not a usable vector";
  if (!isFinite(wheel.axle) || glm::length(wheel.axle) < 1e-6f) return "axle is not a usable vector";
  const float alignment = std::abs(glm::dot(glm::normalize(wheel.direction), glm::normalize(wheel.axle)));
  if (alignment > 0.99f) return "axle runs along the suspension direction";
  if (!isPositive(wheel.radius)) return "radius must be positive, got " + std::to_string(wheel.radius);
  if (!isPositive(wheel.suspensionRestLength)) {
    return "suspension rest length must be positive, got " + std::to_string(wheel.suspensionRestLength);
  }
  if (!isNonNegative(wheel.maxSuspensionTravel)) return "max suspension travel must be 0 or more";
  if (!isPositive(wheel.suspensionStiffness)) return "suspension stiffness must be positive";
  if (!isNonNegative(wheel.dampingCompression) || !isNonNegative(wheel.dampingRelaxation)) {
    return "suspension damping must be 0 or more";
  }
  if (!isNonNegative(wheel.frictionSlip)) return "friction slip must be 0 or more";
  if (!isNonNegative(wheel.rollInfluence)) return "roll influence must be 0 or more";
  if (!isPositive(wheel.maxSuspensionForce)) return "max suspension force must be positive";
  return {};
}

void logProblem(const char* operation, const std::string& problem) {
  debugLog(std::string("physics: vehicle ") + operation + ": " + problem);
}

}  // namespace

// Wheel rays see what the world's raycast sees: no triggers, nothing with collision off,
// and never the car's own chassis. It remembers what each wheel stood on.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    const PhysicsWorld::Impl::RayHit hit = world->castRay(from, to, chassis);
    grounds.push_back(hit.id);
    if (hit.body == nullptr) return nullptr;
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    return hit.body->rigid.get();
  }

  PhysicsWorld::Impl* world = nullptr;
  BodyId chassis;
  std::vector<BodyId> grounds;  // one per wheel, in wheel order, for the current step
};

// A car's state beside the world: Bullet's raycast vehicle, our readings of its wheels, and
// the controls as we were given them.
class VehicleAction {
 public:
  VehicleAction(PhysicsWorld::Impl& world, BodyId chassis, btRigidBody& rigid)
      : world(&world), chassis(chassis), vehicle(btRaycastVehicle::btVehicleTuning(), &rigid, &raycaster) {
    raycaster.world = &world;
    raycaster.chassis = chassis;
    vehicle.setCoordinateSystem(0, 1, 2);  // right x, up y; forward is read as -z below
    world.vehicles.push_back(this);
  }

  ~VehicleAction() { detachFromWorld(*this); }

  VehicleAction(const VehicleAction&) = delete;
  VehicleAction& operator=(const VehicleAction&) = delete;

  // The chassis, when the car should take part in this step.
  const Body* activeChassis() const {
    const Body* body = world != nullptr ? world->find(chassis) : nullptr;
    return body != nullptr && body->inWorld ? body : nullptr;
  }

  void castAndPush(const Body& body) {
    raycaster.grounds.clear();
    beginWheelRays(body);
    vehicle.updateVehicle(kFixedStep);
    world->endRayBatch();
    const ChassisFrame frame(body);
    for (std::size_t i = 0; i < wheels.size(); ++i) readWheel(i, body, frame);
  }

  // The box around where this step's wheel rays will go, as Bullet casts them: from each
  // wheel's mount along its suspension, rest length and radius long. Should a ray stray
  // outside (nothing here moves the chassis first), it simply searches the world alone.
  void beginWheelRays(const Body& body) {
    const btTransform& chassisTransform = body.rigid->getCenterOfMassTransform();
    btVector3 min(0, 0, 0);
    btVector3 max(0, 0, 0);
    for (int i = 0; i < vehicle.getNumWheels(); ++i) {
      const btWheelInfo& wheel = vehicle.getWheelInfo(i);
      const btVector3 from = chassisTransform * wheel.m_chassisConnectionPointCS;
      const btVector3 to = from + chassisTransform.getBasis() * wheel.m_wheelDirectionCS *
                                      (wheel.getSuspensionRestLength() + wheel.m_wheelsRadius);
      if (i == 0) {
        min = max = from;
      } else {
        min.setMin(from);
        max.setMax(from);
      }
      min.setMin(to);
      max.setMax(to);
    }
    const btVector3 slack(btScalar(0.05), btScalar(0.05), btScalar(0.05));
    world->beginRayBatch(min - slack, max + slack, chassis, &neighbourhood);
  }

  // A kinematic chassis (a car in a cutscene) has no mass for Bullet's tyre forces to divide
  // by; its wheels still find the road and roll along it.
  void castOnly(const Body& body) {
    raycaster.grounds.clear();
    const ChassisFrame frame(body);  // casting rays moves nothing
    for (int i = 0; i < vehicle.getNumWheels(); ++i) {
      vehicle.updateWheelTransform(i, false);
      btWheelInfo& wheel = vehicle.getWheelInfo(i);
      vehicle.rayCast(wheel);
      wheel.m_wheelsSuspensionForce = 0;
      readWheel(static_cast<std::size_t>(i), body, frame);
    }
  }

  // The chassis pose every wheel of a step reads: its rotation taken out of the matrix once
  // for the car, not once a wheel.
  struct ChassisFrame {
    explicit ChassisFrame(const Body& body)
        : transform(body.rigid->getWorldTransform()), rotation(toGlm(rotationOf(body))) {}
    const btTransform& transform;
    glm::quat rotation;
  };

  // What the wheel's ray found, in the frame it was cast from.
  void readWheel(std::size_t index, const Body& body, const ChassisFrame& frame) {
    const btWheelInfo& info = vehicle.getWheelInfo(static_cast<int>(index));
    const WheelDesc& desc = wheels[index];
    WheelState& state = states[index];
    state.inContact = info.m_raycastInfo.m_isInContact;
    state.contactPoint = toGlm(info.m_raycastInfo.m_contactPointWS);
    state.contactNormal = toGlm(info.m_raycastInfo.m_contactNormalWS);
    state.ground = state.inContact && index < raycaster.grounds.size() ? raycaster.grounds[index] : BodyId{};
    state.suspensionLength = info.m_raycastInfo.m_suspensionLength;
    state.suspensionTravel = state.suspensionLength / desc.suspensionRestLength;
    state.suspensionForce = state.inContact ? std::min(info.m_wheelsSuspensionForce, info.m_maxSuspensionForce) : 0.0f;
    state.mountPose = {toGlm(frame.transform * toBullet(desc.connectionPoint)), frame.rotation};
    if (state.inContact) {
      // Roll at the speed the ground passes under the wheel, along the wheel's heading.
      glm::vec3 forward = state.mountPose.rotation * heading(index);
      forward -= state.contactNormal * glm::dot(forward, state.contactNormal);
      const btVector3 arm = info.m_raycastInfo.m_hardPointWS - body.rigid->getCenterOfMassPosition();
      const glm::vec3 velocity = toGlm(body.rigid->getVelocityInLocalPoint(arm));
      spinRate[index] = glm::dot(forward, velocity) / desc.radius;
    } else {
      spinRate[index] *= 0.99f;  // a wheel in the air slowly stops
    }
    state.spin = std::fmod(state.spin + spinRate[index] * kFixedStep, glm::two_pi<float>());
  }

  glm::quat steerRotation(std::size_t index) const { return steerRotation(index, steering[index]); }
  glm::quat steerRotation(std::size_t index, float angle) const {
    return glm::angleAxis(angle, glm::normalize(wheels[index].direction));
  }

  // The way the wheel rolls in chassis space, kept until its steering changes: the rear
  // wheels never steer, and the front ones hold an angle through a straight.
  const glm::vec3& heading(std::size_t index) {
    Heading& kept = headings[index];
    if (!kept.valid || std::bit_cast<std::uint32_t>(kept.steering) != std::bit_cast<std::uint32_t>(steering[index])) {
      kept.way = glm::angleAxis(steering[index], kept.direction) * kept.rolling;
      kept.steering = steering[index];
      kept.valid = true;
    }
    return kept.way;
  }

  // The wheel as drawn, on the chassis where the step left it.
  void placeWheel(std::size_t index, const Body& body) {
    placeWheel(index, body.rigid->getWorldTransform(), steering[index]);
  }
  void placeWheel(std::size_t index, const btTransform& chassisTransform, float steeringAngle) {
    const WheelDesc& desc = wheels[index];
    WheelState& state = states[index];
    const glm::quat chassisRotation = toGlm(chassisTransform.getRotation());
    const glm::vec3 mount = toGlm(chassisTransform * toBullet(desc.connectionPoint));
    // Rolling forward turns the top of the wheel forward: a negative turn about the axle.
    const glm::quat roll = glm::angleAxis(-state.spin, glm::normalize(desc.axle));
    state.pose.position = mount + chassisRotation * (glm::normalize(desc.direction) * state.suspensionLength);
    state.pose.rotation = chassisRotation * steerRotation(index, steeringAngle) * roll;
  }

  // Only a drawn frame or a script reads where a wheel is drawn: after a step the chassis and
  // the steering are noted, and the poses made from them on the first read.
  void notePlacement(const Body& body) {
    placedChassis = body.rigid->getWorldTransform();
    placedSteering = steering;
    placementPending = true;
  }
  void placePending() {
    if (!placementPending) return;
    placementPending = false;
    for (std::size_t i = 0; i < wheels.size(); ++i) placeWheel(i, placedChassis, placedSteering[i]);
  }

  struct Heading {
    explicit Heading(const WheelDesc& desc)
        : direction(glm::normalize(desc.direction)), rolling(glm::cross(-direction, glm::normalize(desc.axle))) {}
    glm::vec3 direction;  // the suspension's, unit
    glm::vec3 rolling;    // the way the wheel rolls unsteered
    bool valid = false;
    float steering = 0.0f;
    glm::vec3 way{0.0f};
  };

  PhysicsWorld::Impl* world;  // null once the world is gone
  BodyId chassis;
  WheelRaycaster raycaster;
  // A car moves a few decimetres a step: the scenery within a metre of its wheels is
  // searched about once in several steps.
  PhysicsWorld::Impl::RayNeighbourhood neighbourhood{{}, btScalar(1.0)};
  btRaycastVehicle vehicle;
  std::vector<WheelDesc> wheels;
  std::vector<WheelState> states;
  std::vector<float> steering;  // ours: positive turns right
  std::vector<float> spinRate;
  std::vector<Heading> headings;
  bool placementPending = false;
  btTransform placedChassis;
  std::vector<float> placedSteering;
};

void updateBeforeStep(VehicleAction& vehicle) {
  const Body* body = vehicle.activeChassis();
  if (body == nullptr) return;
  if (body->motion() == Motion::Dynamic) {
    vehicle.castAndPush(*body);
  } else {
    vehicle.castOnly(*body);
  }
}

void updateAfterStep(VehicleAction& vehicle) {
  const Body* body = vehicle.activeChassis();
  if (body == nullptr) return;
  vehicle.notePlacement(*body);
}

void detachFromWorld(VehicleAction& vehicle) {
  PhysicsWorld::Impl* world = vehicle.world;
  if (world == nullptr) return;
  std::erase(world->vehicles, &vehicle);
  vehicle.world = nullptr;
}

// ---- VehicleBody -----------------------------------------------------------------------

VehicleBody::VehicleBody() = default;

VehicleBody::VehicleBody(PhysicsWorld& world, BodyId chassis) {
  Body* body = world.impl_->find(chassis);
  if (body == nullptr) {
    logProblem("chassis", "no such body: " + describe(chassis));
    return;
  }
  if (body->motion() != Motion::Dynamic) {
    logProblem("chassis", describe(chassis) + " must be a dynamic body (mass, not kinematic)");
    return;
  }
  // Its wheels push it every step and the driver may press the pedal any time: never asleep.
  body->keepAwake = true;
  applySleepPolicy(*body);
  action_ = std::make_unique<VehicleAction>(*world.impl_, chassis, *body->rigid);
}

VehicleBody::~VehicleBody() = default;
VehicleBody::VehicleBody(VehicleBody&& other) noexcept = default;
VehicleBody& VehicleBody::operator=(VehicleBody&& other) noexcept = default;

bool VehicleBody::valid() const { return action_ != nullptr && action_->world != nullptr; }

BodyId VehicleBody::chassis() const { return action_ != nullptr ? action_->chassis : BodyId{}; }

int VehicleBody::addWheel(const WheelDesc& wheel) {
  if (!valid()) {
    logProblem("addWheel", "the vehicle has no chassis");
    return -1;
  }
  const std::string problem = findWheelProblem(wheel);
  if (!problem.empty()) {
    logProblem("addWheel", "wheel " + std::to_string(wheelCount()) + ": " + problem);
    return -1;
  }
  action_->placePending();  // the wheels so far, where the last step left them
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = wheel.suspensionStiffness;
  tuning.m_suspensionCompression = wheel.dampingCompression;
  tuning.m_suspensionDamping = wheel.dampingRelaxation;
  tuning.m_maxSuspensionTravelCm = wheel.maxSuspensionTravel * 100.0f;
  tuning.m_frictionSlip = wheel.frictionSlip;
  tuning.m_maxSuspensionForce = wheel.maxSuspensionForce;
  btWheelInfo& info = action_->vehicle.addWheel(
      toBullet(wheel.connectionPoint), toBullet(glm::normalize(wheel.direction)), toBullet(glm::normalize(wheel.axle)),
      wheel.suspensionRestLength, wheel.radius, tuning, wheel.steered);
  info.m_rollInfluence = wheel.rollInfluence;

  action_->wheels.push_back(wheel);
  action_->steering.push_back(0.0f);
  action_->spinRate.push_back(0.0f);
  action_->headings.emplace_back(wheel);
  WheelState state;
  state.suspensionLength = wheel.suspensionRestLength;
  state.contactNormal = -glm::normalize(wheel.direction);
  action_->states.push_back(state);
  const int index = wheelCount() - 1;
  const Body* body = action_->world->find(action_->chassis);
  if (body != nullptr) action_->placeWheel(static_cast<std::size_t>(index), *body);
  return index;
}

int VehicleBody::wheelCount() const { return action_ != nullptr ? static_cast<int>(action_->wheels.size()) : 0; }

const WheelDesc& VehicleBody::wheelDesc(int wheel) const {
  static const WheelDesc none;
  if (wheel < 0 || wheel >= wheelCount()) {
    logProblem("wheelDesc", "no wheel " + std::to_string(wheel));
    return none;
  }
  return action_->wheels[static_cast<std::size_t>(wheel)];
}

const WheelState& VehicleBody::wheelState(int wheel) const {
  static const WheelState none;
  if (wheel < 0 || wheel >= wheelCount()) {
    logProblem("wheelState", "no wheel " + std::to_string(wheel));
    return none;
  }
  action_->placePending();
  return action_->states[static_cast<std::size_t>(wheel)];
}

const WheelState& VehicleBody::wheelContact(int wheel) const {
  static const WheelState none;
  if (wheel < 0 || wheel >= wheelCount()) {
    logProblem("wheelContact", "no wheel " + std::to_string(wheel));
    return none;
  }
  return action_->states[static_cast<std::size_t>(wheel)];
}

namespace {

// One control of a wheel known to exist, handed to Bullet once it passes.
void applyEngineForce(VehicleAction& action, int wheel, float force) {
  if (!std::isfinite(force)) return logProblem("setEngineForce", "force is not finite");
  action.vehicle.applyEngineForce(force, wheel);
}

void applyBrake(VehicleAction& action, int wheel, float force) {
  if (!isNonNegative(force)) return logProblem("setBrake", "brake force must be 0 or more");
  // Bullet takes the brake as the largest impulse per step.
  action.vehicle.setBrake(force * kFixedStep, wheel);
}

void applySteering(VehicleAction& action, int wheel, float angle) {
  if (!std::isfinite(angle)) return logProblem("setSteering", "angle is not finite");
  action.steering[static_cast<std::size_t>(wheel)] = angle;
  // Bullet turns the wheel about its up axis, which with forward -z turns left.
  action.vehicle.setSteeringValue(-angle, wheel);
}

}  // namespace

void VehicleBody::setEngineForce(int wheel, float force) {
  if (wheel < 0 || wheel >= wheelCount()) return logProblem("setEngineForce", "no wheel " + std::to_string(wheel));
  applyEngineForce(*action_, wheel, force);
}

void VehicleBody::setBrake(int wheel, float force) {
  if (wheel < 0 || wheel >= wheelCount()) return logProblem("setBrake", "no wheel " + std::to_string(wheel));
  applyBrake(*action_, wheel, force);
}

void VehicleBody::setSteering(int wheel, float angle) {
  if (wheel < 0 || wheel >= wheelCount()) return logProblem("setSteering", "no wheel " + std::to_string(wheel));
  applySteering(*action_, wheel, angle);
}

void VehicleBody::setControls(int wheel, float engineForce, float brakeForce, float steering) {
  if (wheel < 0 || wheel >= wheelCount()) return logProblem("setControls", "no wheel " + std::to_string(wheel));
  applyEngineForce(*action_, wheel, engineForce);
  applyBrake(*action_, wheel, brakeForce);
  applySteering(*action_, wheel, steering);
}

void VehicleBody::drive(float engineForce, float brakeForce, float steering) {
  for (int wheel = 0; wheel < wheelCount(); ++wheel) {
    const WheelDesc& desc = action_->wheels[static_cast<std::size_t>(wheel)];
    setEngineForce(wheel, desc.driven ? engineForce : 0.0f);
    setBrake(wheel, brakeForce);
    setSteering(wheel, desc.steered ? steering : 0.0f);
  }
}

float VehicleBody::forwardSpeed() const {
  if (!valid()) return 0.0f;
  const Body* body = action_->world->find(action_->chassis);
  if (body == nullptr) return 0.0f;
  const glm::vec3 forward = toGlm(body->rigid->getWorldTransform().getBasis() * btVector3(0, 0, -1));
  return glm::dot(forward, toGlm(body->rigid->getLinearVelocity()));
}

// ---- The default car -------------------------------------------------------------------

CarSetup defaultCarSetup() {
  CarSetup setup;
  setup.chassis.mass = 1200.0f;
  // The centre of mass (the body's origin) sits 0.5 m above the road at rest; the body
  // shell starts 0.25 m up and the cabin sits on top of it.
  const Pose shell{{0.0f, 0.10f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
  const Pose cabin{{0.0f, 0.72f, 0.3f}, {1.0f, 0.0f, 0.0f, 0.0f}};
  setup.chassis.shapes = {ShapeDesc::box({0.9f, 0.35f, 2.1f}, shell), ShapeDesc::box({0.8f, 0.27f, 1.1f}, cabin)};
  setup.chassis.angularDrag = 0.05f;

  const float mountHeight = 0.13f;
  const float halfTrack = 0.78f;
  const float halfWheelbase = 1.3f;
  for (const float z : {-halfWheelbase, halfWheelbase}) {
    for (const float x : {-halfTrack, halfTrack}) {
      WheelDesc wheel;
      wheel.connectionPoint = {x, mountHeight, z};
      wheel.steered = z < 0.0f;  // the front is -z
      wheel.driven = true;
      setup.wheels.push_back(wheel);
    }
  }
  setup.maxEngineForce = 1250.0f;
  setup.maxBrakeForce = 2400.0f;
  setup.maxSteering = 0.6f;
  return setup;
}

VehicleBody createCar(PhysicsWorld& world, const CarSetup& setup, const Pose& pose, std::uint64_t userKey) {
  BodyDesc chassis = setup.chassis;
  chassis.pose = pose;
  chassis.userKey = userKey;
  const BodyId body = world.createBody(chassis);
  if (!body.valid()) return VehicleBody();
  VehicleBody vehicle(world, body);
  for (const WheelDesc& wheel : setup.wheels) vehicle.addWheel(wheel);
  return vehicle;
}

}  // namespace platform::physics
