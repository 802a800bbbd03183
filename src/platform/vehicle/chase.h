#pragma once
// A chase: the car the autopilot is after in a mission, and the driver that rams it.
#include "platform/core/core.h"
#include "platform/vehicle/vehicle.h"

namespace platform {

// Beside a Route: the car that the route leads after. `autopilot on` in a scene whose
// first shown Route carries one chases that car instead of driving the route to its end.
class ChaseTarget : public Behaviour {
 public:
  static void describe(TypeBuilder<ChaseTarget>& type);
  Transform* quarry = nullptr;
};

// Drives the car on its object to ram a quarry. Out of sight it follows the AIDriver on
// the same object, whose route is the way the quarry drives through the streets; once the
// quarry is near, ahead and in clear sight (nothing solid between the two cars), it takes
// the wheel itself and drives straight at it, flat out, aiming a little ahead of it.
class ChaseDriver : public Behaviour {
 public:
  static void describe(TypeBuilder<ChaseDriver>& type);
  Transform* quarry = nullptr;
  float ramRange = 32.f;  // metres within which it drives straight at the quarry
  float ramCone = 45.f;   // degrees either side of straight ahead it looks for the quarry
  float aimAhead = 0.25f; // share of the gap it aims ahead of the quarry, along its heading
  // A pursuit takes the corners harder than everyday driving: what the route driver is
  // given while it chases (sideways and braking m/s², as AIDriver reads them).
  float cornerGrip = 8.5f;
  float brakingDecel = 6.5f;

  bool ramming() const { return ramming_; }

  void FixedUpdate() override;
  void OnDisable() override;

 private:
  bool ready();
  bool inSight() const;
  DriveInput ram() const;

  CarController* controller_ = nullptr;
  AIDriver* follower_ = nullptr;
  bool ramming_ = false;
  int sightStep_ = 0;
  bool sighted_ = false;
};

// Registers "ChaseTarget" and "ChaseDriver".
void registerChaseTypes(Registry& registry);

}  // namespace platform
