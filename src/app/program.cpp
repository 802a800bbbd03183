#include "app/program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>

#include <CLI/CLI.hpp>

#include "app/commands.h"
#include "app/media.h"
#include "app/screen_taps.h"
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
const char* const kLogFileName = "siren-drive.log";

// The per-user data folder (SDL's, so the media module is loaded for it); without one (HOME
// unset, say) a folder beside the current one, and the player is told where the settings went.
fs::path defaultDataDir() {
  std::string error;
  Media* sdl = media(error);
  std::optional<fs::path> pref = sdl ? sdl->prefPath("SirenDrive", "siren-drive") : std::nullopt;
  if (!pref) {
    const fs::path fallback = fs::current_path() / "siren-drive-data";
    const char* home = std::getenv("HOME");
    const std::string why = !sdl ? error : home && *home ? "there is no per-user data folder" : "HOME is not set";
    platform::warnLog("siren-drive: " + why + "; settings and progress are stored in " + fallback.string());
    return fallback;
  }
  return *pref;
}

constexpr double kShortestFrame = 0.0001;
constexpr double kLongestFrame = 1.0;

// The headless frame time: readable bounds rather than the type's whole range.
std::string checkFrameTime(const std::string& text) {
  double seconds = 0.0;
  try {
    std::size_t used = 0;
    seconds = std::stod(text, &used);
    if (used != text.size()) throw std::invalid_argument(text);
  } catch (const std::exception&) {
    return "the frame time must be a number of seconds, e.g. 0.0166; got '" + text + "'";
  }
  if (!(seconds >= kShortestFrame && seconds <= kLongestFrame)) {
    return "the frame time must be from 0.0001 to 1 second, e.g. 0.0166 (1/60 s); got " + text;
  }
  return {};
}

// A seed is any 32-bit whole number, written in decimal.
std::string checkSeed(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 10 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || std::stoull(text) > std::numeric_limits<std::uint32_t>::max()) {
    return "the seed must be a whole number from 0 to 4294967295; got '" + text + "'";
  }
  return {};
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
  std::string seed;
  std::string ads = "house";
  std::string platformName = "desktop";
  cli.add_flag("--headless", options.headless, "run without window or sound, on a fixed frame time");
  cli.add_option("--data-dir", options.dataDir, "folder of the saved progress and settings");
  cli.add_option("--scene", options.scene, "start on this scene: a scene name or a scene file");
  cli.add_option("--script", options.script, "run console commands from FILE, or - for standard input");
  cli.add_option("--dt", options.dt, "headless frame time in seconds, 0.0001 to 1 (default 1/60)")
      ->check(CLI::Validator(checkFrameTime, "SECONDS"));
  cli.add_flag("--verbose", options.verbose, "the debug log on the terminal too");
  cli.add_option("--seed", seed, "seed of the game's random numbers, 0 to 4294967295")->check(checkSeed);
  cli.add_option("--ads", ads, "advertising service: house (default) or none")->check(CLI::IsMember({"house", "none"}));
  cli.add_option("--platform", platformName, "what the device reports: desktop (default) or android")
      ->check(CLI::IsMember({"desktop", "android"}));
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
  if (!seed.empty()) options.seed = static_cast<std::uint32_t>(std::stoull(seed));
  options.houseAds = ads == "house";
  options.android = platformName == "android";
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

// What only the window build has: SDL's device, the house adverts, real sound and the window,
// all from the media module; null with `error` when no window can be made.
std::unique_ptr<WindowSession> openWindowBuild(const Options& options, platform::AdService& ads,
                                               const platform::audio::ClipSynth& clips,
                                               platform::audio::SilentBackend& silentAudio, std::string& error) {
  Media* sdl = media(error);
  if (!sdl) return nullptr;
  return sdl->openWindow({ads, clips, silentAudio, options.android, options.msaa, options.renderScale}, error);
}

