/*
 * Adds a drivable car to the manager's scene: the constructor lets ManagerScene build first, then
 * hangs a body, a collider, a drive, the player behaviour and four wheels on the car that it made.
 * The player and the manager are pointed at each other, and the panels, sounds and labels go into
 * a second map of names. Lookups try that map first and then fall back to the manager's scene. The
 * car is still hidden when construction ends, and it is the manager's set-up in the first frame
 * that places and shows it.
 */
#pragma once
// The player's car in a parking level of the miniature gameplay scene: its body, wheels
// that spin, a scripted drive, the chances label, the win and fail panels and their
// sounds, and a countdown whose label a fake car's hit hides.
#include <memory>
#include <string>

#include "game/gameplay/player.h"
#include "game/gameplay/timer.h"
#include "game/props/rotate.h"
#include "manager_scene.h"
#include "platform/motion/motion.h"
#include "platform/physics/physics.h"

namespace gameplay_testing {

class PlayerScene {
 public:
  explicit PlayerScene(platform::Scene& scene) : stage(scene), scene_(scene) {
    car = stage.car;
    car->setTag("Player");
    body = &car->addComponent<platform::RigidBody>();
    // The scene has no ground, so with gravity on the car would fall away from the start point
    // that tests compare it with.
    body->useGravity = false;
    car->addComponent<platform::BoxCollider>().size = {2.f, 1.f, 4.f};
    drive = &car->addComponent<platform::WaypointFollower>();
    self = &car->addComponent<game::player>();
    game::player& p = *self;
    p.playercar = car;
    p.mnger = stage.manager;
    stage.manager->playe = self;
    for (int n = 0; n < 4; ++n) {
      platform::GameObject& wheel = scene.createObject("Wheel" + std::to_string(n), &car->transform());
      // Each wheel is kept twice: its Rotate here for tests to inspect, and its object in the
      // player's own list.
      wheels.push_back(&wheel.addComponent<game::Rotate>());
      p.WHEELS.push_back(&wheel);
    }
    p.contolbutton = &make("contolbutton");
    // The effects and panels start hidden so that seeing one later proves the player showed it;
    // contolbutton starts shown because tests watch it disappear.
    p.firework = &make("firework", false);
    p.camcar = &make("camcar", false);
    p.WinPanelpark = &make("WinPanelpark", false);
    p.failpanelpark = &make("failpanelpark", false);
    p.hitSound = &sound("hitSound");
    p.victorysound = &sound("victorysound");
    p.winpanel = &sound("winpanel");
    chances = &make("Chance").addComponent<platform::TextLabel>();
    p.Chance = chances;

    // TimeBar here and timebar in the manager's scene are different objects, as the lookups are
    // case-sensitive.
    platform::GameObject& timeBar = make("TimeBar");
    countdown = &timeBar.addComponent<game::Timer>();
    countdown->timeRemaining = 120.f;
    // The label sits on the same object as the timer, so hiding the label's object hides the
    // timer's as well.
    countdown->timeText = &timeBar.addComponent<platform::TextLabel>();
  }

  // A name found in neither map throws from the manager scene's lookup.
  bool shown(const std::string& name) const {
    auto own = objects_.find(name);
    return own != objects_.end() ? own->second->activeInHierarchy() : stage.shown(name);
  }
  // Makes a trigger box that reports entry without blocking the car. It is not added to the map,
  // so keep the returned reference to check on it later.
  platform::GameObject& volume(const std::string& tag, const platform::Vec3& position) {
    platform::GameObject& made = scene_.createObject("Volume-" + tag);
    made.setTag(tag);
    made.transform().setPosition(position);
    auto& box = made.addComponent<platform::BoxCollider>();
    box.isTrigger = true;
    box.size = {4.f, 4.f, 4.f};
    return made;
  }

  ManagerScene stage;
  platform::GameObject* car = nullptr;
  platform::RigidBody* body = nullptr;
  platform::WaypointFollower* drive = nullptr;
  game::player* self = nullptr;
  std::vector<game::Rotate*> wheels;
  platform::TextLabel* chances = nullptr;
  game::Timer* countdown = nullptr;

 private:
  platform::GameObject& make(const std::string& name, bool active = true) {
    platform::GameObject& made = scene_.createObject(name);
    made.setActive(active);
    objects_[name] = &made;
    return made;
  }
  platform::SoundSource& sound(const std::string& name) {
    auto& source = make(name).addComponent<platform::SoundSource>();
    source.clip.name = name;
    return source;
  }

  platform::Scene& scene_;
  std::map<std::string, platform::GameObject*> objects_;
};

}  // namespace gameplay_testing
