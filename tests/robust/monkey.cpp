// A random player: from the splash screen on, it touches the buttons the screen shows (at their
// centres, through `touch X Y` and the same hit testing a finger goes through), drives, turns
// the autopilot on and off, touches anywhere, and now and then loads a scene of the build by
// hand. It finds every button and level from the scene as it stands, favouring the buttons it
// has touched least, so the menus lead it into every level of every mode. It fails on a crash
// or sanitizer report, a command the game refuses, a line of the game's log that reports a
// problem, a stuck screen (time scale 0 and no button that brings time back), or resident
// memory that grows across scene reloads.
//
//   monkey [--seed N] [--minutes M] [--unlocked] [--reloads N] [--transcript FILE]
//
// Everything it does is a console line; --transcript writes them, for `siren-drive --headless
// --script FILE` to play the same game again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "game/core/progress.h"
#include "game/menus/menu_settings.h"
#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "robust/case_guard.h"
#include "robust/headless_game.h"
#include "robust/mutation.h"

namespace {

namespace fs = std::filesystem;
using platform::Engine;
using platform::Time;

// Log lines of normal play, not problems: the level timer's chatter (it says whether it runs,
// every frame it counts, and when time is up) and the main menu's goodbye word when the player
// quits (from the menu settings, "Quit" when they give none). Every other line reports something
// wrong: a list without the element a level needs, an unwired panel, an unknown sprite or clip,
// a sequence ended by an error, a store that cannot save.
bool normalLogLine(const std::string& line) {
  static const std::string quitWord = game::readMenuSetting(game::kMenuFile, game::kQuitLogWordKey).value_or("Quit");
  return line == "True" || line == "False" || line == "Time has run out!" || line == quitWord;
}

struct ShownButton {
  std::string path;
  float x = 0.f;
  float y = 0.f;
};

// The buttons a finger can press now: shown, enabled, interactable, and the topmost thing at
// their centre (nothing covers them).
std::vector<ShownButton> shownButtons(const platform::Scene& scene) {
  platform::ui::UiLayout layout;
  layout.build(scene, platform::ui::CanvasFit::forWindow(platform::ui::kReferenceWidth, platform::ui::kReferenceHeight));
  std::vector<ShownButton> buttons;
  const auto& nodes = layout.nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const platform::ui::UiNode& node = nodes[i];
    if (!node.button || !node.button->interactable) continue;
    const glm::vec2 centre = node.rect.centre();
    if (layout.fingerOwner(layout.hitTest(centre)) != static_cast<int>(i)) continue;
    buttons.push_back({node.object->path(), std::round(centre.x), std::round(centre.y)});
  }
  return buttons;
}

// The widgets near the top of the shown UI, to say what a stuck screen shows.
std::string shownPanels(const platform::Scene& scene) {
  platform::ui::UiLayout layout;
  layout.build(scene, platform::ui::CanvasFit::forWindow(platform::ui::kReferenceWidth, platform::ui::kReferenceHeight));
  std::string text;
  for (const platform::ui::UiNode& node : layout.nodes()) {
    const std::string path = node.object->path();
    if (std::count(path.begin(), path.end(), '/') <= 3) text += (text.empty() ? "" : " ") + path;
  }
  return text.empty() ? "nothing" : text;
}

class Monkey {
 public:
  Monkey(robust::HeadlessGame& game, std::uint64_t seed, std::ofstream* transcript)
      : game_(game), random_(seed, 0), seed_(seed), transcript_(transcript) {}

  // Plays until `seconds` of game time have passed; false when it found a fault (printed).
  bool play(double seconds) {
    std::string error;
    if (!game_.start("splash", error)) return fault("the splash scene does not start: " + error);
    noteScene();
    const double end = Time::unscaledTime() + seconds;
    double zeroScaleSince = -1.0;
    int zeroScaleActions = 0;
    while (Time::unscaledTime() < end) {
      platform::Scene* scene = Engine::instance().scene();
      if (!scene) return fault("no scene is shown");
      const std::vector<ShownButton> buttons = shownButtons(*scene);
      if (!act(*scene, buttons)) return false;
      if (!run(fmt::format("advance {:.2f}", 0.05 + 0.05 * random_.below(30)))) return false;
      if (!checkLog()) return false;
      noteScene();

      // Stuck: time stands still and no button brings it back.
      if (Time::timeScale() == 0.f) {
        if (zeroScaleSince < 0.0) zeroScaleSince = Time::unscaledTime();
        ++zeroScaleActions;
        const bool noWayOut = shownButtons(*Engine::instance().scene()).empty() && Time::unscaledTime() - zeroScaleSince > 3.0;
        if (noWayOut || zeroScaleActions > 80) {
          return fault(fmt::format("stuck: the time scale is 0 with {} in scene {}; the screen shows: {}",
                                   noWayOut ? "no button shown" : "80 touches that did not bring time back",
                                   Engine::instance().scene()->name(), shownPanels(*Engine::instance().scene())));
        }
      } else {
        zeroScaleSince = -1.0;
        zeroScaleActions = 0;
      }
    }
    return true;
  }

