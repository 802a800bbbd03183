#pragma once
// The miniature gameplay scene of the gameplay tests, with everything the career missions
// act on: ten start points at distinct poses, ten hidden mission cameras (the fifth with
// its own animator), eighteen cutscene animators, sixteen characters (four that walk on
// waypoints, one with its own animator), the black screen, the traffic, ten hidden
// briefings, the fake cars with their drivers, the outcome cutscene roots, the win panel,
// level six's mid-mission objects and the fireworks. Every one of them is watched by a
// timeline under the name of its field ("cameras[3]", "man[5] follower").
//
// The tests run at 50 frames a second: every wait of the missions (4.42 s, 2.3 s ...) is a
// whole number of 0.02 s frames, so each step falls on an exact frame.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/player_scene.h"
#include "platform/motion/motion.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "timeline.h"

namespace career_testing {

inline constexpr double kDt = 0.02;
inline constexpr int kMissions = 10;
inline constexpr int kCameraAnimators = 18;
inline constexpr int kCharacters = 16;
inline constexpr int kCutsceneRoots = 11;

inline platform::Vec3 missionStartPosition(int k) { return {-20.f + 7.f * k, 0.5f, 40.f - 3.f * k}; }
inline platform::Vec3 missionStartAngles(int k) { return {0.f, 15.f * k - 60.f, 0.f}; }

inline std::string indexed(const std::string& list, int n) { return list + "[" + std::to_string(n) + "]"; }

class CareerScene {
 public:
  explicit CareerScene(platform::Scene& scene) : level(scene), scene_(scene) {
    game::GameManager& m = *level.stage.manager;
    game::player& p = *level.self;
    level.countdown->timeRemaining = 600.f;
    // The clock's label on its own object, so that hiding it leaves the countdown running.
    level.countdown->timeText = &make("timeText").addComponent<platform::TextLabel>();
    timeline.watchObject("timeText", &level.countdown->timeText->gameObject());

    for (int k = 0; k < kMissions; ++k) {
      platform::Transform& point = make(indexed("startingpoint", k)).transform();
      point.setPosition(missionStartPosition(k));
      point.setEulerAngles(missionStartAngles(k));
      m.startingpoint.push_back(&point);
      m.cameras.push_back(&watched(indexed("cameras", k), false));
      m.instructionPanels.push_back(&watched(indexed("instructionPanels", k), false));
    }
    cameraAnimator = &m.cameras[4]->addComponent<platform::Animator>();
    timeline.watchAnimator("cameras[4] animator", cameraAnimator);
    for (int n = 0; n < kCameraAnimators; ++n) {
      auto& animator = make(indexed("camerasAnimator", n)).addComponent<platform::Animator>();
      timeline.watchAnimator(indexed("camerasAnimator", n), &animator);
      m.camerasAnimator.push_back(&animator);
    }
    for (int n = 0; n < kCharacters; ++n) {
      // Hidden at the start: the ones that the missions show.
      const bool shownAtStart = n != 1 && n != 7 && n != 8 && n != 9 && n != 11;
      m.man.push_back(&watched(indexed("man", n), shownAtStart));
    }
    for (int n : {4, 5, 12, 13}) {
      auto& walk = m.man[n]->addComponent<platform::WaypointFollower>();
      walk.setEnabled(n >= 12);  // the thieves of level 9 walk from the start
      timeline.watchBehaviour(indexed("man", n) + " follower", &walk);
    }
    riflemanAnimator = &m.man[5]->addComponent<platform::Animator>();
    timeline.watchAnimator("man[5] animator", riflemanAnimator);

    m.blackscreen = &watched("blackscreen", false);
    m.traffic = &watched("traffic", true);
    m.Alarm = sound("Alarm");
    timeline.watchSound("seatbelt", m.seatbelt);
    timeline.watchSound("policesiren", m.policesiren);
    timeline.watchObject("kivcam", level.stage.object("kivcam"));
    timeline.watchObject("controllerBtns", level.stage.object("controllerBtns"));
    timeline.watchObject("cars[0]", level.car);

    using M = game::GameManager;
    const std::pair<const char*, platform::GameObject* M::*> followed[] = {
        {"fakecar1", &M::fakecar1}, {"fakecar2", &M::fakecar2}, {"fakecar3", &M::fakecar3},
        {"fakecar4", &M::fakecar4}, {"fakecar5", &M::fakecar5}, {"fakecar6", &M::fakecar6},
        {"fakecar7", &M::fakecar7}, {"fakecaar8", &M::fakecaar8}};
    for (auto [name, field] : followed) {
      m.*field = &make(name);
      auto& follower = (m.*field)->addComponent<platform::WaypointFollower>();
      follower.setEnabled(false);
      timeline.watchBehaviour(std::string(name) + " follower", &follower);
    }
    const std::pair<const char*, platform::GameObject* M::*> driven[] = {{"fakecar9", &M::fakecar9},
                                                                         {"fakecar10", &M::fakecar10}};
    for (auto [name, field] : driven) {
      m.*field = &make(name);
      timeline.watchBehaviour(std::string(name) + " AI", &(m.*field)->addComponent<platform::AIDriver>());
    }

    for (int n = 0; n < kCutsceneRoots; ++n) p.scenes.push_back(&watched(indexed("scenes", n), false));
    p.WinPanel = &watched("WinPanel", false);
    timeline.watchObject("contolbutton", p.contolbutton);
    p.camlvl6 = &watched("camlvl6", true);
    timeline.watchAnimator("camlvl6 animator", &p.camlvl6->addComponent<platform::Animator>());
    p.manlvl6 = &make("manlvl6").addComponent<platform::Animator>();
    timeline.watchAnimator("manlvl6", p.manlvl6);
    p.personlvl6 = &watched("personlvl6", true);
    auto& walker = p.personlvl6->addComponent<platform::WaypointFollower>();
    walker.setEnabled(false);
    timeline.watchBehaviour("personlvl6 follower", &walker);
    p.inspanel6_2 = &watched("inspanel6_2", false);
    for (int n = 0; n < 2; ++n) p.fireworks.push_back(&watched(indexed("fireworks", n), false));

    timeline.watchBehaviour("car follower", level.drive);
    timeline.watch("wheels", [this] {
      int turning = 0;
      for (const game::Rotate* wheel : level.wheels) turning += wheel->enabled() ? 1 : 0;
      return turning == 0 ? std::string("still") : turning == 4 ? std::string("turning") : std::string("mixed");
    });
    timeline.watch("drag", [this] { return std::to_string(static_cast<int>(level.body->drag)); });
    timeline.watch("timescale", [] { return std::to_string(static_cast<int>(platform::Time::timeScale())); });
  }

