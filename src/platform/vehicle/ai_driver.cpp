#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/ground_plane.h"

namespace platform {
namespace {

constexpr float kStopTolerance = 0.12f;  // metres short of a stop point that count as on it
constexpr float kRestSpeed = 0.08f;      // m/s: at rest on a stop point
constexpr float kCreepSpeed = 0.5f;      // m/s: the last metres to a stop point
constexpr float kMaxLookAhead = 14.f;
constexpr float kMinReverseLookAhead = 2.5f;
constexpr float kLongestCornerLeg = 12.f;  // a corner's radius is judged from legs this long at most
constexpr int kRoadWatchEvery = 5;         // fixed steps between looks at what the wheels stand on


float turnAngle(const Vec3& in, const Vec3& out) { return std::acos(std::clamp(glm::dot(in, out), -1.f, 1.f)); }

bool reverses(const Waypoint* info) { return info && info->reverse; }

bool sameBits(const Vec3& a, const Vec3& b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

}  // namespace

bool AIDriver::finished() const { return finished_; }

// Read many times a step: within a settled step a kept point is taken as it is, unless the
// route now names another transform there or its Waypoint was removed this frame (marked at
// once, it leaves at the frame's end, which changes the tree's shape: until then the kept
// Waypoint is still there to ask).
const AIDriver::RoutePoint& AIDriver::routePoint(int index) const {
  if (routeSettled_) {
    const auto at = static_cast<std::size_t>(index);
    const RoutePoint& known = routePoints_[at];
    if (known.transform == route[at] && !(known.info && known.info->destroyed())) return known;
  }
  return readRoutePoint(index);
}

const AIDriver::RoutePoint& AIDriver::readRoutePoint(int index) const {
  const auto at = static_cast<std::size_t>(index);
  if (routePoints_.size() != route.size()) routePoints_.assign(route.size(), RoutePoint{});
  const Transform* waypoint = route[at];
  RoutePoint& known = routePoints_[at];
  const std::uint64_t structure = gameObject().scene().structureVersion();
  // The Waypoint is asked last: once the tree changed shape it may be gone.
  if (known.transform != waypoint || known.version != waypoint->version() || known.structure != structure ||
      (known.info && known.info->destroyed())) {
    if (known.transform != waypoint) routeRootsStale_ = true;
    known.transform = waypoint;
    known.version = waypoint->version();
    known.structure = structure;
    known.at = ground::flat(waypoint->position());
    known.info = waypoint->gameObject().getComponent<Waypoint>();
  }
  return known;
}

void AIDriver::settleRoute() {
  routeSettled_ = false;
  const std::uint64_t structure = scene().structureVersion();
  if (routeRootsStale_ || structure != routeStructure_ || routePoints_.size() != route.size()) {
    for (int i = 0; i < static_cast<int>(route.size()); ++i) readRoutePoint(i);
    routeRootsStale_ = false;
    routeStructure_ = structure;
    routeWatch_.watch(std::vector<const Transform*>(route.begin(), route.end()));
    routeWatch_.look();  // all of it was just read
  } else {
    // Read now, not when the step reaches them: a point read later must not keep a place
    // from before a move.
    for (std::uint32_t index : routeWatch_.look()) readRoutePoint(static_cast<int>(index));
  }
  routeSettled_ = true;
}

Vec3 AIDriver::point(int index) const { return routePoint(index).at; }

const Waypoint* AIDriver::infoAt(int index) const { return routePoint(index).info; }

bool AIDriver::reversesTo(int index) const { return reverses(infoAt(index)); }

int AIDriver::following(int index) const {
  if (index + 1 < static_cast<int>(route.size())) return index + 1;
  return loop ? 0 : -1;
}

// Where the car must come to rest: a waypoint that says so, the end of the road, and a
// change of direction.
bool AIDriver::stopsAt(int index) const {
  const Waypoint* info = infoAt(index);
  if (info && info->stop) return true;
  const int next = following(index);
  return next < 0 || reversesTo(next) != reversesTo(index);
}

float AIDriver::speedFor(int index) const { return speedAt(infoAt(index)); }

float AIDriver::speedAt(const Waypoint* info) const {
  if (info && info->speed > 0.f) return info->speed;
  return reverses(info) ? reverseSpeed : targetSpeed;
}

bool AIDriver::ready() {
  if (!controller_) controller_ = gameObject().getComponent<CarController>();
  const bool routeUsable =
      !route.empty() && std::none_of(route.begin(), route.end(), [](const Transform* t) { return t == nullptr; });
  if (controller_ && routeUsable) return true;
  if (!reportedProblem_) {
    debugLog("AIDriver at " + gameObject().path() +
             (controller_ ? ": its route is empty or has an unset waypoint" : ": needs a CarController on its object"));
  }
  reportedProblem_ = true;
  return false;
}

void AIDriver::advance() {
  const int next = following(nextWaypoint);
  segmentStart_ = point(nextWaypoint);
  arriving_ = false;
  if (next < 0) {
    finished_ = true;
    return;
  }
  if (next == 0) ++laps_;
  nextWaypoint = next;
}

// Waypoints to drive through count as reached near them or once the car is past them;
// stop points only when the car is at rest on them.
void AIDriver::advancePassed(const Vec3& rearAxle, const Vec3& centre) {
  for (std::size_t guard = 0; guard < route.size(); ++guard) {
    if (stopsAt(nextWaypoint)) return;
    const Vec3 at = point(nextWaypoint);
    const Vec3 onward = point(following(nextWaypoint)) - at;
    const bool near = glm::length(centre - at) < arriveRadius;
    const bool past = glm::dot(rearAxle - at, onward) > 0.f;
    if (!near && !past) return;
    advance();
  }
}

void AIDriver::restartFromNearest() {
  if (!ready()) return;
  const Vec3 centre = ground::flat(transform().position());
  const Vec3 forward = ground::direction(transform().forward(), Vec3(0.f, 0.f, -1.f));
  int best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(route.size()); ++i) {
    const Vec3 toPoint = point(i) - centre;
    const bool ahead = glm::dot(toPoint, forward) * (reversesTo(i) ? -1.f : 1.f) > 0.f;
    const float distance = glm::length(toPoint) + (ahead ? 0.f : 1e4f);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  nextWaypoint = best;
  segmentStart_ = centre;
  started_ = true;
  finished_ = false;
  arriving_ = false;
}

void AIDriver::OnEnable() {
  // Taking the wheel again: from where the car is now to the waypoint it was heading for.
  if (started_) segmentStart_ = ground::flat(transform().position());
}

void AIDriver::OnDisable() {
  if (controller_) controller_->setInput(DriveInput{});
}

void AIDriver::FixedUpdate() {
  if (!ready()) return;
  if (!started_) {
    nextWaypoint = std::clamp(nextWaypoint, 0, static_cast<int>(route.size()) - 1);
    segmentStart_ = ground::flat(transform().position());
    started_ = true;
  }
  nextWaypoint = std::clamp(nextWaypoint, 0, static_cast<int>(route.size()) - 1);
  settleRoute();
  if (!finished_) watchRoad();
  controller_->setInput(finished_ ? DriveInput{0.f, 0.f, 1.f} : drive());
  // Outside a step (a script asking for a restart) every read checks its point again.
  routeSettled_ = false;
}

void AIDriver::watchRoad() {
  if (roadTag.empty() || ++roadWatchStep_ < kRoadWatchEvery) return;
  roadWatchStep_ = 0;
  bool off = false;
  for (const WheelCollider* wheel : controller_->wheels()) {
    const GameObject* ground = wheel->groundObject();
    off = off || (ground && ground->tag() != roadTag);
  }
  if (off && onRoad_) ++offRoad_;
  onRoad_ = !off;
}

// Pure pursuit: the arc from the rear axle, tangent to the car, through the target has a
// curvature of 2 x / d^2 (x the target's offset to the car's right, d its distance), and a
// front-steered car drives it at a steering angle of atan(wheelbase x curvature). The arc
// curves to the same side whichever way the car rolls, so the same angle serves in reverse.
float AIDriver::steerToward(const Vec3& target, float speed, float& angle) const {
  const bool reverse = reversesTo(nextWaypoint);
  const Vec3 rearAxle = ground::flat(controller_->rearAxle());
  const Vec3 forward = ground::direction(transform().forward(), Vec3(0.f, 0.f, -1.f));
  const Vec3 right = ground::direction(transform().right(), Vec3(1.f, 0.f, 0.f));
  const Vec3 toTarget = target - rearAxle;
  const float sideways = glm::dot(toTarget, right);
  const float distanceSquared = std::max(glm::dot(toTarget, toTarget), 0.25f);
  angle = glm::degrees(std::atan(2.f * controller_->wheelbase() * sideways / distanceSquared));
  // A target behind the way of travel: full lock toward its side.
  if (glm::dot(toTarget, forward) * (reverse ? -1.f : 1.f) < 0.f) angle = sideways >= 0.f ? 90.f : -90.f;
  const float limit = controller_->steerLimitAt(speed);
  return limit > 0.f ? std::clamp(angle / limit, -1.f, 1.f) : 0.f;
}

// From the rear axle's place on the current leg, along the route: the point `aim` metres
// on (past a stop point, straight on along its last leg, so that the car lines up with
// it), the speed that lets the car brake in time for each corner and waypoint speed in
// sight, and the distance to the next stop point.
AIDriver::Ahead AIDriver::lookAlongRoute(const Vec3& rearAxle, float speed) const {
  const bool reverse = reversesTo(nextWaypoint);
  const Vec3 fallback = ground::direction(transform().forward(), Vec3(0.f, 0.f, -1.f)) * (reverse ? -1.f : 1.f);
  const Vec3 leg = point(nextWaypoint) - segmentStart_;
  const float legLength = glm::length(leg);
  const float along =
      legLength > 1e-4f ? std::clamp(glm::dot(rearAxle - segmentStart_, leg) / (legLength * legLength), 0.f, 1.f) : 1.f;
  const float aim = reverse ? std::max(lookAhead * 0.6f, kMinReverseLookAhead)
                            : std::clamp(lookAhead + 0.35f * std::abs(speed), lookAhead, kMaxLookAhead);
  const float horizon = std::max(aim, speed * speed / (2.f * brakingDecel) + 15.f);

  Ahead ahead;
  ahead.speedLimit = speedFor(nextWaypoint);
  bool aimed = false;
  Vec3 from = segmentStart_ + leg * along;
  Vec3 direction = ground::direction(leg, fallback);
  Vec3 legFrom = segmentStart_;
  float covered = 0.f;  // metres from the rear axle's place to `from`
  int index = nextWaypoint;
  const RoutePoint* here = &routePoint(index);  // each waypoint read once on the way
  if (corners_.size() != route.size()) corners_.assign(route.size(), Corner{});
  for (std::size_t guard = 0; guard <= route.size(); ++guard) {
    const Vec3 to = here->at;
    const int next = following(index);
    const RoutePoint* after = next >= 0 ? &routePoint(next) : nullptr;
    // From the second piece on, the piece runs from the waypoint before: what it and the
    // corner at its end ask depends on the route alone, and is kept until the route moves.
    Corner* corner = guard > 0 && after ? &corners_[static_cast<std::size_t>(index)] : nullptr;
    const bool kept = corner && corner->valid && sameBits(corner->from, from) && sameBits(corner->to, to) &&
                      sameBits(corner->onward, after->at) &&
                      std::bit_cast<std::uint32_t>(corner->grip) == std::bit_cast<std::uint32_t>(cornerGrip);
    const float piece = kept ? corner->piece : glm::length(to - from);
    if (kept) {
      direction = corner->direction;
    } else if (piece > 1e-4f) {
      direction = (to - from) / piece;
    }
    if (!aimed && covered + piece >= aim) {
      ahead.target = from + direction * (aim - covered);
      aimed = true;
    }
    // The wish of the waypoint this piece leads to holds from the piece's start.
    const float wish = speedAt(here->info);
    ahead.speedLimit = std::min(ahead.speedLimit, std::sqrt(wish * wish + 2.f * brakingDecel * covered));
    covered += piece;
    // As stopsAt(index), with the waypoints already in hand.
    if ((here->info && here->info->stop) || !after || reverses(after->info) != reverses(here->info)) {
      ahead.toStop = covered;
      if (!aimed) ahead.target = to + direction * (aim - covered);
      return ahead;
    }
    float turn = 0.f;
    float cornerSpeed = 0.f;
    if (kept) {
      turn = corner->turn;
      cornerSpeed = corner->cornerSpeed;
    } else {
      const Vec3 outward = after->at - to;
      const float outLength = glm::length(outward);
      turn = outLength > 1e-4f ? turnAngle(direction, outward / outLength) : 0.f;
      if (turn > 0.02f) {
        const float inLength = glm::length(to - legFrom);
        const float radius = std::min({inLength, outLength, kLongestCornerLeg}) / turn;
        cornerSpeed = std::sqrt(cornerGrip * radius);
      }
      // A piece too short to point anywhere keeps the heading before it: not the route's alone.
      if (corner && piece > 1e-4f) *corner = {true, from, to, after->at, cornerGrip, piece, direction, turn, cornerSpeed};
    }
    if (turn > 0.02f) {
      ahead.speedLimit = std::min(ahead.speedLimit, std::sqrt(cornerSpeed * cornerSpeed + 2.f * brakingDecel * covered));
    }
    if (aimed && covered > horizon) break;
    legFrom = to;
    from = to;
    index = next;
    here = after;
  }
  if (!aimed) ahead.target = from + direction * (aim - covered);
  return ahead;
}

// Metres the car's middle still has to go to the stop point. On the stop point's own leg it
// is measured from the middle itself, so an overshoot reads negative; further off, from
// the rear axle's place, which is half a wheelbase behind the middle going forward and
// half a wheelbase ahead of it backing.
float AIDriver::distanceToStopPoint(const Ahead& ahead, bool reverse) const {
  if (stopsAt(nextWaypoint)) {
    const Vec3 legDirection = ground::direction(point(nextWaypoint) - segmentStart_, Vec3(0.f));
    const Vec3 toPoint = point(nextWaypoint) - ground::flat(transform().position());
    if (glm::length(legDirection) > 0.f) return glm::dot(toPoint, legDirection);
    return glm::length(toPoint);
  }
  const float halfBase = controller_->wheelbase() * 0.5f;
  return ahead.toStop + (reverse ? halfBase : -halfBase);
}

DriveInput AIDriver::drive() {
  DriveInput recovery;
  if (recovering(controller_->forwardSpeed(), recovery)) return recovery;
  const Vec3 rearAxle = ground::flat(controller_->rearAxle());
  advancePassed(rearAxle, ground::flat(transform().position()));
  if (finished_) return {0.f, 0.f, 1.f};

  const bool reverse = reversesTo(nextWaypoint);
  const float travelSign = reverse ? -1.f : 1.f;
  const float speed = controller_->forwardSpeed();
  const float travelSpeed = speed * travelSign;
  Ahead ahead = lookAlongRoute(rearAxle, travelSpeed);
  if (!reverse) keepRacingLane(ahead, rearAxle, travelSpeed);
  float angle = 0.f;
  const float steer = steerToward(ahead.target, speed, angle);

  // Coming to rest on a stop point: brake hard once on it, go on once still.
  const float toStop = distanceToStopPoint(ahead, reverse);
  if (stopsAt(nextWaypoint) && toStop <= kStopTolerance) arriving_ = true;
  if (arriving_) {
    if (std::abs(speed) < kRestSpeed) advance();
    return {0.f, steer, 1.f};
  }

  float wanted = ahead.speedLimit;
  if (toStop < 1e8f) {
    const float braking = std::sqrt(2.f * stopDecel * std::max(toStop - kStopTolerance * 0.5f, 0.f));
    wanted = std::min(wanted, std::max(braking, toStop > 0.3f ? kCreepSpeed : 0.f));
  }
  const float curvature = std::abs(std::tan(glm::radians(std::clamp(angle, -60.f, 60.f)))) / controller_->wheelbase();
  if (curvature > 1e-3f) wanted = std::min(wanted, std::sqrt(cornerGrip / curvature));
  if (reverse) wanted = std::min(wanted, controller_->reverseTopSpeed);

  // Rolling the wrong way (a change of direction): stop first.
  if (travelSpeed < -0.3f) return {0.f, steer, 1.f};
  const float error = wanted - travelSpeed;
  if (error > -0.2f) return {travelSign * std::clamp(0.1f + 0.4f * error, 0.f, 1.f), steer, 0.f};
  if (error < -0.8f) return {0.f, steer, std::clamp(-0.25f * error, 0.f, 1.f)};
  return {0.f, steer, 0.f};
}

void AIDriver::describe(TypeBuilder<AIDriver>& type) {
  type.field("route", &AIDriver::route)
      .field("targetSpeed", &AIDriver::targetSpeed)
      .field("loop", &AIDriver::loop)
      .field("arriveRadius", &AIDriver::arriveRadius)
      .field("nextWaypoint", &AIDriver::nextWaypoint)
      .field("lookAhead", &AIDriver::lookAhead)
      .field("reverseSpeed", &AIDriver::reverseSpeed)
      .field("cornerGrip", &AIDriver::cornerGrip)
      .field("brakingDecel", &AIDriver::brakingDecel)
      .field("stopDecel", &AIDriver::stopDecel)
      .field("roadTag", &AIDriver::roadTag)
      .field("lane", &AIDriver::lane)
      .field("laneLimit", &AIDriver::laneLimit)
      .field("others", &AIDriver::others)
      .field("recoverWhenStuck", &AIDriver::recoverWhenStuck)
      .property<int>("recoveries", [](const AIDriver& d) { return d.recoveries(); })
      .property<bool>("finished", [](const AIDriver& d) { return d.finished(); })
      .property<int>("laps", [](const AIDriver& d) { return d.laps(); })
      .property<int>("offRoad", [](const AIDriver& d) { return d.offRoad(); })
      .property<bool>("onRoad", [](const AIDriver& d) { return d.onRoad(); })
      .operation("restartFromNearest", &AIDriver::restartFromNearest);
}

}  // namespace platform