  // Loads the menu and a level in turn, `count` times; the memory after each load.
  bool reload(int count, std::vector<long>& residentAfter) {
    std::string error;
    if (!game_.start("MainMenu", error)) return fault("the main menu does not start: " + error);
    // A parking level, as the menu's mode panel would choose.
    if (!run(fmt::format("set MainMenu.ModeNo {}", static_cast<int>(game::kParking)))) return false;
    for (int i = 0; i < count; ++i) {
      const std::string& scene = (i % 2 == 0) ? std::string("gameplay") : std::string("MainMenu");
      if (!run("load " + scene) || !run("frames 30") || !checkLog()) return false;
      residentAfter.push_back(robust::residentKilobytes());
    }
    return true;
  }

  void report(double minutes) const {
    std::printf("monkey: seed %llu: %.1f game minutes, %d actions, %d touches of %zu different buttons, %d scene loads",
                static_cast<unsigned long long>(seed_), minutes, actions_, touches_, touched_.size(), sceneLoads_);
    std::printf(", resident memory %ld..%ld MB\n", minResident_ / 1024, maxResident_ / 1024);
    std::printf("monkey: scenes seen:");
    for (const auto& [scene, count] : scenesSeen_) std::printf(" %s x%d", scene.c_str(), count);
    std::printf("\nmonkey: buttons touched:");
    for (const auto& [path, count] : touched_) std::printf(" %s x%d", path.c_str(), count);
    std::printf("\n");
  }

 private:
  bool act(const platform::Scene& scene, const std::vector<ShownButton>& buttons) {
    ++actions_;
    const int roll = random_.below(100);
    if (roll < 60 && !buttons.empty()) return touchButton(buttons);
    if (roll < 72) {
      const float throttle = static_cast<float>(random_.below(21) - 10) / 10.f;
      const float steer = static_cast<float>(random_.below(21) - 10) / 10.f;
      const float brake = static_cast<float>(random_.below(11)) / 10.f;
      return runMaybeRefused(fmt::format("drive {} {} {}", throttle, steer, brake), "no car");
    }
    if (roll < 78) return runMaybeRefused(random_.chance(0.6) ? "autopilot on" : "autopilot off", "");
    if (roll < 88) {
      touches_ += 1;
      return run(fmt::format("touch {} {}", random_.below(1280), random_.below(720)));
    }
    if (roll < 91 && !scenesSeen_.empty() && Time::timeScale() > 0.f) {
      // A scene by hand, among those play has reached: a level reloads with the mode and level
      // the menus chose, as a restart does. Only while time runs: the game's own buttons that
      // leave a paused screen start time again themselves, and a scene loaded by hand would not.
      std::vector<std::string> reached;
      for (const auto& [name, count] : scenesSeen_) reached.push_back(name);
      return run("load " + random_.pick(reached));
    }
    (void)scene;
    return true;  // only time passes
  }

  // Favours the buttons touched least: new panels and levels get their turn.
  bool touchButton(const std::vector<ShownButton>& buttons) {
    std::vector<double> weights;
    for (const ShownButton& b : buttons) {
      const int before = touched_.count(b.path) ? touched_.at(b.path) : 0;
      weights.push_back(1.0 / ((1.0 + before) * (1.0 + before)));
    }
    std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
    const ShownButton& b = buttons[choose(random_.engine())];
    ++touched_[b.path];
    ++touches_;
    std::vector<std::string> out;
    if (!run(fmt::format("touch {} {}", b.x, b.y), &out)) return false;
    if (out.size() != 1 || out.front() != b.path) {
      return fault(fmt::format("touch at the centre of {} reached {}", b.path, out.empty() ? "nothing" : out.front()));
    }
    return true;
  }

  bool run(const std::string& line, std::vector<std::string>* result = nullptr) {
    std::vector<std::string> out;
    robust::beginCase(fmt::format("--seed {} action {}: {}", seed_, actions_, line));
    const bool ok = game_.console().execute(line, out);
    robust::endCase();
    remember(line, out);
    if (transcript_) *transcript_ << line << '\n';
    if (!ok) return fault(fmt::format("'{}' was refused: {}", line, out.empty() ? "" : out.front()));
    if (result) *result = out;
    return true;
  }

  // `drive` and `autopilot` need a car; without one they say so, which is no fault.
  bool runMaybeRefused(const std::string& line, const std::string&) {
    std::vector<std::string> out;
    robust::beginCase(fmt::format("--seed {} action {}: {}", seed_, actions_, line));
    const bool ok = game_.console().execute(line, out);
    robust::endCase();
    remember(line, out);
    if (transcript_) *transcript_ << line << '\n';
    if (!ok && (out.empty() || out.front().rfind("error:", 0) != 0)) return fault("'" + line + "' failed without an error line");
    return true;
  }

