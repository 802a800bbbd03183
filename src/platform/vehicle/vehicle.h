#pragma once
// Drivable cars, the player's controls, the follow camera and the AI driver.
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace platform {

// The player's touch controls. One is in effect for the whole process.
enum class ControlScheme { Wheel, Buttons, Tilt };

class ControlSchemes {
 public:
  static ControlScheme current() { return current_; }
  static void select(ControlScheme scheme) { current_ = scheme; }
  static const char* name(ControlScheme scheme);  // "wheel", "buttons", "tilt"

 private:
  static inline ControlScheme current_ = ControlScheme::Wheel;
};

// What a driver asks of a car: throttle -1..1 (negative reverses), steer -1..1 (negative
// left), brake 0..1.
struct DriveInput {
  float throttle = 0.f;
  float steer = 0.f;
  float brake = 0.f;
};

// The player's input as every source (touch scheme, keyboard, gamepad, console) gives
// it; the sources add up and are clamped, so none fights another.
class PlayerInput {
 public:
  static DriveInput combined();
  static void setSource(int source, const DriveInput& input);  // source: see kSource...
  static DriveInput source(int source);
  static void clear();
  static constexpr int kSourceTouch = 0;
  static constexpr int kSourceKeyboard = 1;
  static constexpr int kSourceGamepad = 2;
  static constexpr int kSourceConsole = 3;
  static constexpr int kSourceCount = 4;
};

// A drivable car: the RigidBody on its object with WheelColliders below it. The player's
// car reads PlayerInput; an AI driver (or the autopilot) writes `setInput` instead.
class CarController : public Behaviour {
 public:
  static void describe(TypeBuilder<CarController>& type);
  float motorForce = 4200.f;     // newtons at full throttle, shared by the driven wheels
  float brakeForce = 9000.f;
  float maxSteerAngle = 32.f;    // degrees
  float topSpeed = 38.f;         // m/s
  float reverseTopSpeed = 9.f;   // m/s
  bool playerControlled = false;
  // m/s, recomputed from the car's motion every fixed step (a write lasts until then).
  float CurrentSpeed = 0.f;

  void setInput(const DriveInput& input);  // used when not player-controlled
  const DriveInput& input() const;
};

// Follows a target from behind and above, smoothly, without passing through the car.
class FollowCamera : public Behaviour {
 public:
  static void describe(TypeBuilder<FollowCamera>& type);
  Transform* target = nullptr;
  float height = 5.f;
  float distance = 10.f;
  float smoothing = 6.f;  // higher follows faster
};

// Drives the CarController on its object along a route of waypoints at a target speed,
// slowing for corners. Disabled, it lets go: the car coasts under its drag.
class AIDriver : public Behaviour {
 public:
  static void describe(TypeBuilder<AIDriver>& type);
  std::vector<Transform*> route;
  float targetSpeed = 14.f;  // m/s
  bool loop = true;          // after the last waypoint, the first again; else stop there
  float arriveRadius = 4.f;  // a waypoint counts as reached within this distance
  int nextWaypoint = 0;
  bool finished() const;
};

void registerVehicleTypes(Registry& registry);

}  // namespace platform
