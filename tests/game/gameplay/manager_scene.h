/*
 * Builds the scene in one constructor: the manager component comes first, then each object it
 * refers to is made by name and its address put into the manager's field. Small tables pair a name
 * with a pointer to a member, so one loop both creates the object and wires it. Objects made
 * through make() also land in a map, which the name lookups read afterwards. The constructor runs
 * no frame itself, so a test sets the static mode and level indices, builds this, and then steps
 * the world to let the manager act on what was wired.
 */
#pragma once
// A gameplay scene in miniature: a GameManager with every reference it acts on wired to
// an object of its own, ten level roots per mode (hidden, as the scene ships them), ten
// start points per parking mode at distinct poses, and the player's car hidden at the
// origin. Objects are found again by the manager's field names.
#include <map>
#include <string>
#include <vector>

#include "game/gameplay/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace gameplay_testing {

// Valid indices run from 0 to 9 for the level roots and the start points alike, so an index such
// as 12 has no element in either list.
inline constexpr int kLevels = 10;

// Each index and each parking mode gets its own pose, so a car placed from the wrong list or index
// is noticed. Parking index 2 gives position (20, 0.5, 5) and a yaw of 32 degrees; pro parking
// index 4 gives (-32, 1, 7) and -49 degrees.
inline platform::Vec3 parkingStartPosition(int k) { return {10.f * k, 0.5f, 5.f}; }
inline platform::Vec3 parkingStartAngles(int k) { return {0.f, 30.f + k, 0.f}; }
inline platform::Vec3 proParkingStartPosition(int k) { return {-8.f * k, 1.f, 7.f}; }
inline platform::Vec3 proParkingStartAngles(int k) { return {0.f, -45.f - k, 0.f}; }

class ManagerScene {
 public:
  explicit ManagerScene(platform::Scene& scene) : scene_(scene) {
    platform::GameObject& holder = scene.createObject("GameManager");
    manager = &holder.addComponent<game::GameManager>();
    game::GameManager& m = *manager;

    // The field is a pointer to a member, so m.*field assigns the matching member of this manager.
    for (auto [name, field] : objectFields()) m.*field = &make(name);
    // These start hidden so that a test which later finds one shown knows the manager's set-up
    // turned it on; enviroment is checked this way in the racing case.
    hide("loadpane");
    hide("failPanel");
    hide("enviroment");
    hide("proparkingObstacles");
    hide("BELT");

    for (auto [name, field] : soundFields()) {
      auto& sound = make(name).addComponent<platform::SoundSource>();
      // The clip carries the field's name, which lets a test compare the list of played sounds
      // with plain names.
      sound.clip.name = name;
      m.*field = &sound;
    }
    // Needs the object loop above to have run: at() throws if kivcam is not in the map yet.
    camera = &objects.at("kivcam")->addComponent<platform::FollowCamera>();
    m.kivcamera = camera;
    label = &make("levelno").addComponent<platform::TextLabel>();
    m.levelno = label;

    m.levels = roots("Career");
    m.ParkingLevels = roots("Parking");
    m.ProparkingLevels = roots("ProParking");
    m.RacingLevels = roots("Racing");
    m.startPointParking = startPoints("ParkingStart", parkingStartPosition, parkingStartAngles);
    m.startingpointProparking = startPoints("ProParkingStart", proParkingStartPosition, proParkingStartAngles);

    car = &scene.createObject("PlayerCar");
    // Hidden so that a test can tell whether the set-up placed the car. It is created directly in
    // the scene and not through make(), so object("PlayerCar") would throw; use the car pointer.
    car->setActive(false);
    carController = &car->addComponent<platform::CarController>();
    m.cars = {&car->transform()};
  }

  // An unknown name throws std::out_of_range, so a misspelt name breaks the test and is not
  // mistaken for a hidden object.
  platform::GameObject* object(const std::string& name) const { return objects.at(name); }
  bool shown(const std::string& name) const { return object(name)->activeInHierarchy(); }
  void hide(const std::string& name) { object(name)->setActive(false); }

  game::GameManager* manager = nullptr;
  platform::FollowCamera* camera = nullptr;
  platform::TextLabel* label = nullptr;
  platform::GameObject* car = nullptr;
  platform::CarController* carController = nullptr;
  std::map<std::string, platform::GameObject*> objects;

 private:
  using ObjectField = platform::GameObject* game::GameManager::*;
  using SoundField = platform::SoundSource* game::GameManager::*;

  static std::vector<std::pair<const char*, ObjectField>> objectFields() {
    using M = game::GameManager;
    return {{"loadpane", &M::loadpane},   {"failPanel", &M::failPanel},
            {"timebar", &M::timebar},     {"chancebar", &M::chancebar},
            {"siren", &M::siren},         {"minimap", &M::minimap},
            {"proparkingObstacles", &M::proparkingObstacles},
            {"enviroment", &M::enviroment}, {"AIcars", &M::AIcars},
            {"kivcam", &M::kivcam},       {"controllerBtns", &M::controllerBtns},
            {"BELT", &M::BELT},          {"pausebtan", &M::pausebtan}};
  }
  static std::vector<std::pair<const char*, SoundField>> soundFields() {
    using M = game::GameManager;
    return {{"policesiren", &M::policesiren}, {"BGRaceSound", &M::BGRaceSound},
            {"BGparking", &M::BGparking},     {"seatbelt", &M::seatbelt}};
  }

  // Names must be unique within the map: a second object of the same name takes over the entry,
  // while the first stays in the scene out of reach of the lookups.
  platform::GameObject& make(const std::string& name) {
    platform::GameObject& created = scene_.createObject(name);
    objects[name] = &created;
    return created;
  }
  // Makes, for the mode Career, Career0 to Career9. All are hidden, so a root found shown later
  // was shown by the set-up.
  std::vector<platform::Transform*> roots(const std::string& mode) {
    std::vector<platform::Transform*> list;
    for (int k = 0; k < kLevels; ++k) {
      platform::GameObject& root = make(mode + std::to_string(k));
      root.setActive(false);
      list.push_back(&root.transform());
    }
    return list;
  }
  // Both functions share one deduced type, so position and angles must have the same signature.
  template <class Pose>
  std::vector<platform::Transform*> startPoints(const std::string& name, Pose position, Pose angles) {
    std::vector<platform::Transform*> list;
    for (int k = 0; k < kLevels; ++k) {
      platform::Transform& point = make(name + std::to_string(k)).transform();
      point.setPosition(position(k));
      point.setEulerAngles(angles(k));
      list.push_back(&point);
    }
    return list;
  }

  platform::Scene& scene_;
};

}  // namespace gameplay_testing
