// Malformed console lines, made from the console's own command table (each command's usage
// says what its words are), run in this process against the real scenes. A line fails when
// it crashes or hangs the game, throws past the console, fails without an `error:` line, prints
// `error:` yet counts as a success, prints from a command that prints nothing, or is a `load`
// that was accepted but changed no scene.
//
//   console_fuzz [--seed N] [--lines N] [--round R] [--time-limit S] [--show]
//
// Lines come in rounds: each round starts a scene afresh and plays 40 lines on it, all made
// from the seed and the round's index, so `--seed N --round R` repeats a round.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/core/core.h"
#include "platform/log/log.h"
#include "robust/case_guard.h"
#include "robust/headless_game.h"
#include "robust/mutation.h"

namespace {

namespace fs = std::filesystem;
using platform::Engine;
using robust::Random;

constexpr int kLinesPerRound = 40;

// Words for a number: mostly small and valid, the rest at or past every edge.
std::string numberWord(Random& random, bool timeLike) {
  static const std::vector<std::string> valid = {"0", "1", "0.5", "-1", "2", "0.25", "3", "-0.5", "1.5"};
  // Kept as text, so that overflow, underflow, foreign notations and words that are no number at
  // all reach the console's own parsing. Time-like slots draw from these too.
  static const std::vector<std::string> edges = {"inf", "-inf", "nan", "NaN", "1e400", "-1e400", "1e39", "-1e39",
                                                 "3.5e38", "4294967301", "2147483648", "-2147483649", "2147483647",
                                                 "9223372036854775808", "1e-400", "0x10", "1,5", "", "+1", "1e",
                                                 "--1", "abc", "\"2\"", "99999999999", "1e30", "1e12", "-0"};
  if (random.chance(0.6)) {
    // Times stay short: a valid `advance` or `frames` must not make a case slow.
    if (timeLike) return std::to_string(random.below(30)) + (random.chance(0.5) ? "" : ".5");
    return random.pick(valid);
  }
  return random.pick(edges);
}

std::string oddWord(Random& random) {
  // Covers overlong words, paths, unbalanced quotes and brackets, bytes that are not UTF-8 and
  // format directives. The last entry passes its length, because without it the string would end
  // before the zero byte.
  static const std::vector<std::string> odd = {std::string(300, 'n'), std::string(5000, 'w'), "..", "../../../etc/passwd",
                                               "/etc/passwd", "/", "\"", "\"\"", "\"unclosed", "[", "]", "[0]", ":", ".",
                                               "\t", "\xff\xfe", "\xc3\xa9", "%s%n", "'; DROP TABLE settings; --",
                                               "a.b.c.d.e", "::::", "[-1]", "[99999999999]", "x[", std::string("nul\0", 4)};
  return random.pick(odd);
}

// Builds one console line at a time by picking a command and filling each slot of its usage text
// with a fitting or a bent word. Command names, types and scene names are gathered once;
// references to objects are drawn from the live scene at each call. It keeps references to the
// console and the generator, so both must outlive it.
class LineMaker {
 public:
  LineMaker(platform::Console& console, Random& random) : console_(console), random_(random) {
    for (const platform::Command& c : console_.commands()) names_.push_back(c.name);
    for (const platform::TypeInfo* type : platform::Registry::instance().types()) types_.push_back(type);
    for (const auto& entry : fs::directory_iterator(robust::shippedAssets() / "scenes")) {
      if (entry.path().extension() == ".json") scenes_.push_back(entry.path().stem().string());
    }
  }

  // Slot 0 of the usage is the command's own name, so filling starts at 1. A usage of `touch X Y`
  // gives three slots, and X and Y each end up as a number word.
  std::string line() {
    if (random_.chance(0.04)) return oddWord(random_) + " " + oddWord(random_);
    const std::string& name = random_.pick(names_);
    const platform::Command* command = console_.find(name);
    // The misspelt name still gets the arguments of the real command, since the slots come from
    // the unchanged name.
    std::vector<std::string> words{random_.chance(0.02) ? name + "x" : name};
    std::vector<std::string> slots = splitUsage(command ? command->usage : name);
    for (std::size_t i = 1; i < slots.size(); ++i) {
      std::string slot = slots[i];
      const bool optional = slot.front() == '[';
      if (optional) {
        if (random_.chance(0.5)) continue;
        // Strips the brackets, so `[N]` is filled like `N`. This relies on the closing bracket
        // being the last character of the same slot.
        slot = slot.substr(1, slot.size() - 2);
      }
      // The words after a missing one move up a place, so they also arrive in slots meant for
      // something else.
      if (random_.chance(0.05)) continue;  // a word missing
      words.push_back(word(slot, name));
    }
    if (random_.chance(0.06)) words.push_back(random_.chance(0.5) ? "extra" : oddWord(random_));
    std::string text;
    // Words are joined without quoting or escaping, so their quotes, tabs and spaces act on the
    // console's own word splitting. An empty word shows up as two spaces in a row.
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
  }

