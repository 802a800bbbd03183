/*
 * Finds the player's car and switches it between player input and the autopilot. Switching on
 * copies the first shown route into an AIDriver on the car, adding one if needed, and sets up a
 * ChaseDriver when that route has a quarry. Switching off disables both drivers but leaves them on
 * the car for reuse. Console driving goes through the shared PlayerInput store rather than to the
 * car directly.
 */
#include "platform/vehicle/player_car.h"

#include "platform/physics/physics.h"
#include "platform/vehicle/chase.h"
#include "platform/vehicle/vehicle.h"

namespace platform {
namespace {

// Depth first, parent before children. An inactive object ends the search of its whole branch,
// while a disabled Route is passed over and its children are still searched.
Route* shownRoute(const GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  if (auto* route = object.getComponent<Route>(); route && route->enabled()) return route;
  for (const Transform* child : object.transform().children()) {
    if (Route* found = shownRoute(child->gameObject())) return found;
  }
  return nullptr;
}

Route* firstShownRoute(const Scene& scene) {
  for (const GameObject* root : scene.roots()) {
    if (Route* route = shownRoute(*root)) return route;
  }
  return nullptr;
}

// A route that leads after a car (a mission's chase): the autopilot follows it only to
// ram that car, taking the wheel itself once the car is in sight.
void chaseIfAsked(const Route& route, AIDriver& driver) {
  const ChaseTarget* target = route.gameObject().getComponent<ChaseTarget>();
  ChaseDriver* chaser = driver.gameObject().getComponent<ChaseDriver>();
  if (!target || !target->quarry) {
    // A chaser left from an earlier chase must not go on after its old quarry on a plain route.
    if (chaser) chaser->setEnabled(false);
    return;
  }
  if (!chaser) chaser = &driver.gameObject().addComponent<ChaseDriver>();
  chaser->quarry = target->quarry;
  chaser->setEnabled(true);
}

bool autopilotOn(Scene& scene, CarController& car, std::string& error) {
  Route* route = firstShownRoute(scene);
  if (!route) {
    error = "no route in this scene";
    return false;
  }
  if (route->waypoints.empty()) {
    error = "the route at " + route->gameObject().path() + " has no waypoints";
    return false;
  }
  AIDriver* driver = car.gameObject().getComponent<AIDriver>();
  if (!driver) driver = &car.gameObject().addComponent<AIDriver>();
  // Both route checks come before any change, so a failed call leaves the car under its present
  // driver. The waypoints must be in place before restartFromNearest picks one of them.
  driver->route = route->waypoints;
  driver->loop = route->loop;
  driver->targetSpeed = route->targetSpeed;
  car.playerControlled = false;
  driver->setEnabled(true);
  driver->restartFromNearest();
  chaseIfAsked(*route, *driver);
  return true;
}

void autopilotOff(CarController& car) {
  // The chaser has to go too: on leaving a ram it enables the AIDriver again, which would take the
  // car back from the player.
  if (ChaseDriver* chaser = car.gameObject().getComponent<ChaseDriver>()) chaser->setEnabled(false);
  if (AIDriver* driver = car.gameObject().getComponent<AIDriver>()) driver->setEnabled(false);
  car.playerControlled = true;
}

}  // namespace

CarController* playerCar(Scene& scene) {
  for (GameObject* object : scene.findAllWithTag("Player")) {
    if (auto* car = object->getComponent<CarController>()) return car;
  }
  return nullptr;
}

bool drivePlayerCar(float throttle, float steer, float brake, std::string& error) {
  Scene* scene = Engine::instance().scene();
  if (!scene || !playerCar(*scene)) {
    error = "no car tagged Player";
    return false;
  }
  // The car is looked up just to report an error. The values wait in the console's slot, and a car
  // on autopilot does not read them until the player drives again.
  PlayerInput::setSource(PlayerInput::kSourceConsole, {throttle, steer, brake});
  return true;
}

bool setAutopilot(bool on, std::string& error) {
  Scene* scene = Engine::instance().scene();
  CarController* car = scene ? playerCar(*scene) : nullptr;
  if (!car) {
    error = "no car tagged Player";
    return false;
  }
  if (on) return autopilotOn(*scene, *car, error);
  autopilotOff(*car);
  return true;
}

void placeBodyAtTransform(GameObject& object) {
  if (auto* body = object.getComponent<RigidBody>()) body->resetToTransform();
}

}  // namespace platform
