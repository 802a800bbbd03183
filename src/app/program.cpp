#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "game/game_types.h"
#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/audio/silent_backend.h"
#include "platform/console/console.h"
#include "platform/core/core.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/scenefile/scenefile.h"
#include "platform/store/store.h"

namespace app {
namespace fs = std::filesystem;
using platform::Engine;

namespace {

const char* const kBuildList[] = {"splash", "MainMenu", "gameplay"};

fs::path defaultDataDir() {
  char* pref = SDL_GetPrefPath("SirenDrive", "siren-drive");
  if (!pref) return fs::current_path() / "siren-drive-data";
  fs::path path(pref);
  SDL_free(pref);
  return path;
}

// The --scene argument: a build-list name, a shipped scene, or a file.
bool resolveSceneArgument(const std::string& argument, fs::path& file, std::string& name) {
  platform::SceneManager& scenes = Engine::instance().scenes();
  if (scenes.buildIndexOf(argument) >= 0 || fs::exists(scenes.fileFor(argument))) {
    file = scenes.fileFor(argument);
    name = argument;
    return true;
  }
  if (fs::exists(argument)) {
    file = argument;
    name = fs::path(argument).stem().string();
    return true;
  }
  return false;
}

// Runs console commands from a stream; returns true if every command succeeded.
bool runScript(std::istream& input, platform::Console& console) {
  bool allGood = true;
  std::string line;
  std::vector<std::string> out;
  while (!console.quitRequested() && !Engine::instance().quitRequested() && std::getline(input, line)) {
    out.clear();
    if (!console.execute(line, out)) allGood = false;
    for (const std::string& l : out) std::cout << l << '\n';
    std::cout.flush();
  }
  return allGood;
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& options) {
  CLI::App cli{"Siren Drive: police chases, parking and racing."};
  cli.add_flag("--headless", options.headless, "run without window or sound, on a fixed frame time");
  cli.add_option("--data-dir", options.dataDir, "folder of the saved progress and settings");
  cli.add_option("--scene", options.scene, "start on this scene: a scene name or a scene file");
  cli.add_option("--script", options.script, "run console commands from FILE, or - for standard input");
  cli.add_option("--dt", options.dt, "headless frame time in seconds (default 1/60)")->check(CLI::PositiveNumber);
  auto* seedOption = cli.add_option("--seed", "seed of the game's random numbers");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "siren-drive: " << e.what() << "\n\n" << cli.help();
    return 2;
  }
  if (seedOption->count() > 0) options.seed = seedOption->as<unsigned>();
  return std::nullopt;
}

fs::path findAssetRoot(const char* argv0) {
  if (const char* env = std::getenv("SD_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::canonical(fs::path(argv0), ec);
  if (!ec) {
    for (fs::path candidate : {exe.parent_path() / "assets", exe.parent_path() / "../share/siren-drive/assets"}) {
      if (fs::exists(candidate / "scenes")) return candidate;
    }
  }
  return SD_SOURCE_ASSETS;
}

int run(const Options& options) {
  platform::setLogEcho(true);
  registerAllTypes();
  platform::setAssetRoot(findAssetRoot("/proc/self/exe"));

  Engine& engine = Engine::instance();
  platform::SceneManager& scenes = engine.scenes();
  scenes.setBuildList({std::begin(kBuildList), std::end(kBuildList)});
  scenes.setSceneFolder(platform::assetRoot() / "scenes");
  scenes.setBuilder(platform::sceneFileBuilder());
  scenes.setWaitForLoads(options.headless);

  const fs::path dataDir = options.dataDir.empty() ? defaultDataDir() : fs::path(options.dataDir);
  platform::SettingsStore store(dataDir / "settings.sqlite");
  platform::HeadlessDevice device;
  platform::NoAds ads;
  const platform::audio::ClipSynth clips;
  platform::audio::SilentBackend silentAudio(clips);
  engine.services().settings = &store;
  engine.services().device = &device;
  engine.services().ads = &ads;
  engine.services().audio = &silentAudio;

  std::mt19937 random(options.seed.value_or(std::random_device{}()));
  (void)random;

  if (!options.headless) {
    std::cerr << "siren-drive: the window is not built yet; run with --headless\n";
    return 2;
  }

  fs::path startFile = scenes.fileFor(kBuildList[0]);
  std::string startName = kBuildList[0];
  if (!options.scene.empty() && !resolveSceneArgument(options.scene, startFile, startName)) {
    std::cerr << "siren-drive: no scene '" << options.scene << "' (not a scene name, not a file)\n";
    return 2;
  }
  std::string error;
  if (!scenes.switchNow(startFile, startName, error)) {
    std::cerr << "siren-drive: cannot start scene '" << startName << "':\n" << error << "\n";
    return 1;
  }

  platform::Console console;
  platform::ConsoleHooks& hooks = console.hooks();
  hooks.frameSeconds = options.dt;
  hooks.runFrame = [&](double seconds) {
    engine.runFrame(seconds);
    silentAudio.update(seconds);
  };
  hooks.loadShipped = [&](const std::string& name) {
    if (!fs::exists(scenes.fileFor(name))) return false;
    scenes.loadSceneFile(scenes.fileFor(name), name);
    return true;
  };

  bool allGood = true;
  if (options.script.empty() || options.script == "-") {
    allGood = runScript(std::cin, console);
  } else {
    std::ifstream file(options.script);
    if (!file) {
      std::cerr << "siren-drive: cannot read script " << options.script << "\n";
      return 2;
    }
    allGood = runScript(file, console);
  }
  scenes.unload();
  return allGood ? 0 : 1;
}

}  // namespace app