  platform::GameObject* object(const std::string& name) const { return objects_.at(name); }

  gameplay_testing::PlayerScene level;
  Timeline timeline;
  platform::Animator* cameraAnimator = nullptr;
  platform::Animator* riflemanAnimator = nullptr;

 private:
  platform::GameObject& make(const std::string& name) {
    platform::GameObject& made = scene_.createObject(name);
    objects_[name] = &made;
    return made;
  }
  platform::GameObject& watched(const std::string& name, bool shown) {
    platform::GameObject& made = make(name);
    made.setActive(shown);
    timeline.watchObject(name, &made);
    return made;
  }
  platform::SoundSource* sound(const std::string& name) {
    auto& source = make(name).addComponent<platform::SoundSource>();
    source.clip.name = name;
    timeline.watchSound(name, &source);
    return &source;
  }

  platform::Scene& scene_;
  std::map<std::string, platform::GameObject*> objects_;
};

// A test world with the career scene: mode, level and store as the test sets them, frames
// of 0.02 s, and a timeline that looks after every frame.
class CareerTest : public gameplay_testing::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    platform::Registry& registry = platform::Registry::instance();
    platform::registerPhysicsTypes(registry);
    platform::registerMotionTypes(registry);
    platform::registerVehicleTypes(registry);
  }

  // Builds the scene and runs its first frame; the timeline counts from that frame, so
  // what the first frame did is noted at 0 s.
  CareerScene& build() {
    mission = std::make_unique<CareerScene>(world.emptyScene("gameplay"));
    world.frames(1, kDt);
    mission->timeline.restart(now());
    mission->timeline.look(now());
    return *mission;
  }
  void frame() {
    world.frames(1, kDt);
    if (mission) mission->timeline.look(platform::Time::time());
  }
  void frames(int count) {
    for (int n = 0; n < count; ++n) frame();
  }
  // Runs frames for `seconds` of frames (frozen or not).
  void run(double seconds) { frames(static_cast<int>(seconds / kDt + 0.5)); }
  // Runs frames until `done` holds (at most `seconds` of frames); false if it never did.
  template <class Done>
  bool runUntil(Done done, double seconds = 60.0) {
    for (int n = 0; n < static_cast<int>(seconds / kDt) && !done(); ++n) frame();
    return done();
  }
  double now() const { return platform::Time::time(); }

  std::unique_ptr<CareerScene> mission;
};

}  // namespace career_testing
