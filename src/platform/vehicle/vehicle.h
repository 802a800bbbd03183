#pragma once
// Drivable cars, the player's controls, the follow camera and the AI driver.
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/transform_watch.h"

namespace platform {

class RigidBody;
class SoundSource;
class WheelCollider;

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
//
// Throttle drives forward; while the car rolls backwards it brakes instead. Negative
// throttle brakes a car that rolls forward and reverses one that is slow or stopped. The
// engine fades out near the top speed, the steering lock narrows as speed grows, and the
// wheels turn toward the asked angle at a steady rate rather than at once.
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
  // The speed at which the steering lock has narrowed to half of `maxSteerAngle`.
  float steerFadeSpeed = 12.f;
  float steerRate = 160.f;   // degrees per second the wheels turn at
  float coastBrake = 0.03f;  // share of the brake that rolling resistance costs, off throttle

  void setInput(const DriveInput& input);  // used when not player-controlled
  const DriveInput& input() const;

  // m/s along the car's forward axis; negative while reversing.
  float forwardSpeed() const;
  // The widest steering angle at this speed, degrees.
  float steerLimitAt(float speed) const;
  float steerAngle() const { return steerAngle_; }
  // The car's wheels as the controller found them: distance between the axles, and the
  // middle of the rear axle (the point a car turns about) in world space.
  float wheelbase() const;
  Vec3 rearAxle() const;
  RigidBody* body() const { return body_; }
  const std::vector<WheelCollider*>& wheels() const { return wheels_; }

  void Start() override;
  void FixedUpdate() override;

 private:
  bool findParts();
  void applyDrive(const DriveInput& drive);

  RigidBody* body_ = nullptr;
  std::vector<WheelCollider*> wheels_;
  DriveInput input_;
  float steerAngle_ = 0.f;
  Vec3 rearAxleLocal_{0.f};
  float wheelbase_ = 2.6f;
  bool reportedMissingParts_ = false;
};

// Follows a target from behind and above, smoothly, without passing through the car.
// The heading it follows from turns after the target's at `smoothing`, and so does its
// height; its position keeps to the target, so the car does not swim on the screen. It
// runs in unscaled time: a frozen game still gets its camera placed. A wall or the car
// itself between the target and the camera pulls the camera in front of it.
class FollowCamera : public Behaviour {
 public:
  static void describe(TypeBuilder<FollowCamera>& type);
  Transform* target = nullptr;
  float height = 5.f;
  float distance = 10.f;
  float smoothing = 6.f;  // higher follows faster
  float lookHeight = 1.2f;  // the point above the target's origin it looks at

  void LateUpdate() override;

 private:
  Vec3 heading_{0.f, 0.f, -1.f};
  float currentHeight_ = 0.f;
  Vec3 lastTarget_{0.f};
  bool placed_ = false;
};

// A waypoint's wishes for the driver heading to it: a speed (0 keeps the driver's own),
// driving backwards to it, and coming to rest on it before going on.
class Waypoint final : public Behaviour {
 public:
  static void describe(TypeBuilder<Waypoint>& type);
  float speed = 0.f;
  bool reverse = false;
  bool stop = false;
};

// A level's stored route: what the autopilot drives.
class Route : public Behaviour {
 public:
  static void describe(TypeBuilder<Route>& type);
  std::vector<Transform*> waypoints;
  bool loop = false;
  float targetSpeed = 12.f;  // m/s
};

// Drives the CarController on its object along a route of waypoints at a target speed,
// slowing for corners. Disabled, it lets go: the car coasts under its drag.
//
// It steers the middle of the rear axle toward a point a little way along the route (the
// pure pursuit a driver does by eye), in either direction of travel. It brakes ahead of
// corners to a speed the tyres hold, and comes to rest exactly on a waypoint where it must
// stop: one marked `stop`, the last of a route that does not loop, or one where the
// direction of travel changes. A waypoint without a Waypoint component is passed at the
// driver's speed.
class AIDriver : public Behaviour {
 public:
  static void describe(TypeBuilder<AIDriver>& type);
  std::vector<Transform*> route;
  float targetSpeed = 14.f;  // m/s
  bool loop = true;          // after the last waypoint, the first again; else stop there
  float arriveRadius = 4.f;  // a waypoint counts as reached within this distance
  int nextWaypoint = 0;
  bool finished() const;

  float lookAhead = 5.f;         // metres ahead it aims at, standing; more with speed
  float reverseSpeed = 2.5f;     // m/s when backing
  float cornerGrip = 5.f;        // sideways m/s² it allows itself in a corner
  float brakingDecel = 4.f;      // m/s² it plans to brake at before a corner
  float stopDecel = 1.5f;        // m/s² it plans to come to rest at
  std::string roadTag = "road";  // what its wheels should stand on; empty: not watched