// screenshot FILE: the window's picture, or the offscreen one headless.
void addScreenshotCommand(platform::Console& console,
                          std::function<bool(const std::string& file, std::string& error)> shoot) {
  console.add({"screenshot", "screenshot FILE", false, [shoot](const platform::Words& w, platform::Output&) {
                 platform::args::need(w, 1, "screenshot FILE");
                 platform::args::fileName(w[1], "the picture's file");
                 std::string error;
                 if (!shoot(w[1], error)) platform::fail(error);
               }});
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

int runHeadless(const Options& options, platform::Console& console, platform::AdService& ads,
                platform::audio::SilentBackend& silentAudio) {
  Engine& engine = Engine::instance();
  // The house adverts' card and banners are there headless too, where a finger would meet
  // them; nothing draws them.
  HeadlessScreen screen(ads, &platform::services().device());
  platform::ConsoleHooks& hooks = console.hooks();
  hooks.frameSeconds = options.dt;
  hooks.runFrame = [&](double seconds) {
    engine.runFrame(seconds);
    silentAudio.update(seconds);
    screen.afterFrame(seconds);
  };
  // The offscreen picture is made on the first screenshot only: runs that take none never
  // load the media module, nor start SDL's video at all.
  // Nothing draws the adverts headless, so the picture has none.
  std::unique_ptr<OffscreenPictures> shots;
  addScreenshotCommand(console, [&](const std::string& file, std::string& error) {
    platform::Scene* scene = engine.scene();
    if (!scene) {
      error = "screenshot: no scene to draw";
      return false;
    }
    if (!shots) {
      Media* sdl = media(error);
      if (!sdl) {
        error = "screenshot: no offscreen picture: " + error;
        return false;
      }
      shots = sdl->offscreenPictures();
    }
    return shots->shoot(*scene, nullptr, file, error);
  });
  // A headless screen of the reference size takes the console's taps.
  ScreenTaps taps(screen.input(), screen.ads());
  addTouchCommands(console, taps, HeadlessScreen::fit);
  int exitCode = 0;
  const bool allGood = runScriptOption(options, console, exitCode);
  if (exitCode != 0) return exitCode;
  engine.scenes().unload();
  return allGood ? 0 : 1;
}

// Console lines typed into the window run between frames, as a script's do.
void runTypedCommands(WindowSession& game, platform::Console& console) {
  std::string command;
  std::vector<std::string> out;
  while (game.takeTypedCommand(command)) {
    out.clear();
    console.execute(command, out);
    for (const std::string& line : out) std::cout << line << '\n';
    std::cout.flush();
    game.showTypedOutput(command, out);
  }
}

int runWindowed(const Options& options, platform::Console& console, WindowSession& game) {
  Engine& engine = Engine::instance();
  platform::ConsoleHooks& hooks = console.hooks();
  hooks.runFrame = [&](double) { game.runFrame(); };  // a window's frames take real time
  addScreenshotCommand(console, [&](const std::string& file, std::string& error) { return game.screenshot(file, error); });
  ScreenTaps taps(game.uiInput(), &game.adsView());
  addTouchCommands(console, taps, [&game] { return game.canvasFit(); });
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
  // The terminal hears warnings and errors; the debug log goes to the console's `log` and the
  // data folder's log file, and to the terminal only when asked for.
  platform::setLogEcho(options.verbose);
  registerAllTypes();
  platform::setAssetRoot(findAssetRoot("/proc/self/exe"));

  Engine& engine = Engine::instance();
  platform::SceneManager& scenes = engine.scenes();
  scenes.setBuildList({std::begin(kBuildList), std::end(kBuildList)});
  scenes.setSceneFolder(platform::assetRoot() / "scenes");
  scenes.setBuilder(platform::sceneFileBuilder());
  scenes.setWaitForLoads(options.headless);

  // A scene that does not exist is told before any window opens.
  fs::path startFile = scenes.fileFor(kBuildList[0]);
  std::string startName = kBuildList[0];
  if (!options.scene.empty() && !resolveSceneArgument(options.scene, startFile, startName)) {
    std::cerr << "siren-drive: no scene '" << options.scene << "' (not a scene name, not a file)\n";
    return 2;
  }

  const fs::path dataDir = options.dataDir.empty() ? defaultDataDir() : fs::path(options.dataDir);
  if (!platform::setLogFile(dataDir / kLogFileName)) {
    platform::warnLog("siren-drive: cannot write the log file " + (dataDir / kLogFileName).string());
  }
  platform::SettingsStore store(dataDir / "settings.sqlite");
  platform::HeadlessDevice headlessDevice;
  headlessDevice.setAndroid(options.android);
  platform::HouseAds houseAds;
  platform::NoAds noAds;
  platform::AdService& ads = options.houseAds ? static_cast<platform::AdService&>(houseAds) : noAds;
  // The window build starts SDL's video before the clips' synthesis threads start: SDL's start
  // may fork D-Bus's launcher, and a child forked beside threads that allocate can inherit a
  // lock one of them held (under the sanitizers' allocator it hung). A failure is told when
  // the window opens.
  if (!options.headless) {
    std::string notYet;
    if (Media* sdl = media(notYet)) sdl->startVideoEarly();
  }
  // Headless plays nothing aloud: no clip is synthesised until something asks for its samples.
  const platform::audio::ClipSynth clips(options.headless ? platform::audio::ClipSynth::Synthesis::OnFirstUse
                                                          : platform::audio::ClipSynth::Synthesis::InBackground);
  platform::audio::SilentBackend silentAudio(clips);
  // The backends live as long as this run; the engine's stand-ins come back after it.
  struct BackendsInUse {
    ~BackendsInUse() { Engine::instance().services().reset(); }
  } backendsInUse;
  engine.services().setSettings(&store);
  engine.services().setDevice(&headlessDevice);
  engine.services().setAds(&ads);
  engine.services().setAudio(&silentAudio);

  // Headless runs replay the same without a seed too; a window plays a new game each time.
  const std::uint32_t seed = options.seed.value_or(options.headless ? 1u : std::random_device{}());
  platform::Random::seed(seed);
  platform::debugLog("random seed " + std::to_string(seed));

  std::unique_ptr<WindowSession> window;
  if (!options.headless) {
    std::string error;
    window = openWindowBuild(options, ads, clips, silentAudio, error);
    if (!window) {
      std::cerr << "siren-drive: cannot open the window: " << error
                << "\nsiren-drive: run with --headless to play without a window\n";
      return 1;
    }
  }

  std::string error;
  if (!scenes.switchNow(startFile, startName, error)) {
    std::cerr << "siren-drive: cannot start scene '" << startName << "':\n" << error << "\n";
    return 1;
  }

  platform::Console console;
  addSceneCommands(console);
  addServiceCommands(console);
  addCarCommands(console);
  return window ? runWindowed(options, console, *window) : runHeadless(options, console, ads, silentAudio);
}

}  // namespace app
