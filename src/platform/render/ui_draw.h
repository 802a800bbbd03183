#pragma once
// The 2D pass, drawn over the 3D one in window pixels (top-left origin, y down): rounded
// rectangles, sprites by name, and text. Calls between begin() and end() are drawn in the
// order made, later over earlier, mostly in a single draw call.
//
//   ui.begin(window.fullViewport());
//   ui.drawSprite("panel", {40, 40, 400, 260});
//   ui.drawSprite("button", button, {0.2f, 0.6f, 1.0f, 1.0f});
//   ui.drawSprite("play", iconRect);
//   ui.drawText("Level 3", button.centre(), 28, white, TextAlign::Center, FontWeight::Bold);
//   ui.end();
//
// Sprites are painted in code at start-up into one texture. Their names: panel, button,
// button_pressed, circle, lock, check, star, star_empty, pause, play, restart, home, next,
// seatbelt, wheel, gas, brake, arrow_left, arrow_right, arrow_up, arrow_down, map, gear,
// sound, close, coin, trophy, car, cone. Symbols are white, to be tinted; star, star_empty,
// coin, trophy and cone carry their own colours (draw them with a white tint). "panel",
// "button" and "button_pressed" stretch without stretching their rounded corners.
//
// Glyphs are rasterised once per font, size and character and kept in a texture, so a text
// that has been drawn once costs no allocation after. A font that cannot be opened is
// reported in the debug log and its text is skipped; the rest of the UI still draws.
//
// Needs the Window's GL context current; destroy it before the Window.
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/shader_dialect.h"
#include "platform/render/ui_types.h"
#include "platform/render/viewport.h"

namespace platform::render {

class UiDraw {
 public:
  // Null with `error` when a shader does not build. Missing fonts do not fail creation.
  static std::unique_ptr<UiDraw> create(const UiFonts& fonts, std::string& error,
                                        ShaderDialect dialect = ShaderDialect::Desktop330);
  ~UiDraw();
  UiDraw(const UiDraw&) = delete;
  UiDraw& operator=(const UiDraw&) = delete;

  // Positions are pixels from the top-left of `target`, normally the whole window.
  void begin(const Viewport& target);
  void end();

  // A border, when wider than 0, lies inside the rectangle's edge. An opaque square-cornered
  // rectangle without border over the whole target hides everything drawn before it, so it
  // drops what is queued and becomes a clear of the target: on a software renderer a
  // full-window quad costs more than the rest of a menu.
  void fillRoundedRect(const Rect& rect, float cornerRadius, const glm::vec4& fill, float borderWidth = 0.0f,
                       const glm::vec4& borderColour = glm::vec4(0.0f));
  // Turned `rotationDegrees` clockwise about the rectangle's centre (a steering wheel).
  // False, and logged once per name, for a name that is not a sprite.
  bool drawSprite(std::string_view name, const Rect& rect, const glm::vec4& tint = glm::vec4(1.0f),
                  float rotationDegrees = 0.0f);
  // UTF-8, with '\n' starting a new line; each line is aligned on its own.
  void drawText(std::string_view utf8, glm::vec2 position, float pixelSize, const glm::vec4& colour,
                TextAlign align = TextAlign::TopLeft, FontWeight weight = FontWeight::Regular);
  // Width of the longest line by the height of all lines; (0, 0) without a font.
  glm::vec2 measureText(std::string_view utf8, float pixelSize, FontWeight weight = FontWeight::Regular);

  bool hasSprite(std::string_view name) const;
  bool textAvailable(FontWeight weight = FontWeight::Regular) const;
  // Draw calls made by the last end(), and quads drawn.
  int drawCount() const;
  int quadCount() const;

 private:
  struct State;
  explicit UiDraw(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace platform::render
