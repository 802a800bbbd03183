#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "app/screenshots.h"
#include "app/window_game.h"
#include "game/game_types.h"
#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/audio/mixer_backend.h"
#include "platform/audio/silent_backend.h"
#include "platform/console/console.h"
#include "platform/core/core.h"
#include "platform/device/device.h"
#include "platform/device/sdl_device.h"
#include "platform/log/log.h"
#include "platform/scenefile/scenefile.h"
#include "platform/store/store.h"
#include "platform/vehicle/console_commands.h"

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
  cli.add_option("--msaa", options.msaa, "multisamples per pixel in the window: 0, 2, 4 or 8 (default: 4, none on a software renderer)")
      ->check(CLI::IsMember({0, 2, 4, 8}));
  cli.add_option("--render-scale", options.renderScale, "draw the 3D scene at this fraction of the window's size, 0.25 to 1")
      ->check(CLI::Range(0.25f, 1.0f));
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

namespace {

// `load` of a shipped scene beyond the build list, the same in the window and headless.
void addSceneHooks(platform::ConsoleHooks& hooks) {
  platform::SceneManager& scenes = Engine::instance().scenes();
  hooks.loadShipped = [&scenes](const std::string& name) {
    if (!fs::exists(scenes.fileFor(name))) return false;
    scenes.loadSceneFile(scenes.fileFor(name), name);
    return true;
  };
}

// What only the window build has: SDL's device, the house adverts, real sound and the window.
struct WindowBuild {
  explicit WindowBuild(const platform::audio::ClipSynth& clips) : mixer(clips) {}
  // The window's GL objects go before the window, and the mixer closes before SDL does.
  ~WindowBuild() {
    game.reset();
    mixer.close();
  }
  platform::SdlDevice device;
  platform::HouseAds ads;
  platform::audio::MixerBackend mixer;
  std::unique_ptr<WindowGame> game;
};

// Opens the window first (a scene's first frame may already ask the device to keep the screen
// awake), then sound when a device opens; null with `error` when no window can be made.
std::unique_ptr<WindowBuild> openWindowBuild(const Options& options, const platform::audio::ClipSynth& clips,
                                             platform::audio::SilentBackend& silentAudio, std::string& error) {
  auto build = std::make_unique<WindowBuild>(clips);
  const PictureSettings picture{options.msaa, options.renderScale};
  build->game = WindowGame::open(build->ads, &build->device, silentAudio, error, picture);
  if (!build->game) return nullptr;
  platform::Services& services = Engine::instance().services();
  services.device = &build->device;
  services.ads = &build->ads;
  if (build->mixer.open()) {  // without a device the mixer has said why; the silent backend stays
    services.audio = &build->mixer;
    build->game->setAudio(build->mixer);
  }
  platform::AudioListener::setVolume(platform::AudioListener::volume());
  return build;
}

bool runScriptOption(const Options& options, platform::Console& console, int& exitCode) {
  if (options.script.empty() || options.script == "-") return runScript(std::cin, console);
  std::ifstream file(options.script);
  if (!file) {
    std::cerr << "siren-drive: cannot read script " << options.script << "\n";
    exitCode = 2;
    return false;
  }
  return runScript(file, console);
}

int runHeadless(const Options& options, platform::Console& console, platform::audio::SilentBackend& silentAudio) {
  Engine& engine = Engine::instance();
  platform::ConsoleHooks& hooks = console.hooks();
  hooks.frameSeconds = options.dt;
  hooks.runFrame = [&](double seconds) {
    engine.runFrame(seconds);
    silentAudio.update(seconds);
  };
  // The offscreen picture is made on the first screenshot only: runs that take none never
  // start SDL's video at all.
  // Headless has no adverts to show (NoAds), so the picture has none either.
  OffscreenShots shots;
  hooks.screenshot = [&](const std::string& file, std::string& error) {
    platform::Scene* scene = engine.scene();
    if (!scene) {
      error = "screenshot: no scene to draw";
      return false;
    }
    return shots.shoot(*scene, nullptr, file, error);
  };
  int exitCode = 0;
  const bool allGood = runScriptOption(options, console, exitCode);
  if (exitCode != 0) return exitCode;
  engine.scenes().unload();
  return allGood ? 0 : 1;
}

// Console lines typed into the window run between frames, as a script's do.
void runTypedCommands(WindowGame& game, platform::Console& console) {
  std::string command;
  std::vector<std::string> out;
  while (game.console().takeCommand(command)) {
    out.clear();
    console.execute(command, out);
    for (const std::string& line : out) std::cout << line << '\n';
    std::cout.flush();
    game.console().showOutput(command, out, game.now());
  }
}

int runWindowed(const Options& options, platform::Console& console, WindowGame& game) {
  Engine& engine = Engine::instance();
  platform::ConsoleHooks& hooks = console.hooks();
  hooks.runFrame = [&](double) { game.runFrame(); };  // a window's frames take real time
  hooks.screenshot = [&](const std::string& file, std::string& error) { return game.screenshot(file, error); };
  game.attach();
  int exitCode = 0;
  if (!options.script.empty()) {
    const bool allGood = runScriptOption(options, console, exitCode);
    if (exitCode == 0 && !allGood) exitCode = 1;
  } else {
    while (!engine.quitRequested() && !console.quitRequested()) {
      game.runFrame();
      runTypedCommands(game, console);
    }
  }
  game.detach();
  engine.scenes().unload();
  return exitCode;
}

}  // namespace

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
  platform::HeadlessDevice headlessDevice;
  platform::NoAds noAds;
  // Headless plays nothing aloud: no clip is synthesised until something asks for its samples.
  const platform::audio::ClipSynth clips(options.headless ? platform::audio::ClipSynth::Synthesis::OnFirstUse
                                                          : platform::audio::ClipSynth::Synthesis::InBackground);
  platform::audio::SilentBackend silentAudio(clips);
  engine.services().settings = &store;
  engine.services().device = &headlessDevice;
  engine.services().ads = &noAds;
  engine.services().audio = &silentAudio;

  std::mt19937 random(options.seed.value_or(std::random_device{}()));
  (void)random;

  std::unique_ptr<WindowBuild> window;
  if (!options.headless) {
    std::string error;
    window = openWindowBuild(options, clips, silentAudio, error);
    if (!window) {
      std::cerr << "siren-drive: cannot open the window: " << error << "\n(run with --headless to play without one)\n";
      return 2;
    }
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
  addSceneHooks(console.hooks());
  platform::addVehicleCommands(console.hooks());
  return window ? runWindowed(options, console, *window->game) : runHeadless(options, console, silentAudio);
}

}  // namespace app
