#pragma once
// The console's car commands: `drive`, `autopilot`, `scheme`, and putting a teleported
// object's body where it now stands.
//
//   drive THROTTLE STEER BRAKE   the console's share of the player's input, held until changed
//   autopilot on                 an AIDriver takes the player's car (the shown object tagged
//                                "Player" with a CarController) along the scene's first shown
//                                Route, from the waypoint nearest ahead
//   autopilot off                the player drives again
//   scheme                       the control scheme in effect
#include "platform/console/console.h"

namespace platform {

void addVehicleCommands(ConsoleHooks& hooks);

}  // namespace platform
