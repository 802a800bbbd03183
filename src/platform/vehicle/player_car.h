#pragma once
// What the console (and tests) do with the player's car, without a console of its own:
// the program registers these as the `drive`, `autopilot` and `scheme` commands.
//
//   drivePlayerCar      the console's share of the player's input, held until changed
//   setAutopilot(true)  an AIDriver takes the player's car (the shown object tagged "Player"
//                       with a CarController) along the scene's first shown Route, from the
//                       waypoint nearest ahead; when a ChaseTarget stands beside that Route
//                       (a career mission), a ChaseDriver drives after its quarry to ram it
//   setAutopilot(false) the player drives again
//   placeBodyAtTransform  a teleported object's body stands where its transform now is, at rest
#include <string>

#include "platform/core/core.h"

namespace platform {

class CarController;

// The shown car tagged "Player", or null.
CarController* playerCar(Scene& scene);
// False with `error` when there is no car to drive.
bool drivePlayerCar(float throttle, float steer, float brake, std::string& error);
bool setAutopilot(bool on, std::string& error);
void placeBodyAtTransform(GameObject& object);

}  // namespace platform
