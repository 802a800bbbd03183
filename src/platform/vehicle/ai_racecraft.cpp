// The AI driver among other cars: its lane beside the route, easing off and passing, and
// backing out when something holds it up. A driver without `others`, lane and recovery
// drives exactly as before.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/ground_plane.h"

namespace platform {
namespace {

constexpr float kCarWidthGap = 2.3f;     // metres sideways within which another car is in the way
constexpr float kAlongside = 4.6f;       // metres fore and aft within which a car is beside us
constexpr float kPassOffset = 2.6f;      // metres to move over by to pass
constexpr float kLaneRate = 1.6f;        // metres per second the lane changes at
constexpr float kCornerLaneShare = 0.35f;  // what is left of the lane where the route turns hard
constexpr int kMaxBlockers = 8;
constexpr float kCrawlSpeed = 2.5f;     // m/s behind a car in the way while moving over
constexpr float kPullOutSpeed = 4.f;    // m/s below which a change of lane is quick
constexpr float kStuckSpeed = 0.8f;      // m/s: standing
constexpr float kStuckSeconds = 1.5f;
constexpr float kStuckRoom = 1.5f;       // metres an edging car stays within...
constexpr float kEdgingSeconds = 4.f;    // ... for this long
constexpr float kBackingSeconds = 1.3f;


}  // namespace

void AIDriver::keepRacingLane(Ahead& ahead, const Vec3& rearAxle, float speed) {
  if (lane == 0.f && others.empty()) return;
  const float dt = static_cast<float>(kFixedStepSeconds);
  const Vec3 centre = ground::flat(transform().position());
  const Vec3 forward = ground::direction(transform().forward(), Vec3(0.f, 0.f, -1.f));
  const Vec3 right = ground::direction(transform().right(), Vec3(1.f, 0.f, 0.f));

  // Where the route bends hard the lanes close up, so nobody is pushed into a kerb.
  float wantedLane = lane;
  if (ahead.speedLimit < targetSpeed * 0.8f) wantedLane *= kCornerLaneShare;

  // The cars ahead that we are closing on, by the lane each takes (our lane + its offset),
  // and those beside us.
  float blockers[kMaxBlockers];
  float blockerGap[kMaxBlockers];
  float blockerSpeed[kMaxBlockers];
  int blockerCount = 0;
  float besideShift = 0.f;
  for (const Transform* other : others) {
    if (!other || other == &transform() || !other->gameObject().activeInHierarchy()) continue;
    const Vec3 offset = ground::flat(other->position()) - centre;
    const float along = glm::dot(offset, forward);
    const float side = glm::dot(offset, right);
    const RigidBody* body = other->gameObject().getComponent<RigidBody>();
    const float otherSpeed = body ? glm::dot(ground::flat(body->velocity()), forward) : 0.f;
    if (along > 0.f && along < 6.f + std::max(speed, 0.f) * 1.1f && speed - otherSpeed > -0.5f &&
        blockerCount < kMaxBlockers) {
      blockers[blockerCount] = laneNow_ + side;
      blockerGap[blockerCount] = along;
      blockerSpeed[blockerCount] = otherSpeed;
      ++blockerCount;
    } else if (std::abs(along) < kAlongside && std::abs(side) < kCarWidthGap + 0.8f) {
      besideShift += side > 0.f ? -0.8f : 0.8f;
    }
  }
  const auto clear = [&](float candidate) {
    for (int i = 0; i < blockerCount; ++i) {
      if (std::abs(candidate - blockers[i]) < kCarWidthGap) return false;
    }
    return true;
  };
  if (blockerCount > 0 && !clear(wantedLane)) {
    // The nearest clear lane to where we are: beside one of them, or at the edge.
    float best = wantedLane;
    float bestMove = 1e9f;
    const auto consider = [&](float candidate) {
      candidate = std::clamp(candidate, -laneLimit, laneLimit);
      if (clear(candidate) && std::abs(candidate - laneNow_) < bestMove) {
        best = candidate;
        bestMove = std::abs(candidate - laneNow_);
      }
    };
    for (int i = 0; i < blockerCount; ++i) {
      consider(blockers[i] - kPassOffset);
      consider(blockers[i] + kPassOffset);
    }
    consider(-laneLimit);
    consider(laneLimit);
    if (bestMove > 1e8f && speed < kPullOutSpeed) {
      // Boxed in from a standstill (on a grid, say): get out from behind the nearest car;
      // the ones further ahead are met, or gone, by the time we reach them.
      int nearest = 0;
      for (int i = 1; i < blockerCount; ++i) {
        if (blockerGap[i] < blockerGap[nearest]) nearest = i;
      }
      for (const float candidate : {blockers[nearest] - kPassOffset, blockers[nearest] + kPassOffset}) {
        const float c = std::clamp(candidate, -laneLimit, laneLimit);
        if (std::abs(c - blockers[nearest]) >= kCarWidthGap && std::abs(c - laneNow_) < bestMove) {
          best = c;
          bestMove = std::abs(c - laneNow_);
        }
      }
    }
    wantedLane = best;
  }
  // In a hard bend the road's edges come closer on the inside: passing keeps nearer in.
  const float limit = ahead.speedLimit < targetSpeed * 0.8f ? laneLimit * 0.5f : laneLimit;
  wantedLane = std::clamp(wantedLane + besideShift, -limit, limit);
  // Pulling out from behind a car at a standstill takes the new lane at once: a slow car
  // moves over in the metres it has, a fast one drifts across smoothly.
  const float rate = speed < kPullOutSpeed ? kLaneRate * 5.f : kLaneRate;
  laneNow_ += std::clamp(wantedLane - laneNow_, -rate * dt, rate * dt);

  // Keep a gap to whoever is still in the lane we are in; a crawl stays allowed while
  // there is room, since moving over takes moving on.
  for (int i = 0; i < blockerCount; ++i) {
    if (std::abs(laneNow_ - blockers[i]) >= kCarWidthGap) continue;
    const float gap = blockerGap[i] - 5.5f;
    const float crawl = gap > -0.8f ? kCrawlSpeed : 0.f;
    ahead.speedLimit = std::min(ahead.speedLimit, std::max(blockerSpeed[i] + 0.6f * gap, crawl));
  }

  const Vec3 toTarget = ground::direction(ahead.target - rearAxle, forward);
  const Vec3 across(-toTarget.z, 0.f, toTarget.x);  // to the right of the way to the target
  ahead.target += across * laneNow_;
}

// Held up (standing still on the way): back out for a moment with the wheels turned the other
// way, then head on for the waypoint it was making for.
bool AIDriver::recovering(float speed, DriveInput& input) {
  if (!recoverWhenStuck) return false;
  const float dt = static_cast<float>(kFixedStepSeconds);
  if (backingFor_ > 0.f) {
    backingFor_ -= dt;
    input = {-0.8f, backingSteer_, 0.f};
    if (backingFor_ <= 0.f) {
      stuckFor_ = 0.f;
      // On from here to the waypoint it was heading for, as when it takes the wheel again.
      segmentStart_ = ground::flat(transform().position());
    }
    return true;
  }
  // Getting nowhere anywhere but on a stop point is being held up, whether it pushes on a
  // wall, waits nose to tail behind a car that does not move, or edges to and fro.
  stuckFor_ = !arriving_ && std::abs(speed) < kStuckSpeed ? stuckFor_ + dt : 0.f;
  const Vec3 at = ground::flat(transform().position());
  if (arriving_ || glm::length(at - stuckAnchor_) > kStuckRoom) {
    stuckAnchor_ = at;
    edgingFor_ = 0.f;
  }
  edgingFor_ += dt;
  if (stuckFor_ < kStuckSeconds && edgingFor_ < kEdgingSeconds) return false;
  edgingFor_ = 0.f;
  backingFor_ = kBackingSeconds;
  backingSteer_ = controller_->steerAngle() > 0.f ? -1.f : 1.f;
  ++recoveries_;
  input = {-0.8f, backingSteer_, 0.f};
  return true;
}

}  // namespace platform
