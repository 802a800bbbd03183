#pragma once
// A raycast car: wheels are suspension rays from a dynamic chassis body, pushing and
// steering it with tyre forces at their contact points (Bullet's raycast vehicle).
//
// Chassis space is the body's own: origin at its centre of mass, forward -z, right +x, up +y.
// The vehicle steps with the world it was made in, and pauses while its chassis is out of
// that world. While the chassis is kinematic the wheels only read the road (no tyre forces);
// with the chassis' collision off they still carry it. Wheel rays see solid bodies only,
// never triggers or the car's own chassis; what a wheel stands on is not pushed back.
// Destroy the vehicle before its chassis body; outliving the world is harmless.
#include <memory>
#include <vector>

#include "platform/physics/world.h"

namespace platform::physics {

struct WheelDesc {
  glm::vec3 connectionPoint{0.0f};      // chassis space: where the suspension is mounted
  glm::vec3 direction{0.0f, -1.0f, 0.0f};  // chassis space: the way the suspension extends
  glm::vec3 axle{1.0f, 0.0f, 0.0f};     // chassis space: the wheel spins about this
  float suspensionRestLength = 0.35f;   // longest suspension: mount to wheel centre
  float maxSuspensionTravel = 0.25f;    // how far it may compress from rest
  float radius = 0.35f;
  float suspensionStiffness = 35.0f;    // per kg of chassis: 4 wheels sag g / (4 k)
  float dampingCompression = 4.0f;      // per kg of chassis
  float dampingRelaxation = 5.0f;
  float frictionSlip = 1.5f;            // tyre grip: largest tyre force / wheel load
  // Height at which side forces act, as a share of the contact's depth below the centre of
  // mass: 0 acts at the centre of mass (no roll), 1 at the road (a real, tippy car).
  float rollInfluence = 0.1f;
  float maxSuspensionForce = 40000.0f;  // N
  bool steered = false;
  bool driven = false;
};

// A wheel after the last step.
struct WheelState {
  bool inContact = false;
  // Where the wheel's ray met the ground, and the ground's normal there (world). Out of
  // contact: the end of the ray, and the suspension's own up.
  glm::vec3 contactPoint{0.0f};
  glm::vec3 contactNormal{0.0f, 1.0f, 0.0f};
  BodyId ground;                 // what the wheel stands on, if anything
  float suspensionLength = 0.0f;  // mount to wheel centre
  float suspensionTravel = 1.0f;  // suspensionLength / rest length: 1 fully extended
  float suspensionForce = 0.0f;   // N, pushing the chassis up along the contact normal
  float spin = 0.0f;             // radians the wheel has rolled, wrapped to one turn
  Pose pose;                     // wheel centre, steered and rolling: for drawing
  // The mount point, turned with the chassis. In this frame the contact point lies at
  // y = -(suspensionLength + radius): what an anti-roll bar reads.
  Pose mountPose;
};

// A car ready to build: chassis description, wheels, and the limits of its controls.
struct CarSetup {
  BodyDesc chassis;
  std::vector<WheelDesc> wheels;
  float maxEngineForce = 0.0f;  // N per driven wheel
  float maxBrakeForce = 0.0f;   // N per wheel
  float maxSteering = 0.0f;     // radians
};

// A 1200 kg car, 4.2 m long and 1.8 m wide, wheels of 0.35 m, all four driven, front steered,
// centre of mass 0.5 m above the road: reaches 25 m/s in about six seconds, brakes at about
// 0.8 g, and rides over a 15 cm kerb at speed without tipping.
CarSetup defaultCarSetup();

class VehicleAction;

class VehicleBody {
 public:
  VehicleBody();  // no car: every call does nothing
  // A car on an existing dynamic chassis; refused (logged, not valid) for anything else.
  VehicleBody(PhysicsWorld& world, BodyId chassis);
  ~VehicleBody();
  VehicleBody(VehicleBody&& other) noexcept;
  VehicleBody& operator=(VehicleBody&& other) noexcept;
  VehicleBody(const VehicleBody&) = delete;
  VehicleBody& operator=(const VehicleBody&) = delete;

  bool valid() const;
  BodyId chassis() const;

  // Returns the wheel's index, or -1 (logged) for a wheel that cannot be built.
  int addWheel(const WheelDesc& wheel);
  int wheelCount() const;
  const WheelDesc& wheelDesc(int wheel) const;
  const WheelState& wheelState(int wheel) const;
  // The same without making the drawn pose first (it may be an earlier step's): for readers
  // of the ground and suspension only.
  const WheelState& wheelContact(int wheel) const;

  // Controls hold until changed. Engine force in N (negative reverses); brake force in N,
  // ignored on a wheel while it has engine force; steering in radians, positive turns right.
  void setEngineForce(int wheel, float force);
  void setBrake(int wheel, float force);
  void setSteering(int wheel, float angle);
  // All three at once, as a car's controls are handed over every step.
  void setControls(int wheel, float engineForce, float brakeForce, float steering);
  // Engine force on the driven wheels, brake on all, steering on the steered ones.
  void drive(float engineForce, float brakeForce, float steering);

  // Speed along the chassis' forward axis, m/s; negative while reversing.
  float forwardSpeed() const;

 private:
  std::unique_ptr<VehicleAction> action_;
};

// The chassis body of `setup` at `pose`, with its wheels.
VehicleBody createCar(PhysicsWorld& world, const CarSetup& setup, const Pose& pose, std::uint64_t userKey = 0);

}  // namespace platform::physics
