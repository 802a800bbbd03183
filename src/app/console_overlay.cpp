/*
 * Keeps an editable command line and draws it with recent output at the top of the window.
 * handle() edits the line from SDL events, and Return puts it in a queue that the owner empties
 * with takeCommand(). The command is run outside this class; its lines come back through
 * showOutput() and are drawn by paint(). Those two compare times given by the caller, so both need
 * the same clock.
 */
#include "app/console_overlay.h"

#include <algorithm>

namespace app {
namespace {

using platform::render::FontWeight;
using platform::render::Rect;
using platform::render::TextAlign;

const glm::vec4 kBar{0.03f, 0.05f, 0.1f, 0.86f};
const glm::vec4 kPrompt{1.0f, 0.82f, 0.2f, 1.0f};
const glm::vec4 kText{0.92f, 0.95f, 1.0f, 1.0f};
const glm::vec4 kError{1.0f, 0.45f, 0.4f, 1.0f};
constexpr float kLineHeight = 24.0f;  // reference pixels
constexpr float kTextSize = 18.0f;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// SDL sends typed text only while text input is on, so the two switch together. The unfinished
// line is kept on closing and is there again on reopening.
void ConsoleOverlay::toggle() {
  open_ = !open_;
  if (open_) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

bool ConsoleOverlay::handle(const SDL_Event& event) {
  // Tested before the open check because this key must work while the console is closed. Repeats
  // are swallowed without toggling, or holding the key would make the console flicker.
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKQUOTE) {
    if (event.key.repeat == 0) toggle();
    return true;
  }
  if (!open_) return false;
  if (event.type == SDL_TEXTINPUT) {
    for (const char* c = event.text.text; *c; ++c) {
      // The key that opens the console can also arrive as text, so the backquote is dropped here
      // and can never be part of a command.
      if (*c != '`') line_ += *c;
    }
    return true;
  }
  if (event.type == SDL_KEYDOWN) {
    key(event.key.keysym.sym);
    return true;
  }
  // Key releases are swallowed while open, like the presses; mouse and window events are still
  // passed on.
  return event.type == SDL_KEYUP;
}

void ConsoleOverlay::key(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (!line_.empty()) {
        commands_.push_back(line_);
        history_.push_back(line_);
        // The cursor rests one past the newest entry, so the next Up shows the line just entered.
        historyCursor_ = history_.size();
      }
      line_.clear();
      break;
    case SDLK_BACKSPACE: eraseLastCharacter(); break;
    case SDLK_ESCAPE: toggle(); break;
    case SDLK_UP:
      if (historyCursor_ > 0) line_ = history_[--historyCursor_];
      break;
    case SDLK_DOWN:
      // With three entries, Down at index 1 shows entry 2; Down again moves to 3, past the end,
      // and clears the line. Adding 1 on the left, rather than subtracting from size(), keeps an
      // empty history from wrapping round.
      if (historyCursor_ + 1 < history_.size()) {
        line_ = history_[++historyCursor_];
      } else {
        historyCursor_ = history_.size();
        line_.clear();
      }
      break;
    default: break;
  }
}

// Removes a whole UTF-8 character: its continuation bytes, then its first byte.
void ConsoleOverlay::eraseLastCharacter() {
  while (!line_.empty() && (static_cast<unsigned char>(line_.back()) & 0xC0) == 0x80) line_.pop_back();
  // For a two-byte character such as C3 A9, the loop has removed A9 and this removes C3.
  if (!line_.empty()) line_.pop_back();
}

bool ConsoleOverlay::takeCommand(std::string& command) {
  if (commands_.empty()) return false;
  command = commands_.front();
  commands_.pop_front();
  return true;
}

// The echoed command counts as a line too. With kOutputLines at 8, a command that prints ten lines
// makes eleven, and the oldest three go, the echo among them.
void ConsoleOverlay::showOutput(const std::string& command, const std::vector<std::string>& lines, double now) {
  output_.push_back({"> " + command, now});
  for (const std::string& line : lines) output_.push_back({line, now});
  while (output_.size() > kOutputLines) output_.pop_front();
}

void ConsoleOverlay::paint(platform::render::UiDraw& draw, const platform::ui::CanvasFit& fit, double now) const {
  const float scale = fit.scale;
  const float lineHeight = kLineHeight * scale;
  int shown = 0;
  for (const OutputLine& line : output_) {
    // The same test as in the drawing loop below; if the two differed, the bar would not fit its
    // text.
    if (open_ || now - line.shownAt < kOutputSeconds) ++shown;
  }
  const int rows = shown + (open_ ? 1 : 0);
  if (rows == 0) return;
  // Six units of padding above and six below: two output lines and the prompt at scale 1 give 3 *
  // 24 + 12 = 84 pixels.
  draw.fillRoundedRect({0.0f, 0.0f, fit.windowWidth, lineHeight * float(rows) + 12.0f * scale}, 0.0f, kBar);
  float y = 6.0f * scale;
  for (const OutputLine& line : output_) {
    if (!open_ && now - line.shownAt >= kOutputSeconds) continue;
    const glm::vec4& colour = startsWith(line.text, "error:") ? kError : kText;
    draw.drawText(line.text, {12.0f * scale, y}, kTextSize * scale, colour, TextAlign::TopLeft);
    y += lineHeight;
  }
  if (!open_) return;
  // A caret that blinks twice a second shows where typing goes.
  const bool caret = static_cast<long>(now * 2.0) % 2 == 0;
  draw.drawText("> " + line_ + (caret ? "_" : ""), {12.0f * scale, y}, kTextSize * scale, kPrompt, TextAlign::TopLeft,
                FontWeight::Bold);
}

}  // namespace app
