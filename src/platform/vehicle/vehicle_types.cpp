/*
 * Gives the fields of a waypoint and a route their names and enters the vehicle types in the
 * registry, ending with the chase types, so that one call to registerVehicleTypes makes both
 * groups known.
 */
#include "platform/vehicle/chase.h"
#include "platform/vehicle/vehicle.h"

namespace platform {

void Waypoint::describe(TypeBuilder<Waypoint>& type) {
  type.field("speed", &Waypoint::speed).field("reverse", &Waypoint::reverse).field("stop", &Waypoint::stop);
}

void Route::describe(TypeBuilder<Route>& type) {
  type.field("waypoints", &Route::waypoints).field("loop", &Route::loop).field("targetSpeed", &Route::targetSpeed);
}

void registerVehicleTypes(Registry& registry) {
  registry.add<CarController>("CarController");
  registry.add<FollowCamera>("FollowCamera");
  registry.add<AIDriver>("AIDriver");
  registry.add<Waypoint>("Waypoint");
  registry.add<Route>("Route");
  registry.add<EngineSound>("EngineSound");
  registerChaseTypes(registry);
}

}  // namespace platform
