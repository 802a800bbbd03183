#pragma once
// The console: one command a line, as scripts and the in-game debug console type them.
// A command prints its result lines (querying commands only); a failing command prints
// "error: ..." and the run goes on. Scripts end with exit code 0 only if every command
// succeeded.
//
// REF: `Class.member...` starts at the first live instance of a behaviour class, or at
// its statics (`MainMenu.ModeNo`); `/Root/Child` starts at a scene path. `.member` follows
// fields and object properties (.active .activeSelf .tag .name .childCount .children[i],
// a behaviour's .enabled), `[i]` indexes a list, `:Type` moves to a component of that type
// on the object at hand, and `."name"` reaches a quoted member (an animator's flag).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"

namespace platform {

// What other services add to the console once they exist. Unset hooks answer with an error.
struct ConsoleHooks {
  // Runs one frame of the given length (the program's loop).
  std::function<void(double seconds)> runFrame;
  double frameSeconds = 1.0 / 60.0;
  std::function<bool(const std::string& file, std::string& error)> screenshot;
  std::function<bool(float throttle, float steer, float brake, std::string& error)> drive;
  std::function<bool(bool on, std::string& error)> autopilot;
  std::function<std::string()> scheme;
  // After `teleport` moved an object: lets physics put its body there with no velocity.
  std::function<void(GameObject& object)> teleported;
  // Scene names that `load` accepts beyond the build (shipped scenes under assets/scenes).
  std::function<bool(const std::string& name)> loadShipped;
};

class Console {
 public:
  ConsoleHooks& hooks() { return hooks_; }

  // Runs one line. Result lines (or one "error: ..." line) are appended to `out`.
  // Returns false when the command failed.
  bool execute(std::string_view line, std::vector<std::string>& out);
  // `quit` was given.
  bool quitRequested() const { return quit_; }

 private:
  ConsoleHooks hooks_;
  bool quit_ = false;
};

// How the console prints a value: 8, 0.5, true, text, "x y z", an object's path, none.
std::string formatValue(const Value& value);

}  // namespace platform