  // Completed laps of a looping route, and how many times a wheel left the road (stood
  // on something not tagged `roadTag`).
  int laps() const { return laps_; }
  int offRoad() const { return offRoad_; }
  bool onRoad() const { return onRoad_; }

  // Heads for the waypoint nearest ahead of the car, from where the car is now.
  void restartFromNearest();

  // Racing among other cars (all off by default; see ai_racecraft.cpp). It keeps to its own
  // lane beside the route, eases off behind a slower car in its way and moves over to pass
  // it, keeps clear of one alongside, and when held up against something backs off and
  // takes the route again.
  float lane = 0.f;                // metres to the right of the route; narrowed in corners
  float laneLimit = 3.4f;          // how far from the route passing may take it, metres
  std::vector<Transform*> others;  // the cars it races
  bool recoverWhenStuck = false;
  int recoveries() const { return recoveries_; }

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  bool ready();
  Vec3 point(int index) const;
  const Waypoint* infoAt(int index) const;
  bool reversesTo(int index) const;
  bool stopsAt(int index) const;
  int following(int index) const;
  float speedFor(int index) const;
  float speedAt(const Waypoint* info) const;
  void advance();
  // What the route ahead asks of the car, seen from the rear axle.
  struct Ahead {
    Vec3 target{0.f};         // the point to steer at
    float speedLimit = 0.f;   // m/s allowed now, braking in time for what comes
    float toStop = 1e9f;      // metres along the route to the next stop point
  };
  void advancePassed(const Vec3& rearAxle, const Vec3& centre);
  Ahead lookAlongRoute(const Vec3& rearAxle, float speed) const;
  float steerToward(const Vec3& target, float speed, float& angle) const;
  float distanceToStopPoint(const Ahead& ahead, bool reverse) const;
  void watchRoad();
  DriveInput drive();

  // Racecraft (ai_racecraft.cpp).
  void keepRacingLane(Ahead& ahead, const Vec3& rearAxle, float speed);
  bool recovering(float speed, DriveInput& input);
  float laneNow_ = 0.f;
  float stuckFor_ = 0.f;
  Vec3 stuckAnchor_{0.f};
  float edgingFor_ = 0.f;
  float backingFor_ = 0.f;
  float backingSteer_ = 0.f;
  int recoveries_ = 0;

  CarController* controller_ = nullptr;
  Vec3 segmentStart_{0.f};
  bool started_ = false;
  bool finished_ = false;
  bool arriving_ = false;  // at a stop waypoint, braking to rest
  bool onRoad_ = true;
  int roadWatchStep_ = 0;
  int laps_ = 0;
  int offRoad_ = 0;
  bool reportedProblem_ = false;

  // What the route says at each waypoint, read again only once that waypoint (or a parent)
  // moved, or a component came or went in the scene: every step reads several of them.
  struct RoutePoint {
    const Transform* transform = nullptr;
    std::uint64_t version = 0;
    std::uint64_t structure = 0;
    Vec3 at{0.f};
    const Waypoint* info = nullptr;
  };
  const RoutePoint& routePoint(int index) const;
  const RoutePoint& readRoutePoint(int index) const;  // checked against its transform
  mutable std::vector<RoutePoint> routePoints_;
  // Once a step, the whole route at once: the points whose transforms may have moved are
  // read again, and while the tree keeps its shape every other kept point holds, so the
  // step reads them as they are.
  void settleRoute();
  TransformWatch routeWatch_;
  std::uint64_t routeStructure_ = 0;
  mutable bool routeRootsStale_ = true;  // a point now names a transform the watch may miss
  bool routeSettled_ = false;  // within a step that found the route as it was
  // The piece of route into each waypoint from the one before, and the corner there.
  struct Corner {
    bool valid = false;
    Vec3 from{0.f};
    Vec3 to{0.f};
    Vec3 onward{0.f};
    float grip = 0.f;
    float piece = 0.f;
    Vec3 direction{0.f};
    float turn = 0.f;
    float cornerSpeed = 0.f;  // where the turn counts
  };
  mutable std::vector<Corner> corners_;
};

// The engine's hum: a looping "engine" sound on the car whose pitch rises with its speed.
// It uses the SoundSource on its object, or adds one.
class EngineSound : public Behaviour {
 public:
  static void describe(TypeBuilder<EngineSound>& type);
  float idlePitch = 0.8f;
  float topPitch = 2.f;
  float topSpeed = 30.f;  // m/s at which the pitch reaches `topPitch`
  float volume = 0.6f;

  void Start() override;
  void Update() override;
  void OnEnable() override;

 private:
  SoundSource* source_ = nullptr;
  float pitch_ = 0.f;
};

// Registers "CarController", "FollowCamera", "AIDriver", "Waypoint", "Route" and
// "EngineSound".
void registerVehicleTypes(Registry& registry);

}  // namespace platform
