/*
 * Constructing a RaceStage adds the racing objects to a scene and hooks them into the game manager
 * that ManagerScene supplies. The race start tests build it before the first frame, so the manager
 * finds everything wired when it starts. Afterwards the query methods boil active and enabled
 * flags down to values a test can compare at each step. The stage holds plain pointers and a
 * reference into the scene, so it must not be used after that scene is gone.
 */
#pragma once
// A race in miniature: the miniature gameplay scene with the race car (cars[1]) and its
// player rules, ten start points at distinct poses, the briefing panel, the 28 intro
// cameras, the four countdown displays and their sounds, the race controls and two
// opponents whose AI driving is off.
#include <string>
#include <vector>

#include "game/gameplay/player.h"
#include "game/gameplay/manager_scene.h"
#include "platform/physics/physics.h"

namespace racing_testing {

// Each level gets its own pose, so a car put on the wrong start point shows up: k = 3 gives (-60,
// 0.25, 43) and a yaw of 50 degrees.
inline platform::Vec3 raceStartPosition(int k) { return {-20.f * k, 0.25f, 40.f + k}; }
inline platform::Vec3 raceStartAngles(int k) { return {0.f, 15.f * k + 5.f, 0.f}; }
// Not zero, so that a start which clears the drag can be told from one that leaves it alone.
inline constexpr float kSceneDrag = 0.7f;

class RaceStage {
 public:
  explicit RaceStage(platform::Scene& scene) : stage(scene), scene_(scene) {
    game::GameManager& m = *stage.manager;
    // Inactive at first, so a test that finds it active knows the race start switched it on.
    raceCar = &make("RaceCar", false);
    raceCar->setTag("Player");
    body = &raceCar->addComponent<platform::RigidBody>();
    // Without gravity the car does not fall away from the start pose that tests compare closely.
    body->useGravity = false;
    body->drag = kSceneDrag;
    rules = &raceCar->addComponent<game::player>();
    rules->playercar = raceCar;
    m.playe = rules;
    m.cars.push_back(&raceCar->transform());
    for (int k = 0; k < gameplay_testing::kLevels; ++k) {
      platform::Transform& point = make("RaceStart" + std::to_string(k)).transform();
      point.setPosition(raceStartPosition(k));
      point.setEulerAngles(raceStartAngles(k));
      m.SPRaceLevels.push_back(&point);
    }
    briefing = &make("InstPanelRaceMode", false);
    m.InstPanelRaceMode = {briefing};
    for (int n = 0; n < 28; ++n) m.RacemodeCamera.push_back(&make("RacemodeCamera" + std::to_string(n), false));
    for (int n = 0; n < 4; ++n) m.contdowm.push_back(&make("contdowm" + std::to_string(n), false));
    m.countdown = &make("countdown").addComponent<platform::SoundSource>();
    m.buzzer = &make("buzzer").addComponent<platform::SoundSource>();
    m.CntrlBtnRaceMode = &make("CntrlBtnRaceMode", false);
    for (int n = 0; n < 2; ++n) {
      platform::GameObject& car = make("Fakecar" + std::to_string(n));
      car.setTag("opponent");
      platform::AIDriver& driver = car.addComponent<platform::AIDriver>();
      // Starts off, so the drivers run only once something releases them.
      driver.setEnabled(false);
      opponents.push_back(&driver);
      m.Fakecar.push_back(&car);
    }
  }

  platform::GameObject* camera(int index) const { return stage.manager->RacemodeCamera[static_cast<std::size_t>(index)]; }
  platform::GameObject* display(int index) const { return stage.manager->contdowm[static_cast<std::size_t>(index)]; }
  // The countdown displays shown, as "3", "2", "1", "GO" ("" for none).
  std::string displayShown() const {
    static const char* const kNames[] = {"GO", "1", "2", "3"};
    std::string shown;
    for (int n = 0; n < 4; ++n) {
      // Displays shown together are joined, so an overlap is visible: indices 2 and 3 give "2+3".
      if (display(n)->activeSelf()) shown += (shown.empty() ? "" : "+") + std::string(kNames[n]);
    }
    return shown;
  }
  // The intro cameras shown, by index.
  std::vector<int> camerasShown() const {
    std::vector<int> shown;
    for (int n = 0; n < 28; ++n) {
      if (camera(n)->activeSelf()) shown.push_back(n);
    }
    return shown;
  }
  bool opponentsDriving() const {
    for (const platform::AIDriver* driver : opponents) {
      // One driver still off makes the result false, so a false result does not prove that both
      // are held.
      if (!driver->enabled()) return false;
    }
    return true;
  }

  gameplay_testing::ManagerScene stage;
  platform::GameObject* raceCar = nullptr;
  platform::RigidBody* body = nullptr;
  game::player* rules = nullptr;
  platform::GameObject* briefing = nullptr;
  std::vector<platform::AIDriver*> opponents;

 private:
  platform::GameObject& make(const std::string& name, bool active = true) {
    platform::GameObject& created = scene_.createObject(name);
    created.setActive(active);
    // Lookups by name in the stage rely on this entry, so names must differ; a repeated one would
    // replace the earlier object.
    stage.objects[name] = &created;
    return created;
  }
  platform::Scene& scene_;
};

}  // namespace racing_testing
