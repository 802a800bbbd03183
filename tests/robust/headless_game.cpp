/*
 * Sets up the process-wide engine for a run without a window and tears it down again. The
 * constructor resets the engine, points it at the scenes, hands it the services this object owns,
 * and then builds a console whose commands act on that engine. Since the engine is shared by the
 * whole process, only one HeadlessGame should be alive at a time.
 */
#include "robust/headless_game.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "app/commands.h"
#include "app/program.h"
#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/scenefile/scenefile.h"

namespace robust {
namespace fs = std::filesystem;
using platform::Engine;

namespace {

const char* const kBuildList[] = {"splash", "MainMenu", "gameplay"};

void registerTypesOnce() {
  // A function-local static is initialised once per process, so later HeadlessGame objects do not
  // register the types again.
  static const bool registered = [] {
    app::registerAllTypes();
    return true;
  }();
  (void)registered;
}

}  // namespace

fs::path shippedAssets() {
  if (const char* env = std::getenv("SD_ASSETS"); env && *env) return env;
  return SD_ROBUST_ASSETS;
}

HeadlessGame::HeadlessGame(const fs::path& dataDir, const fs::path& assets, double frameSeconds)
    : frameSeconds_(frameSeconds),
      clips_(platform::audio::ClipSynth::Synthesis::OnFirstUse),
      audio_(clips_),
      taps_(fingers_, nullptr) {
  platform::setLogEcho(false);
  registerTypesOnce();
  platform::setAssetRoot(assets);
  Engine& engine = Engine::instance();
  // Clears what an earlier game in this process left behind; it has to come before the scene and
  // service settings below.
  engine.reset();
  platform::SceneManager& scenes = engine.scenes();
  scenes.setBuildList({std::begin(kBuildList), std::end(kBuildList)});
  scenes.setSceneFolder(assets / "scenes");
  scenes.setBuilder(platform::sceneFileBuilder());
  scenes.setWaitForLoads(true);

  // SQLite creates a missing database file but not its folder.
  fs::create_directories(dataDir);
  store_ = std::make_unique<platform::SettingsStore>(dataDir / "settings.sqlite");
  platform::Services& services = engine.services();
  services.setSettings(store_.get());
  services.setDevice(&device_);
  services.setAds(&ads_);
  services.setAudio(&audio_);

  console_ = std::make_unique<platform::Console>();
  platform::ConsoleHooks& hooks = console_->hooks();
  hooks.frameSeconds = frameSeconds_;
  // Console commands and frame() share this hook, so audio advances by the same time as the engine
  // on both paths.
  hooks.runFrame = [this](double seconds) {
    Engine::instance().runFrame(seconds);
    audio_.update(seconds);
  };
  app::addSceneCommands(*console_);
  app::addServiceCommands(*console_);
  app::addCarCommands(*console_);
  app::addTouchCommands(*console_, taps_, [] {
    return platform::ui::CanvasFit::forWindow(platform::ui::kReferenceWidth, platform::ui::kReferenceHeight);
  });
}

// The services hold plain pointers to members of this object, so they are cleared here, before the
// members are destroyed.
HeadlessGame::~HeadlessGame() {
  Engine& engine = Engine::instance();
  engine.reset();
  engine.services().reset();
}

bool HeadlessGame::start(const std::string& sceneName, std::string& error) {
  platform::SceneManager& scenes = Engine::instance().scenes();
  return scenes.switchNow(scenes.fileFor(sceneName), sceneName, error);
}

void HeadlessGame::frame() { console_->hooks().runFrame(frameSeconds_); }

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  // statm counts pages: with 4096-byte pages, 25600 resident pages are 102400 KB. If the file
  // cannot be read, the result is 0.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

fs::path makeTempFolder(const std::string& prefix) {
  std::random_device device;
  for (;;) {
    fs::path folder = fs::temp_directory_path() / (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(device()));
    // create_directory returns false for a folder that already exists, so another number is tried;
    // other errors throw.
    if (fs::create_directory(folder)) return folder;
  }
}

}  // namespace robust
