/*
 * Glides an object between two local poses along a smoothstep curve. Update always offsets the
 * pose saved in Awake rather than the current one, so no error builds up across frames.
 */
#include "game/racing/camera_dolly.h"

#include <algorithm>

#include "platform/clock/clock.h"

namespace game {

void CameraDolly::describe(platform::TypeBuilder<CameraDolly>& type) {
  type.field("travel", &CameraDolly::travel).field("turn", &CameraDolly::turn).field("seconds", &CameraDolly::seconds);
}

void CameraDolly::Awake() {
  fromPosition_ = transform().localPosition();
  fromRotation_ = transform().localRotation();
}

void CameraDolly::OnEnable() {
  // Every showing is the same shot from its start.
  elapsed_ = 0.f;
  transform().setLocalPosition(fromPosition_);
  transform().setLocalRotation(fromRotation_);
}

void CameraDolly::Update() {
  if (seconds <= 0.f) return;
  elapsed_ = std::min(elapsed_ + platform::Time::deltaTime(), seconds);
  const float t = elapsed_ / seconds;
  // Starts and ends at zero speed: a quarter of the time gives 0.0625 * 2.5 = 0.156 of the move,
  // half gives 0.5.
  const float eased = t * t * (3.f - 2.f * t);
  transform().setLocalPosition(fromPosition_ + travel * eased);
  transform().setLocalRotation(fromRotation_ * platform::quatFromEulerDegrees(turn * eased));
}

}  // namespace game
