/*
 * Turns a request for throttle, steer and brake into motor torque, brake torque and a steering
 * angle on the car's wheels. Start looks up the body and wheels and measures the axles;
 * FixedUpdate repeats that search until it succeeds, then refreshes the input and applies it. With
 * playerControlled set, the combined player input replaces whatever setInput stored; otherwise the
 * stored input stays in force until another is set. ChaseDriver reads the wheelbase and rear axle
 * measured here to work out its steering.
 */
#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace platform {
namespace {

// Below this a car counts as standing: throttle either way drives rather than brakes.
constexpr float kStandingSpeed = 1.f;
// Standing with no throttle, the brake holds the car on a slope.
constexpr float kHoldSpeed = 0.5f;
constexpr float kHoldBrake = 0.3f;

// Full engine force up to 85% of the top speed, nothing at it.
float engineShare(float speed, float top) {
  if (top <= 0.f) return 0.f;
  // With a top of 38 the fade spans the last 5.7 m/s: full share at 32.3, half at 35.15, none from
  // 38 up.
  return std::clamp((top - speed) / (0.15f * top), 0.f, 1.f);
}

// Walks the object and its descendants depth first, appending to `wheels` without clearing it, so
// the caller empties the list first. Wheels already marked destroyed are left out.
void collectWheels(const GameObject& object, std::vector<WheelCollider*>& wheels) {
  for (const auto& component : object.components()) {
    if (auto* wheel = dynamic_cast<WheelCollider*>(component.get()); wheel && !wheel->destroyed()) {
      wheels.push_back(wheel);
    }
  }
  for (const Transform* child : object.transform().children()) collectWheels(child->gameObject(), wheels);
}

DriveInput clamped(const DriveInput& input) {
  // A NaN would pass straight through std::clamp, so non-finite values become 0 first; an infinite
  // throttle therefore means none, not full.
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.f; };
  return {std::clamp(finite(input.throttle), -1.f, 1.f), std::clamp(finite(input.steer), -1.f, 1.f),
          std::clamp(finite(input.brake), 0.f, 1.f)};
}

}  // namespace

void CarController::setInput(const DriveInput& input) { input_ = clamped(input); }

const DriveInput& CarController::input() const { return input_; }

float CarController::forwardSpeed() const {
  if (!body_) return 0.f;
  return glm::dot(body_->velocity(), transform().forward());
}

float CarController::steerLimitAt(float speed) const {
  // With the defaults, 12 m/s gives a fade of 1 and halves the lock from 32 to 16 degrees. A
  // steerFadeSpeed of 0 or less turns the narrowing off.
  const float fade = steerFadeSpeed > 0.f ? std::abs(speed) / steerFadeSpeed : 0.f;
  return maxSteerAngle / (1.f + fade);
}

float CarController::wheelbase() const { return wheelbase_; }

Vec3 CarController::rearAxle() const { return transform().transformPoint(rearAxleLocal_); }

void CarController::Start() { findParts(); }

// The axles from the wheels: steered ones are the front; a car that steers no wheel (or
// every wheel) is measured along its length instead.
bool CarController::findParts() {
  body_ = gameObject().getComponent<RigidBody>();
  wheels_.clear();
  collectWheels(gameObject(), wheels_);
  if (!body_ || wheels_.empty()) {
    if (!reportedMissingParts_) {
      debugLog("CarController at " + gameObject().path() + ": needs a RigidBody on its object and WheelColliders below it");
    }
    // FixedUpdate retries the search on each step while parts are missing, so this flag keeps the
    // log to a single message.
    reportedMissingParts_ = true;
    return false;
  }
  Vec3 front(0.f), rear(0.f);
  int fronts = 0, rears = 0;
  for (const WheelCollider* wheel : wheels_) {
    const Vec3 local = transform().inverseTransformPoint(wheel->transform().position());
    if (wheel->steered) {
      front += local;
      ++fronts;
    } else {
      rear += local;
      ++rears;
    }
  }
  if (fronts == 0 || rears == 0) {
    // The largest local z is taken as the rear, and the spread between the extremes as the
    // wheelbase. The 0.5 floor, here and below, keeps the wheelbase above zero for callers that
    // divide by it.
    float most = -1e9f, least = 1e9f;
    for (const WheelCollider* wheel : wheels_) {
      const float z = transform().inverseTransformPoint(wheel->transform().position()).z;
      most = std::max(most, z);
      least = std::min(least, z);
    }
    rearAxleLocal_ = {0.f, 0.f, most};
    wheelbase_ = std::max(most - least, 0.5f);
  } else {
    front /= static_cast<float>(fronts);
    rear /= static_cast<float>(rears);
    rearAxleLocal_ = {0.f, rear.y, rear.z};
    wheelbase_ = std::max(std::abs(rear.z - front.z), 0.5f);
  }
  // Height is dropped in both cases, so the turning point lies level with the car's origin.
  rearAxleLocal_.y = 0.f;
  return true;
}

