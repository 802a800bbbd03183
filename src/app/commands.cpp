/*
 * Turns the words of a console line into calls on the scenes, the settings store, the advert and
 * device counters, the player's car and the screen's taps. The add functions register handlers
 * with a console; a handler finds the command's own name at index 0 and its arguments after it,
 * checks them, then acts or pushes result lines to the output. Bad input ends in fail() with a
 * reason, and the code after such a check relies on fail() not returning. The handlers hold no
 * state: what they read or change lives in the engine, the platform services or the ScreenTaps
 * passed in.
 */
#include "app/commands.h"

#include <fmt/format.h>

#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/store/store.h"
#include "platform/vehicle/player_car.h"
#include "platform/vehicle/vehicle.h"

namespace app {
namespace fs = std::filesystem;
using platform::Command;
using platform::Engine;
using platform::Output;
using platform::Words;
namespace args = platform::args;
using platform::fail;

namespace {

// Any name a player types may be too long for the file system or name nothing: asked without
// exceptions, both are just "not there".
bool isFile(const fs::path& path) {
  if (!args::fitsTheFileSystem(path.string())) return false;
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// A scene's errors come one per line; the console's error is one line.
std::string onOneLine(std::string text) {
  // One character replaces another, so the text keeps its length: "a\nb" becomes "a;b".
  for (char& c : text) {
    if (c == '\n') c = ';';
  }
  return text;
}

}  // namespace

// Tries the argument as a scene name first and as a path second, so a file in the working folder
// cannot shadow a scene of the same name. On false, `file` and `name` are left as they were.
bool resolveSceneArgument(const std::string& argument, fs::path& file, std::string& name) {
  if (!args::fitsTheFileSystem(argument)) return false;
  platform::SceneManager& scenes = Engine::instance().scenes();
  // A build-list name is accepted without looking at the disk; if its file is missing, that shows
  // only when the scene is built. Other names need an existing file.
  if (scenes.buildIndexOf(argument) >= 0 || isFile(scenes.fileFor(argument))) {
    file = scenes.fileFor(argument);
    name = argument;
    return true;
  }
  if (isFile(argument)) {
    file = argument;
    // The scene is named after the file without folder or extension: "levels/town.json" gives
    // "town".
    name = fs::path(argument).stem().string();
    return true;
  }
  return false;
}

namespace {

// A build-list scene, a shipped scene by name or any scene file. The scene is built now, so
// that one that cannot be built fails the command with its reason; the switch still takes
// effect at the frame's end.
void load(const Words& w) {
  args::need(w, 1, "load NAME|FILE");
  args::fileName(w[1], "the scene name");
  platform::SceneManager& scenes = Engine::instance().scenes();
  fs::path file;
  std::string name;
  if (!resolveSceneArgument(w[1], file, name)) fail(fmt::format("no scene '{}'", w[1]));
  std::string error;
  std::unique_ptr<platform::Scene> scene = scenes.build(file, name, error);
  if (!scene) fail(fmt::format("cannot load scene '{}': {}", name, onOneLine(error)));
  // Ownership passes to the scene manager. Up to this line a failure has handed it nothing.
  scenes.loadBuilt(std::move(scene));
}

// With a key alone it prints the stored value or "absent"; with a value it stores and prints
// nothing. The dot in the text picks the type: "1.0" is stored as a float, "1" as an int.
void prefs(const Words& w, Output& out) {
  args::need(w, 1, "prefs KEY [VALUE]");
  platform::SettingsStore& store = platform::services().settings();
  if (w.size() == 2) {
    auto value = store.get(w[1]);
    if (!value) out.push_back("absent");
    else if (auto* i = std::get_if<int>(&*value)) out.push_back(std::to_string(*i));
    else out.push_back(fmt::format("{}", std::get<float>(*value)));
  } else if (w[2].find('.') != std::string::npos) {
    store.setFloat(w[1], args::number(w[2], "the value"));
  } else {
    auto i = args::parseInt(w[2]);
    // The check must come before the dereference below, as `i` is empty when the text is not an
    // integer.
    if (!i) fail(fmt::format("expected a number, got '{}'", w[2]));
    store.setInt(w[1], *i);
  }
}

void ads(Output& out) {
  const platform::AdService& ads = platform::services().ads();
  const platform::AdCounts& c = ads.counts();
  out.push_back(fmt::format("present={} banner_left={} banner_right={} hide_left={} interstitial={}",
                            ads.isPresent() ? 1 : 0, c.bannerLeft, c.bannerRight, c.hideLeft, c.interstitial));
}

void device(Output& out) {
  const platform::DeviceCounts& c = platform::services().device().counts();
  out.push_back(fmt::format("vibrate={} open_url={} keep_awake={} quit={}", c.vibrate, c.openUrl, c.keepAwake, c.quit));
}

void drive(const Words& w) {
  args::need(w, 3, "drive THROTTLE STEER BRAKE");
  const float throttle = args::number(w[1], "throttle");
  const float steer = args::number(w[2], "steer");
  const float brake = args::number(w[3], "brake");
  // The limits themselves are accepted. Steering and throttle are signed, while the brake has no
  // negative side: "drive -1 0.5 0" passes and "drive 0 0 -0.1" is refused.
  if (std::abs(throttle) > 1.f || std::abs(steer) > 1.f || brake < 0.f || brake > 1.f) {
    fail("throttle and steer run from -1 to 1, brake from 0 to 1");
  }
  std::string error;
  if (!platform::drivePlayerCar(throttle, steer, brake, error)) fail(error);
}

void autopilot(const Words& w) {
  args::need(w, 1, "autopilot on|off");
  const bool on = args::onOff(w[1], "autopilot on|off");
  std::string error;
  if (!platform::setAutopilot(on, error)) fail(error);
}

void touch(ScreenTaps& taps, const platform::ui::CanvasFit& fit, const Words& w, Output& out) {
  args::need(w, 2, "touch X Y");
  const float x = args::number(w[1], "x");
  const float y = args::number(w[2], "y");
  // The point is in reference pixels, whatever the window's real size; the canvas fit goes along
  // with it to the tap. Both edges count as inside, so 1280,720 is accepted.
  if (x < 0.f || y < 0.f || x > platform::ui::kReferenceWidth || y > platform::ui::kReferenceHeight) {
    fail("touch takes a point of the 1280x720 screen: x 0..1280, y 0..720");
  }
  // The tap goes to the scene current at this moment, and the text tap() returns is the command's
  // output.
  out.push_back(taps.tap(platform::currentScene(), fit, {x, y}));
}

void adcard(const ScreenTaps& taps, const Words& w, Output& out) {
  platform::HouseAdsView* view = taps.ads();
  // Without arguments it only reports, and a missing view reads as "closed". With "close", a
  // missing view or a hidden card is an error instead, so a script notices that it closed nothing.
  if (w.size() < 2) {
    out.push_back(view && view->cardVisible() ? "open" : "closed");
    return;
  }
  if (w[1] != "close") fail("usage: adcard [close]");
  if (!view || !view->cardVisible()) fail("the advert card is not open");
  view->close();
}

}  // namespace

void addSceneCommands(platform::Console& console) {
  console.add({"load", "load NAME|FILE", false, [](const Words& w, Output&) { load(w); }});
}

void addServiceCommands(platform::Console& console) {
  console.add({"prefs", "prefs KEY [VALUE]", true, prefs});
  console.add({"volume", "volume", true, [](const Words&, Output& out) {
                 out.push_back(fmt::format("{}", platform::AudioListener::volume()));
               }});
  console.add({"ads", "ads", true, [](const Words&, Output& out) { ads(out); }});
  console.add({"device", "device", true, [](const Words&, Output& out) { device(out); }});
}

void addCarCommands(platform::Console& console) {
  console.add({"drive", "drive THROTTLE STEER BRAKE", false, [](const Words& w, Output&) { drive(w); }});
  console.add({"autopilot", "autopilot on|off", false, [](const Words& w, Output&) { autopilot(w); }});
  console.add({"scheme", "scheme", true, [](const Words&, Output& out) {
                 out.push_back(std::string(platform::ControlSchemes::name(platform::ControlSchemes::current())));
               }});
  // This is a hook, not a command: the console calls it for a teleport, so that the physics body
  // follows the transform.
  console.hooks().teleported = platform::placeBodyAtTransform;
}

// `taps` is captured by reference and must outlive the console's commands. `fit` is copied into
// the handler and called at each tap, so a resized window is taken into account.
void addTouchCommands(platform::Console& console, ScreenTaps& taps, std::function<platform::ui::CanvasFit()> fit) {
  console.add({"touch", "touch X Y", true,
               [&taps, fit](const Words& w, Output& out) { touch(taps, fit(), w, out); }});
  console.add({"adcard", "adcard [close]", true, [&taps](const Words& w, Output& out) { adcard(taps, w, out); }});
}

}  // namespace app
