/*
 * Turns pointer events into calls on the widgets of a layout, and sums the drive controls into
 * touch input. handle() keeps a small state per finger: press() settles who owns it, and drag()
 * and release() go by that owner until it is up. A widget is remembered by object id and looked up
 * again in the layout given with each event, so the layout may be rebuilt in between.
 * writeTouchDriving() stands apart: it reads what the controls give and looks at no finger.
 */
#include <algorithm>

#include "platform/ui/controls.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"

namespace platform::ui {

void UiInput::handle(const UiLayout& layout, const PointerEvent& event) {
  if (event.finger < 0 || event.finger >= kMaxFingers) return;
  Finger& finger = fingers_[std::size_t(event.finger)];
  switch (event.phase) {
    case PointerPhase::Down:
      if (finger.down) release(layout, finger, event.finger, finger.position, true);  // its release was lost
      press(layout, finger, event.finger, event.position);
      break;
    case PointerPhase::Move:
      if (finger.down) drag(layout, finger, event.finger, event.position);
      finger.position = event.position;
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (finger.down) release(layout, finger, event.finger, event.position, event.phase == PointerPhase::Cancel);
      break;
  }
}

// Every held finger goes through release() as cancelled, at its last known position, so touch
// controls still get their fingerUp() while no button is tapped.
void UiInput::releaseAll(const UiLayout& layout) {
  for (int id = 0; id < kMaxFingers; ++id) {
    Finger& finger = fingers_[std::size_t(id)];
    if (finger.down) release(layout, finger, id, finger.position, true);
  }
}

void UiInput::press(const UiLayout& layout, Finger& finger, int id, glm::vec2 position) {
  finger = Finger{};
  finger.down = true;
  finger.position = position;
  // The layer is asked before the hit test, so a finger it takes never reaches a widget lying
  // below.
  if (layer_ && layer_->fingerDown(id, position)) {
    finger.owner = Owner::Layer;
    return;
  }
  // A bare panel and empty space both give -1 here and end as Nothing, so a finger that starts
  // there and slides onto a button does not press it.
  const int owner = layout.fingerOwner(layout.hitTest(position));
  if (owner < 0) {
    finger.owner = Owner::Nothing;
    return;
  }
  const UiNode& node = layout.nodes()[std::size_t(owner)];
  finger.owner = Owner::Widget;
  finger.objectId = node.object->id();
  if (node.slider) {
    node.slider->slide(sliderValueAt(*node.slider, node.rect, position.x));
  } else if (node.control) {
    node.control->fingerDown(id, position, node.rect);
  }
}

void UiInput::drag(const UiLayout& layout, Finger& finger, int id, glm::vec2 position) {
  if (finger.owner == Owner::Layer) {
    if (layer_) layer_->fingerMove(id, position);
    return;
  }
  if (finger.owner != Owner::Widget) return;
  const UiNode* node = layout.find(finger.objectId);
  if (!node) {
    finger.owner = Owner::Nothing;  // its widget went away: the finger now touches nothing
    return;
  }
  if (node->slider) {
    node->slider->slide(sliderValueAt(*node->slider, node->rect, position.x));
  } else if (node->control) {
    node->control->fingerMove(id, position, node->rect);
  }
}

void UiInput::release(const UiLayout& layout, Finger& finger, int id, glm::vec2 position, bool cancelled) {
  const Owner owner = finger.owner;
  const std::uint64_t objectId = finger.objectId;
  // Cleared before the callbacks below, so code run by fingerUp() or tap() already finds this
  // finger up.
  finger = Finger{};
  finger.position = position;
  if (owner == Owner::Layer) {
    if (layer_) layer_->fingerUp(id, position, cancelled);
    return;
  }
  if (owner != Owner::Widget) return;
  const UiNode* node = layout.find(objectId);
  if (!node) return;
  if (node->control) node->control->fingerUp(id);
  // Only the place of release counts: a finger that slid off the button does not tap it, one that
  // slid off and came back does.
  if (node->button && !node->slider && !node->control && !cancelled && node->rect.contains(position)) {
    node->button->tap();
  }
}

bool UiInput::isPressed(const UiLayout& /*layout*/, const UiNode& node) const {
  const std::uint64_t id = node.object->id();
  return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& finger) {
    return finger.down && finger.owner == Owner::Widget && finger.objectId == id && node.rect.contains(finger.position);
  });
}

bool UiInput::fingerCaptured(int finger) const {
  if (finger < 0 || finger >= kMaxFingers) return false;
  const Finger& f = fingers_[std::size_t(finger)];
  return f.down && (f.owner == Owner::Widget || f.owner == Owner::Layer);
}

bool UiInput::anyFingerOnUi() const {
  for (int id = 0; id < kMaxFingers; ++id) {
    if (fingerCaptured(id)) return true;
  }
  return false;
}

float sliderValueAt(const Slider& slider, const render::Rect& rect, float x) {
  // With a rectangle starting at 100 and 200 wide, a finger at 150 gives share 0.25, so a slider
  // from 0 to 10 takes 2.5. Past either end the value stays at that end, and a rectangle without
  // width gives minValue.
  const float share = rect.width > 0.0f ? std::clamp((x - rect.x) / rect.width, 0.0f, 1.0f) : 0.0f;
  return slider.minValue + share * (slider.maxValue - slider.minValue);
}

void writeTouchDriving(const UiLayout& layout) {
  DriveInput total;
  for (const DriveControl* control : layout.driveControls()) {
    const DriveInput part = control->driveInput();
    total.throttle += part.throttle;
    total.steer += part.steer;
    total.brake += part.brake;
  }
  // Clamped once after the whole sum, so the order of the controls does not matter: steer parts of
  // 1, 1 and -1 give 1, where clamping at each step would give 0.
  total.throttle = std::clamp(total.throttle, -1.0f, 1.0f);
  total.steer = std::clamp(total.steer, -1.0f, 1.0f);
  total.brake = std::clamp(total.brake, 0.0f, 1.0f);
  PlayerInput::setSource(PlayerInput::kSourceTouch, total);
}

}  // namespace platform::ui