void CarController::FixedUpdate() {
  if ((!body_ || wheels_.empty()) && !findParts()) return;
  CurrentSpeed = body_->speed();
  if (playerControlled) input_ = clamped(PlayerInput::combined());
  applyDrive(input_);
}

void CarController::applyDrive(const DriveInput& drive) {
  const float speed = forwardSpeed();
  float engine = 0.f;
  float brake = drive.brake;
  // Throttle against the motion becomes brake: 0.6 while rolling back at 3 m/s brakes with at
  // least 0.6. A stronger brake request wins, since the larger of the two is kept.
  if (drive.throttle > 0.f) {
    if (speed < -kStandingSpeed) brake = std::max(brake, drive.throttle);
    else engine = drive.throttle * motorForce * engineShare(speed, topSpeed);
  } else if (drive.throttle < 0.f) {
    if (speed > kStandingSpeed) brake = std::max(brake, -drive.throttle);
    else engine = drive.throttle * motorForce * engineShare(-speed, reverseTopSpeed);
  } else if (std::abs(speed) < kHoldSpeed) {
    brake = std::max(brake, kHoldBrake);
  } else {
    brake = std::max(brake, coastBrake);
  }
  if (brake > 0.f) engine = 0.f;  // the wheels would ignore a brake under power

  const float target = drive.steer * steerLimitAt(speed);
  const float step = steerRate * Time::fixedDeltaTime();
  // The angle moves by at most one step toward the target: at 160 degrees per second, a 0.02 s
  // step allows 3.2 degrees.
  steerAngle_ += std::clamp(target - steerAngle_, -step, step);

  int driven = 0;
  for (const WheelCollider* wheel : wheels_) driven += wheel->driven ? 1 : 0;
  // Engine force is split among the driven wheels, brake force among the whole set: with four
  // wheels, two of them driven, the defaults give up to 2100 and 2250 per wheel. No driven wheel
  // means no engine force.
  const float enginePerWheel = driven > 0 ? engine / static_cast<float>(driven) : 0.f;
  const float brakePerWheel = brake * brakeForce / static_cast<float>(wheels_.size());
  for (WheelCollider* wheel : wheels_) {
    wheel->setMotorTorque(wheel->driven ? enginePerWheel : 0.f);
    wheel->setBrakeTorque(brakePerWheel);
    wheel->setSteerAngle(wheel->steered ? steerAngle_ : 0.f);
  }
}

void CarController::describe(TypeBuilder<CarController>& type) {
  type.field("motorForce", &CarController::motorForce)
      .field("brakeForce", &CarController::brakeForce)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("topSpeed", &CarController::topSpeed)
      .field("reverseTopSpeed", &CarController::reverseTopSpeed)
      .field("playerControlled", &CarController::playerControlled)
      .field("CurrentSpeed", &CarController::CurrentSpeed)
      .field("steerFadeSpeed", &CarController::steerFadeSpeed)
      .field("steerRate", &CarController::steerRate)
      .field("coastBrake", &CarController::coastBrake)
      .property<float>("throttle", [](const CarController& c) { return c.input().throttle; })
      .property<float>("steer", [](const CarController& c) { return c.input().steer; })
      .property<float>("brake", [](const CarController& c) { return c.input().brake; })
      .property<float>("forwardSpeed", [](const CarController& c) { return c.forwardSpeed(); });
}

}  // namespace platform
