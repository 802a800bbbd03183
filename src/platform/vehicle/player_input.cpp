/*
 * Holds one process-wide input slot per source and adds the slots into the single request that a
 * player-controlled car reads on its fixed step. A slot keeps its value until it is set again or
 * cleared, so a source must send zeros to let go.
 */
#include <algorithm>
#include <array>

#include "platform/vehicle/vehicle.h"

namespace platform {
namespace {

std::array<DriveInput, PlayerInput::kSourceCount> sources{};

}  // namespace

const char* ControlSchemes::name(ControlScheme scheme) {
  switch (scheme) {
    case ControlScheme::Wheel: return "wheel";
    case ControlScheme::Buttons: return "buttons";
    case ControlScheme::Tilt: return "tilt";
  }
  return "wheel";
}

DriveInput PlayerInput::combined() {
  DriveInput total;
  for (const DriveInput& s : sources) {
    total.throttle += s.throttle;
    total.steer += s.steer;
    total.brake += s.brake;
  }
  // Clamped after summing, so opposite inputs cancel: 1, 1 and -1 give 1, whatever the order.
  total.throttle = std::clamp(total.throttle, -1.f, 1.f);
  total.steer = std::clamp(total.steer, -1.f, 1.f);
  total.brake = std::clamp(total.brake, 0.f, 1.f);
  return total;
}

void PlayerInput::setSource(int source, const DriveInput& input) {
  if (source < 0 || source >= kSourceCount) return;
  sources[static_cast<std::size_t>(source)] = input;
}

DriveInput PlayerInput::source(int source) {
  if (source < 0 || source >= kSourceCount) return {};
  return sources[static_cast<std::size_t>(source)];
}

void PlayerInput::clear() { sources.fill(DriveInput{}); }

}  // namespace platform