 private:
  // Runs of spaces yield no empty slot, which lets line() read the first character of each slot
  // without a check.
  static std::vector<std::string> splitUsage(const std::string& usage) {
    std::vector<std::string> slots;
    std::string current;
    for (char c : usage) {
      if (c == ' ') {
        if (!current.empty()) slots.push_back(current);
        current.clear();
      } else {
        current += c;
      }
    }
    if (!current.empty()) slots.push_back(current);
    return slots;
  }

  // The order of the tests matters: a slot with bars is a list of literal choices unless it
  // contains NAME, in which case it asks for a scene name. Whatever matches no test is filled as a
  // number.
  std::string word(const std::string& slot, const std::string& command) {
    if (random_.chance(0.08)) return oddWord(random_);
    if (slot.find('|') != std::string::npos && slot.find("NAME") == std::string::npos) {
      std::vector<std::string> choices;
      std::size_t start = 0;
      // For `on|off` the first bar is at 2, giving "on" and start 3; the next search finds no bar,
      // so the rest, "off", is added and the loop ends.
      for (std::size_t bar = slot.find('|'); ; bar = slot.find('|', start)) {
        choices.push_back(slot.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
      return random_.chance(0.9) ? random_.pick(choices) : "maybe";
    }
    if (slot == "REF") return ref();
    if (slot.find("NAME") != std::string::npos) return sceneName();
    if (slot == "KEY") return key();
    if (slot == "TAG") {
      static const std::vector<std::string> tags = {"Player", "Untagged", "MainCamera", "parking", "", "\"x y\""};
      return random_.pick(tags);
    }
    if (slot == "VALUE" || slot == "ARG" || slot == "TEXT") return random_.chance(0.5) ? numberWord(random_, false) : ref();
    // The command decides here, not the slot: only `frames` and `advance` get the short times,
    // because a large count there would run that many frames.
    return numberWord(random_, command == "frames" || command == "advance");
  }

  // Seven in ten names are shipped scenes. The others leave the scene folder, carry the extension,
  // name a device or folder, or do not exist; they also serve when no shipped scene was found.
  std::string sceneName() {
    if (random_.chance(0.7) && !scenes_.empty()) return random_.pick(scenes_);
    static const std::vector<std::string> odd = {"../prefabs/cone", "../scenes/splash", "splash.json", "nosuchscene",
                                                 std::string(300, 's'), "/etc/passwd", "/dev/null", "/", ".",
                                                 "../../../../../../../../tmp"};
    return random_.pick(odd);
  }

  std::string key() {
    static const std::vector<std::string> keys = {"TotalCash", "LevelsParking", "Proparking", "Levels", "Racing",
                                                  "musicvolume", "fuzz", "", "a'b", "\"q\"", std::string(300, 'k')};
    return random_.pick(keys);
  }

  // A REF into the scene as it stands, mostly valid, sometimes bent.
  std::string ref() {
    std::string text;
    // Asked for on every call, because an earlier line of the round may have loaded another scene
    // or changed the objects in this one.
    platform::Scene* scene = Engine::instance().scene();
    if (scene && !scene->roots().empty() && random_.chance(0.5)) {
      platform::GameObject* at = random_.pick(scene->roots());
      const int depth = random_.below(4);
      // Goes down at most three levels below a root and stops early at an object without children.
      for (int i = 0; i < depth && at->transform().childCount() > 0; ++i) {
        std::vector<platform::Transform*> children = at->transform().children();
        at = &random_.pick(children)->gameObject();
      }
      text = at->path();
      if (random_.chance(0.4) && !at->components().empty()) {
        const auto& component = at->components()[static_cast<std::size_t>(random_.below(static_cast<int>(at->components().size())))];
        // Gives the form path:Type.member, or path:Type when member() returns nothing.
        text += ":" + component->type().name + member(component->type());
      } else if (random_.chance(0.3)) {
        static const std::vector<std::string> properties = {".active", ".activeSelf", ".tag", ".name", ".childCount",
                                                            ".children[0]", ".children[-1]", ".children[99]", ".enabled"};
        text += random_.pick(properties);
      }
    } else if (!types_.empty()) {
      // Without a scene, with an empty one, or in half of the other cases, the reference is a bare
      // type name with no object before it.
      const platform::TypeInfo* type = random_.pick(types_);
      text = type->name + member(*type);
    }
    // One reference in ten gets a broken tail, so the parser meets errors after a start that may
    // be valid.
    if (random_.chance(0.1)) text += random_.pick(std::vector<std::string>{".", ":", "[", "[0", "\"", ".x.y", ":Nope", "[2147483648]"});
    return text;
  }

  // Returns an operation, a field or nothing, with the leading dot included. A type without
  // operations falls through to its fields, and one without fields gives "".
  std::string member(const platform::TypeInfo& type) {
    const bool operation = random_.chance(0.3) && !type.operations.empty();
    if (operation) return "." + type.operations[static_cast<std::size_t>(random_.below(static_cast<int>(type.operations.size())))].name;
    if (type.fields.empty() || random_.chance(0.1)) return "";
    const platform::FieldInfo& field = type.fields[static_cast<std::size_t>(random_.below(static_cast<int>(type.fields.size())))];
    std::string text = "." + field.name;
    // below(4) - 1 runs from -1 to 2, so a list is indexed before its start as well as near its
    // front, where short lists end.
    if (field.type.kind == platform::ValueKind::List && random_.chance(0.5)) text += "[" + std::to_string(random_.below(4) - 1) + "]";
    return text;
  }

  platform::Console& console_;
  Random& random_;
  std::vector<std::string> names_;
  std::vector<const platform::TypeInfo*> types_;
  std::vector<std::string> scenes_;
};

// What is wrong with a line's outcome, or "".
std::string judge(const platform::Console& console, const std::string& line, bool succeeded,
                  const std::vector<std::string>& out) {
  bool errorLine = false;
  // rfind with position 0 matches at the start of the line only, so "error:" further along does
  // not count.
  for (const std::string& l : out) errorLine = errorLine || l.rfind("error:", 0) == 0;
  if (!succeeded && !errorLine) return "failed without an error: line";
  if (succeeded && errorLine) return "printed error: but counted as a success";
  // The checks above have already ensured an error line here, so any other size means extra output
  // around it.
  if (!succeeded && out.size() != 1) return "a failing command printed more than its one error line";
  std::string name = line.substr(0, line.find(' '));
  const platform::Command* command = console.find(name);
  // A name the console does not know gives a null command, and this check is skipped for it.
  if (succeeded && command && !command->prints && !out.empty()) return "a command that prints nothing printed: " + out.front();
  // Checked after every line, since a command can succeed and still leave infinity or NaN in the
  // clock, which later frames would carry on.
  if (!std::isfinite(platform::Time::timeScale()) || !std::isfinite(platform::Time::unscaledTime())) {
    return "the clock is no longer finite";
  }
  return "";
}

// Makes a line fit for a report: control bytes become '?', and 5000 characters become the first
// 200 plus "...(5000 bytes)". The cast is needed because char may be signed, and bytes from 0x80
// up would then compare as below 0x20.
std::string shorten(const std::string& text) {
  std::string shown;
  for (char c : text.substr(0, 200)) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return text.size() > 200 ? shown + "...(" + std::to_string(text.size()) + " bytes)" : shown;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Runs malformed console lines against the real scenes; fails on a crash, a hang or an unclear result."};
  std::uint64_t seed = std::random_device{}();
  int lines = 3000;
  std::int64_t only = -1;
  double timeLimit = 20.0;
  bool show = false;
  cli.add_option("--seed", seed, "seed of the generator (printed, so a run repeats)");
  cli.add_option("--lines", lines, "how many lines");
  cli.add_option("--round", only, "run this one round of 40 lines only");
  cli.add_option("--time-limit", timeLimit, "seconds one line may take");
  cli.add_flag("--show", show, "print each line and what it printed");
  CLI11_PARSE(cli, argc, argv);

  // Installed before the game exists, so a crash while it is being built is reported too. The
  // memory limit is in kilobytes: 3 GB.
  robust::guardCases("console_fuzz", timeLimit, 3L * 1024 * 1024);
  const fs::path work = robust::makeTempFolder("sd-console-fuzz");
  std::vector<std::string> failures;
  int succeeded = 0;
  int refused = 0;
  {
    // The inner block ends the game, and with it the settings store in the work folder, before
    // that folder is removed.
    robust::HeadlessGame game(work / "data", robust::shippedAssets());
    platform::SceneManager& scenes = Engine::instance().scenes();
    const std::vector<std::string> starts = scenes.buildList();
    // Rounds up to whole rounds: 3000 lines make 75 rounds, and 50 lines make 2 rounds, so 80
    // lines are played.
    const std::int64_t rounds = only >= 0 ? 1 : (lines + kLinesPerRound - 1) / kLinesPerRound;
    std::printf("console fuzz: seed %llu, %lld lines\n", static_cast<unsigned long long>(seed),
                static_cast<long long>(rounds * kLinesPerRound));
    // Flushed now because a process ended by a signal or _Exit loses buffered output, and the seed
    // is needed to repeat the run.
    std::fflush(stdout);
    for (std::int64_t r = only >= 0 ? only : 0, end = only >= 0 ? only + 1 : rounds; r < end; ++r) {
      // Each round has its own generator, so its lines do not depend on how much randomness
      // earlier rounds used.
      Random random(seed, static_cast<std::uint64_t>(r));
      const std::string round = "--seed " + std::to_string(seed) + " --round " + std::to_string(r);
      const std::string start = random.pick(starts);
      robust::beginCase(round + ": starting " + start);
      std::string error;
      if (!game.start(start, error)) {
        failures.push_back(round + ": the shipped scene " + start + " does not start: " + error);
        continue;
      }
      // Starting a scene is not relied on to restore the time scale, which a line of the round
      // before may have changed.
      platform::Time::setTimeScale(1.f);
      game.frame();
      LineMaker maker(game.console(), random);
      std::string played;
      for (int i = 0; i < kLinesPerRound; ++i) {
        const std::string line = maker.line();
        // Added before the line runs, so the list in a failure report ends with the line that
        // failed.
        played += "    " + shorten(line) + "\n";
        // Every line is a case of its own, so the time limit applies to one line and not to the
        // round.
        robust::beginCase(round + " line " + std::to_string(i) + " (after " + start + "): " + shorten(line));
        std::vector<std::string> out;
        std::string problem;
        bool ok = false;
        const std::uint64_t switches = scenes.switchCount();
        try {
          ok = game.console().execute(line, out);
        } catch (const std::exception& e) {
          // An exception leaves ok false, so the line is counted among the refused as well as
          // listed as a failure.
          problem = std::string("threw past the console: ") + e.what();
        }
        if (problem.empty()) problem = judge(game.console(), line, ok, out);
        // An accepted load is given one frame to take effect, then the switch count is compared
        // with the one from before the line. The space in "load " keeps out longer command names.
        if (problem.empty() && ok && line.rfind("load ", 0) == 0) {
          game.frame();
          if (scenes.switchCount() == switches) problem = "load was accepted but no scene came";
        }
        robust::endCase();
        if (show) {
          std::printf("%s\n", shorten(line).c_str());
          for (const std::string& l : out) std::printf("  -> %s\n", shorten(l).c_str());
        }
        if (!problem.empty()) {
          failures.push_back(round + " line " + std::to_string(i) + ": " + shorten(line) + "\n    " + problem +
                             "\n  the round up to it, from " + start + ":\n" + played);
        }
        (ok ? succeeded : refused) += 1;
      }
      // Drops the round's log lines so that they do not pile up over the run.
      platform::takeLogLines();
    }
  }
  std::error_code ec;
  // With an error code this does not throw, and a folder that cannot be removed does not change
  // the result.
  fs::remove_all(work, ec);
  for (const std::string& f : failures) std::printf("FAILED %s", f.c_str());
  std::printf("console fuzz: seed %llu: %d lines succeeded, %d refused with error:, %zu failed\n",
              static_cast<unsigned long long>(seed), succeeded, refused, failures.size());
  return failures.empty() ? 0 : 1;
}
