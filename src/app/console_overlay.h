#pragma once
// The in-window console: the backquote key opens a command line over the game; a typed
// command runs through the same console as scripts (between frames), and its output stays
// on screen for a few seconds. While it is open the keyboard types instead of driving.
#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/render/ui_draw.h"
#include "platform/ui/ui.h"

namespace app {

class ConsoleOverlay {
 public:
  static constexpr double kOutputSeconds = 6.0;
  static constexpr std::size_t kOutputLines = 8;

  bool isOpen() const { return open_; }
  void toggle();
  // Key presses and typed text while open; false when the event was not the console's.
  bool handle(const SDL_Event& event);
  // A command entered with Return, oldest first.
  bool takeCommand(std::string& command);
  // What a command printed, shown from `now` (seconds) for kOutputSeconds.
  void showOutput(const std::string& command, const std::vector<std::string>& lines, double now);

  void paint(platform::render::UiDraw& draw, const platform::ui::CanvasFit& fit, double now) const;

 private:
  void key(SDL_Keycode key);
  void eraseLastCharacter();

  struct OutputLine {
    std::string text;
    double shownAt;
  };
  bool open_ = false;
  std::string line_;
  std::deque<std::string> commands_;
  std::vector<std::string> history_;
  std::size_t historyCursor_ = 0;
  std::deque<OutputLine> output_;
};

}  // namespace app
