#pragma once
// The console: one command a line, as scripts and the in-game debug console type them.
// A command prints its result lines (querying commands only); a failing command prints
// "error: ..." and the run goes on. Scripts end with exit code 0 only if every command
// succeeded.
//
// Commands are a table: each is a name, the usage `help` prints, whether it prints a
// result, and one small function. The console itself brings the commands on scenes and
// objects; the program adds those of the services it wires (settings, adverts, device,
// cars, touch, screenshots), so each service's commands live beside the code that picks it.
//
// REF: `Class.member...` starts at the first live instance of a behaviour class, or at
// its statics (`MainMenu.ModeNo`); `/Root/Child` starts at a scene path. `.member` follows
// fields and object properties (.active .activeSelf .tag .name .childCount .children[i],
// a behaviour's .enabled), `[i]` indexes a list, `:Type` moves to a component of that type
// on the object at hand (`:Type[i]` to the i-th of them), and `."name"` reaches a quoted
// member (an animator's flag).
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"

namespace platform {

// A command line split into words; words[0] is the command's name.
using Words = std::vector<std::string>;
// Where a command appends its result lines.
using Output = std::vector<std::string>;

struct Command {
  std::string name;
  std::string usage;  // as `help` prints it: "teleport REF X Y Z [YAW]"
  bool prints = false;  // prints a result (some only in one form, as `prefs KEY`)
  std::function<void(const Words& words, Output& out)> run;
};

// What a command throws to fail; its message becomes the "error: ..." line.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const std::string& message);

// Reading a command's words, for the console's own commands and those added elsewhere.
// Each fails the command with a message naming what was wrong.
namespace args {
// Fails with "usage: USAGE" unless there are at least `count` words after the name.
void need(const Words& words, std::size_t count, std::string_view usage);
std::optional<double> parseNumber(const std::string& text);  // finite numbers only
std::optional<int> parseInt(const std::string& text);
// A finite number a float can hold (inf, nan and 1e39 are refused): "WHAT must be a number,
// got 'TEXT'".
float number(const std::string& text, std::string_view what);
// A number from `low` to `high`: "WHAT runs from LOW to HIGH, got 'TEXT'".
float numberIn(const std::string& text, std::string_view what, float low, float high);
// "WHAT takes a whole number" unless `text` is one that an int holds.
int wholeNumber(const std::string& text, std::string_view what);
// A whole number from `low` to `high`.
int wholeNumberIn(const std::string& text, std::string_view what, int low, int high);
// A path the file system can take: no part longer than a file name may be, not longer than a
// path may be, no NUL. "WHAT is longer than the file system allows" otherwise.
const std::string& fileName(const std::string& text, std::string_view what);
bool fitsTheFileSystem(std::string_view path);
// The most words a command takes after its name, read from its usage ("teleport REF X Y Z
// [YAW]" takes 5); none when its last word ends in "..." and takes the rest of the line.
std::optional<std::size_t> mostArguments(std::string_view usage);
// `on` or `off`; anything else fails with "usage: USAGE".
bool onOff(const std::string& text, std::string_view usage);
}  // namespace args

// The scene a command works on; fails when none is loaded.
Scene& currentScene();
// What a REF names, printed as the console prints it.
Value readRef(const std::string& ref);
// The object a REF names (a behaviour stands for its object); fails when it names none.
GameObject& objectAt(const std::string& ref);

// What the program lends the console's own commands.
struct ConsoleHooks {
  // Runs one frame of the given length (the program's loop).
  std::function<void(double seconds)> runFrame;
  double frameSeconds = 1.0 / 60.0;
  // After `teleport` moved an object: lets physics put its body there with no velocity.
  std::function<void(GameObject& object)> teleported;
};

class Console {
 public:
  // The console's own commands: frames, advance, scene, help, loading, get, set, call, tap,
  // slide, active, pos, rot, teleport, tagged, timescale, log, quit.
  Console();

  // Adds a command, or replaces the one of the same name.
  void add(Command command);
  const Command* find(std::string_view name) const;
  // In the order they were added.
  const std::vector<Command>& commands() const { return commands_; }

  ConsoleHooks& hooks() { return hooks_; }

  // Runs one line. Result lines (or one "error: ..." line) are appended to `out`.
  // Returns false when the command failed.
  bool execute(std::string_view line, Output& out);
  // `quit` was given.
  bool quitRequested() const { return quit_; }

 private:
  void addOwnCommands();

  std::vector<Command> commands_;
  ConsoleHooks hooks_;
  bool quit_ = false;
};

// How the console prints a value: 8, 0.5, true, text, "x y z", an object's path, none.
std::string formatValue(const Value& value);

}  // namespace platform
