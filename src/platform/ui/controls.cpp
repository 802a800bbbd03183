/*
 * Turns touches and device tilt into DriveInput values and shows the on-screen controls of the
 * current scheme. The wheel adds up finger turns into a clamped angle, hold buttons count the
 * fingers on them, and tilt maps a lean in degrees to steering; each control reports through its
 * own driveInput(). Scheme groups join their scene's list when they wake, and apply() walks that
 * list to switch their objects on or off.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/ui/widgets.h"

namespace platform {
namespace {

// Too near the wheel's centre a finger's direction jumps about; it steers nothing there.
constexpr float kWheelDeadCentre = 0.15f;  // of the wheel's radius

constexpr float kDegreesPerRadian = 57.2957795f;

// The angle from `from` to `to`, the short way round: -180..180.
float turnBetween(float from, float to) {
  // fmod leaves a value between -360 and 360, so one correction is enough. From 170 to -170 the
  // difference is -340, which becomes a turn of 20.
  float turn = std::fmod(to - from, 360.f);
  if (turn > 180.f) turn -= 360.f;
  if (turn < -180.f) turn += 360.f;
  return turn;
}

bool isKnownAction(const std::string& action) {
  return action == "left" || action == "right" || action == "gas" || action == "brake" || action == "reverse";
}

}  // namespace

// ---- Steering wheel ----

void SteeringWheel::describe(TypeBuilder<SteeringWheel>& type) {
  type.field("maxAngle", &SteeringWheel::maxAngle)
      .field("returnSpeed", &SteeringWheel::returnSpeed)
      .property<float>(
          "angle", [](const SteeringWheel& w) { return w.angle(); },
          [](SteeringWheel& w, const float& degrees) { w.setAngle(degrees); });
}

void SteeringWheel::setAngle(float degrees) {
  // A negative maxAngle would give std::clamp a lower bound above its upper one, which is
  // undefined; taken as 0 it pins the wheel at the centre.
  const float limit = std::max(maxAngle, 0.f);
  angle_ = std::clamp(degrees, -limit, limit);
  showAngle();
}

void SteeringWheel::fingerDown(int finger, glm::vec2 position, const render::Rect& rect) {
  if (held()) return;  // one hand steers; a second finger on the wheel does nothing
  finger_ = finger;
  // With no valid grab, the first fingerMove only records the finger's direction, so the wheel
  // does not jump to meet the finger.
  grabValid_ = false;
  fingerMove(finger, position, rect);
}

void SteeringWheel::fingerMove(int finger, glm::vec2 position, const render::Rect& rect) {
  if (finger != finger_) return;
  const glm::vec2 fromCentre = position - rect.centre();
  const float radius = std::min(rect.width, rect.height) / 2.f;
  if (glm::length(fromCentre) < kWheelDeadCentre * radius) {
    // Dropping the grab makes the next direction outside the centre a new starting point, so a
    // finger crossing the middle does not add half a turn.
    grabValid_ = false;
    return;
  }
  // Window rows run down, so this angle grows clockwise, as the wheel's does.
  const float direction = std::atan2(fromCentre.y, fromCentre.x) * kDegreesPerRadian;
  // Adding steps lets the wheel pass 180 degrees when maxAngle allows it. The direction is stored
  // even when the angle is clamped, so turning back from the limit works at once.
  if (grabValid_) setAngle(angle_ + turnBetween(grabDirection_, direction));
  grabDirection_ = direction;
  grabValid_ = true;
}

void SteeringWheel::fingerUp(int finger) {
  if (finger == finger_) finger_ = -1;
}

DriveInput SteeringWheel::driveInput() const {
  DriveInput input;
  // An angle of 90 with a maxAngle of 120 steers 0.75. The clamp matters if maxAngle shrinks after
  // the angle was set.
  if (maxAngle > 0.f) input.steer = std::clamp(angle_ / maxAngle, -1.f, 1.f);
  return input;
}

void SteeringWheel::Update() {
  if (held() || angle_ == 0.f) return;
  // Real time: the wheel springs back even while the game is paused under it.
  const float step = std::max(returnSpeed, 0.f) * Time::unscaledDeltaTime();
  // Stopping at exactly 0 keeps the wheel from swinging past the centre: an angle of 3 with a step
  // of 5 gives 0, not -2.
  setAngle(angle_ > 0.f ? std::max(angle_ - step, 0.f) : std::min(angle_ + step, 0.f));
}

void SteeringWheel::OnDisable() {
  finger_ = -1;
  setAngle(0.f);
}

void SteeringWheel::showAngle() {
  // The image turns counter-clockwise for a positive rotation; the wheel's angle is clockwise.
  if (auto* image = gameObject().getComponent<Image>()) image->rotation = -angle_;
}

// ---- Hold buttons ----

void HoldButton::describe(TypeBuilder<HoldButton>& type) {
  type.field("action", &HoldButton::action).property<bool>("held", [](const HoldButton& b) { return b.held(); });
}

void HoldButton::Awake() {
  if (!isKnownAction(action)) {
    debugLog(gameObject().path() + ": HoldButton.action '" + action +
             "' is none of left, right, gas, brake, reverse; the button drives nothing");
  }
}

void HoldButton::fingerDown(int finger, glm::vec2, const render::Rect&) {
  // Ignoring repeated and out-of-range fingers keeps fingersDown_ equal to the number of true
  // entries, so lifting one of two fingers leaves a count of 1.
  if (finger < 0 || finger >= int(fingers_.size()) || fingers_[std::size_t(finger)]) return;
  fingers_[std::size_t(finger)] = true;
  ++fingersDown_;
}

void HoldButton::fingerUp(int finger) {
  if (finger < 0 || finger >= int(fingers_.size()) || !fingers_[std::size_t(finger)]) return;
  fingers_[std::size_t(finger)] = false;
  --fingersDown_;
}

void HoldButton::OnDisable() {
  // Flags and count are cleared together, so a late fingerUp finds its flag false and cannot push
  // the count below zero.
  fingers_.fill(false);
  fingersDown_ = 0;
}

DriveInput HoldButton::driveInput() const {
  DriveInput input;
  if (!held()) return input;
  if (action == "left") input.steer = -1.f;
  if (action == "right") input.steer = 1.f;
  if (action == "gas") input.throttle = 1.f;
  if (action == "reverse") input.throttle = -1.f;
  if (action == "brake") input.brake = 1.f;
  return input;
}

// ---- Tilt ----

float emulatedLeanDegrees(float pointerX, float windowWidth, float fullLeanDegrees) {
  if (windowWidth <= 0.f) return 0.f;
  const float half = windowWidth / 2.f;
  // In a window 1000 wide, a pointer at 750 gives half of the full lean; beyond the edges the lean
  // stays at full.
  const float share = std::clamp((pointerX - half) / half, -1.f, 1.f);
  return share * fullLeanDegrees;
}

void TiltSteering::describe(TypeBuilder<TiltSteering>& type) {
  type.field("fullLean", &TiltSteering::fullLean).field("deadZone", &TiltSteering::deadZone);
}

float TiltSteering::steerFor(float leanDegrees) const {
  const float dead = std::max(deadZone, 0.f);
  const float magnitude = std::abs(leanDegrees);
  if (magnitude <= dead) return 0.f;
  const float range = fullLean - dead;
  // Steering grows from 0 at the edge of the dead zone instead of jumping: with a dead zone of 5
  // and a full lean of 25, a lean of 15 steers 0.5. When fullLean is not above the dead zone,
  // leaning past it steers fully, which avoids dividing by zero.
  const float steer = range > 0.f ? std::min((magnitude - dead) / range, 1.f) : 1.f;
  return leanDegrees < 0.f ? -steer : steer;
}

DriveInput TiltSteering::driveInput() const {
  DriveInput input;
  input.steer = steerFor(DeviceTilt::leanDegrees());
  return input;
}

// ---- Scheme groups ----

void ControlSchemeGroup::describe(TypeBuilder<ControlSchemeGroup>& type) {
  type.field("scheme", &ControlSchemeGroup::scheme);
}

bool ControlSchemeGroup::matchesCurrent() const { return scheme == ControlSchemes::name(ControlSchemes::current()); }

void ControlSchemeGroup::Awake() {
  if (scheme != "wheel" && scheme != "buttons" && scheme != "tilt") {
    debugLog(gameObject().path() + ": ControlSchemeGroup.scheme '" + scheme +
             "' is none of wheel, buttons, tilt; the group stays hidden");
  }
  scene().system<ControlSchemeSystem>().join(*this);
}

void ControlSchemeGroup::OnDestroy() {
  // The list holds plain pointers, so a group must leave before it is gone or apply() would follow
  // a dangling one.
  if (auto* system = scene().findSystem<ControlSchemeSystem>()) system->leave(*this);
}

void ControlSchemeSystem::join(ControlSchemeGroup& group) {
  if (std::find(groups_.begin(), groups_.end(), &group) == groups_.end()) groups_.push_back(&group);
}

void ControlSchemeSystem::leave(ControlSchemeGroup& group) {
  groups_.erase(std::remove(groups_.begin(), groups_.end(), &group), groups_.end());
}

void ControlSchemeSystem::apply() {
  // By index: showing a group wakes its objects, and a group waking below it joins the list.
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    ControlSchemeGroup& group = *groups_[i];
    if (group.destroyed() || !group.enabled()) continue;
    const bool show = group.matchesCurrent();
    if (group.gameObject().activeSelf() != show) group.gameObject().setActive(show);
  }
}

// ---- Registration ----

void registerControlTypes(Registry& registry) {
  registry.add<SteeringWheel>("SteeringWheel");
  registry.add<HoldButton>("HoldButton");
  registry.add<TiltSteering>("TiltSteering");
  registry.add<ControlSchemeGroup>("ControlSchemeGroup");
}

}  // namespace platform
