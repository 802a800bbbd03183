// The splash hold and the asynchronous loader, on scenes built in code by a builder that
// the test controls, so the load's progress can be held where the test wants it.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "game/menus/scene_loader.h"
#include "support/world.h"

using namespace platform;
using testing_support::World;

namespace {

// A builder that reports a chosen progress and then holds until released.
class HeldBuilder {
 public:
  // The returned callable captures this object, so the HeldBuilder has to stay alive while a load
  // may still run it. It runs on the loading thread, while the test steers it through report() and
  // release().
  SceneBuilder builder() {
    return [this](const std::filesystem::path&, const std::string& name, LoadProgress& progress,
                  std::string&) -> std::unique_ptr<Scene> {
      progress.report(reported_.load());
      // Published before the wait below, so that report() can move the progress of a build that is
      // being held.
      live_.store(&progress);
      std::unique_lock lock(mutex_);
      // The predicate lets a build pass straight through when release() came first, and guards
      // against spurious wake-ups.
      released_.wait(lock, [this] { return released; });
      auto scene = std::make_unique<Scene>(name);
      if (name == "MainMenu") scene->createObject("Menu");
      return scene;
    };
  }
  // Serves both moments: the stored value is what a build starting later reports first, and the
  // forwarded one changes a build already under way.
  void report(float progress) {
    reported_.store(progress);
    if (LoadProgress* live = live_.load()) live->report(progress);
  }
  void release() {
    {
      // Set under the mutex, so a builder between testing the flag and going to sleep cannot miss
      // the notification. The flag is not set back, so later builds are not held either.
      std::lock_guard lock(mutex_);
      released = true;
    }
    released_.notify_all();
  }

 private:
  std::atomic<float> reported_{0.f};
  std::atomic<LoadProgress*> live_{nullptr};
  std::mutex mutex_;
  std::condition_variable released_;
  bool released = false;
};

// Loading runs on a real thread: give it wall time between frames.
template <class Done>
void framesUntil(World& world, Done done) {
  // Gives up after 2000 rounds, so a condition that does not come true fails the test instead of
  // hanging it. Nothing reports the timeout; callers have to check the outcome themselves.
  for (int i = 0; i < 2000 && !done(); ++i) {
    world.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

struct LoadingTest : ::testing::Test {
  void SetUp() override {
    game::registerGameTypes(Registry::instance());
    SceneManager& scenes = Engine::instance().scenes();
    scenes.setBuildList({"splash", "MainMenu", "gameplay"});
    scenes.setBuilder(held.builder());
  }
  void TearDown() override {
    // Released before unloading, so a test that ended early does not leave a builder waiting on
    // this fixture's mutex.
    held.release();
    Engine::instance().scenes().unload();
  }
  World world;
  HeldBuilder held;
};

TEST_F(LoadingTest, SplashOpensTheMenuAfterFiveSecondsNotBefore) {
  held.release();
  Scene& splash = world.emptyScene("splash");
  splash.createObject("Splash").addComponent<game::SplashCode>();
  world.frames(1);  // Start
  world.advance(4.98);
  EXPECT_EQ(world.scene()->name(), "splash");
  world.frames(2);
  EXPECT_EQ(world.scene()->name(), "MainMenu");
}

TEST_F(LoadingTest, GateStaysClosedBelowATenthAndTheSceneSwitchesOnceLoaded) {
  Scene& menu = world.emptyScene("MainMenu");
  auto& loader = menu.createObject("Loader").addComponent<game::SceneLoader>();
  // Set before the load starts, so the builder's first report is already 0.05 and not 0.
  held.report(0.05f);
  loader.LoadSceneAsync("gameplay");
  auto load = loader.lastLoad();
  ASSERT_TRUE(load);
  framesUntil(world, [&] { return load->progress() >= 0.05f; });
  // Extra frames in which a loader that opened the gate too early would show it.
  world.frames(3);
  EXPECT_FALSE(load->allowSceneActivation()) << "below a tenth the gate stays closed";
  held.report(0.1f);
  world.frames(1);
  EXPECT_TRUE(load->allowSceneActivation()) << "from a tenth on it is open";
  EXPECT_EQ(world.scene()->name(), "MainMenu") << "the current scene runs on while the next one loads";
  // Until here the builder has not returned a scene, so even the open gate could not switch
  // scenes.
  held.release();
  framesUntil(world, [&] { return world.scene()->name() == "gameplay"; });
  EXPECT_EQ(world.scene()->name(), "gameplay");
  EXPECT_TRUE(load->isDone());
}

TEST_F(LoadingTest, APreparedSceneWaitsForItsGate) {
  Scene& menu = world.emptyScene("MainMenu");
  (void)menu;
  auto load = Engine::instance().scenes().loadSceneAsync("gameplay");
  ASSERT_TRUE(load);
  // Closed while the builder is still held, so the load cannot finish before the gate is in place.
  load->setAllowSceneActivation(false);
  held.release();
  // This builder reports 0 and nothing higher, so 0.9 has to come from the loading code, not from
  // the test.
  framesUntil(world, [&] { return load->progress() >= 0.9f; });
  world.frames(10);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(world.scene()->name(), "MainMenu");
  load->setAllowSceneActivation(true);
  world.frames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(world.scene()->name(), "gameplay");
}

TEST_F(LoadingTest, ACallerWithoutALoaderCreatesExactlyOneAndReusesIt) {
  Scene& menu = world.emptyScene("MainMenu");
  GameObject& caller = menu.createObject("Caller");
  auto& behaviour = caller.addComponent<game::SplashCode>();
  game::SceneLoader* kept = game::ownLoader(behaviour);
  EXPECT_EQ(kept, nullptr);
  game::SceneLoader& first = game::loaderFor(behaviour, kept);
  game::SceneLoader& second = game::loaderFor(behaviour, kept);
  EXPECT_EQ(&first, &second);
  int loaders = 0;
  // Each comparison adds 0 or 1, which counts the root objects with that name.
  for (GameObject* root : menu.roots()) loaders += root->name() == "SceneLoaderObject";
  EXPECT_EQ(loaders, 1);
}

TEST_F(LoadingTest, ANameNotInTheBuildLoadsNothing) {
  // Released at once, so a build wrongly started for the unknown name would complete and show, not
  // stay hidden behind the wait.
  held.release();
  Scene& menu = world.emptyScene("MainMenu");
  auto& loader = menu.createObject("Loader").addComponent<game::SceneLoader>();
  loader.LoadSceneAsync("nowhere");
  world.frames(30);
  EXPECT_EQ(world.scene()->name(), "MainMenu");
  EXPECT_FALSE(Engine::instance().scenes().loadScene("nowhere"));
}

}  // namespace