  bool checkLog() {
    for (const std::string& line : platform::takeLogLines()) {
      if (!normalLogLine(line)) return fault("the game logged a problem: " + line);
    }
    return true;
  }

  void noteScene() {
    const std::uint64_t switches = Engine::instance().scenes().switchCount();
    const long resident = robust::residentKilobytes();
    minResident_ = minResident_ == 0 ? resident : std::min(minResident_, resident);
    maxResident_ = std::max(maxResident_, resident);
    if (switches == lastSwitches_) return;
    lastSwitches_ = switches;
    ++sceneLoads_;
    ++scenesSeen_[Engine::instance().scene()->name()];
  }

  // The last lines played and what they printed, for a fault's report.
  void remember(const std::string& line, const std::vector<std::string>& out) {
    std::string entry = line;
    for (const std::string& l : out) entry += " -> " + l;
    recent_.push_back(std::move(entry));
    if (recent_.size() > 16) recent_.erase(recent_.begin());
  }

  bool fault(const std::string& what) {
    std::printf("monkey: FAILED (seed %llu, after %.1f game seconds, action %d): %s\n", static_cast<unsigned long long>(seed_),
                Time::unscaledTime(), actions_, what.c_str());
    std::printf("monkey: the last lines played:\n");
    for (const std::string& line : recent_) std::printf("    %s\n", line.c_str());
    return false;
  }

  robust::HeadlessGame& game_;
  robust::Random random_;
  std::uint64_t seed_;
  std::ofstream* transcript_;
  std::map<std::string, int> touched_;
  std::map<std::string, int> scenesSeen_;
  std::vector<std::string> recent_;
  int actions_ = 0;
  int touches_ = 0;
  int sceneLoads_ = 0;
  std::uint64_t lastSwitches_ = 0;
  long minResident_ = 0;
  long maxResident_ = 0;
};

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Plays the game at random; fails on a crash, a refused command, a logged problem, a stuck screen or growing memory."};
  std::uint64_t seed = std::random_device{}();
  double minutes = 2.0;
  bool unlocked = false;
  int reloads = 0;
  long growthLimitMegabytes = 16;
  std::string transcriptFile;
  cli.add_option("--seed", seed, "seed of the player (printed, so a run repeats)");
  cli.add_option("--minutes", minutes, "game minutes to play");
  cli.add_flag("--unlocked", unlocked, "start with every level of every mode open");
  cli.add_option("--reloads", reloads, "after playing, load the menu and a level this many times and watch the memory");
  cli.add_option("--growth-limit", growthLimitMegabytes, "megabytes resident memory may grow across the reloads");
  cli.add_option("--transcript", transcriptFile, "write every console line played to this file");
  CLI11_PARSE(cli, argc, argv);

  robust::guardCases("monkey", 60.0, 3L * 1024 * 1024);
  const fs::path work = robust::makeTempFolder("sd-monkey");
  bool ok = true;
  {
    std::ofstream transcript;
    if (!transcriptFile.empty()) transcript.open(transcriptFile);
    robust::HeadlessGame game(work / "data", robust::shippedAssets());
    if (unlocked) {
      for (std::string_view key : {game::kCareerProgressKey, game::kParkingProgressKey, game::kProParkingProgressKey,
                                   game::kRacingProgressKey}) {
        game.store().setInt(key, game::kLevelsPerMode);
        if (transcript.is_open()) transcript << "prefs " << key << ' ' << game::kLevelsPerMode << '\n';
      }
    }
    std::printf("monkey: seed %llu, %.1f game minutes%s\n", static_cast<unsigned long long>(seed), minutes,
                unlocked ? ", every level open" : "");
    std::fflush(stdout);
    Monkey monkey(game, seed, transcript.is_open() ? &transcript : nullptr);
    const double started = Time::unscaledTime();
    ok = monkey.play(minutes * 60.0);
    monkey.report((Time::unscaledTime() - started) / 60.0);
    if (ok && reloads > 0) {
      std::vector<long> resident;
      ok = monkey.reload(reloads, resident);
      if (ok) {
        // The first loads fill caches and pools; growth is judged from the tenth on.
        const std::size_t settled = std::min<std::size_t>(10, resident.size() - 1);
        const long growth = resident.back() - resident[settled];
        std::printf("monkey: %d scene reloads: resident memory %ld MB after the first, %ld MB after the tenth, %ld MB after the last\n",
                    reloads, resident.front() / 1024, resident[settled] / 1024, resident.back() / 1024);
        if (growth > growthLimitMegabytes * 1024) {
          if (sanitized()) {
            std::printf("monkey: (the sanitizer build holds freed memory back, so growth is not judged here)\n");
          } else {
            std::printf("monkey: FAILED: resident memory grew by %ld MB across the reloads\n", growth / 1024);
            ok = false;
          }
        }
      }
    }
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return ok ? 0 : 1;
}
