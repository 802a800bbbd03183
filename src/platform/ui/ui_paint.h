#pragma once
// Draws a laid-out UI (ui.h) over the 3D picture, in the layout's order. Per widget:
//   Image      its sprite tinted by its colour and turned by its rotation; an empty sprite
//              name is a plain rounded rectangle in the colour;
//   Slider     a fill up to its value and a round knob over the track (its Image, or a plain
//              track when it has none);
//   TextLabel  its text, aligned in its rectangle.
// A button held by a finger, or a touch control held down, draws darker (a "button" sprite
// turns into "button_pressed"); a button that is not interactable draws dimmed. Both carry on
// to what lies inside the widget, its icon and its text.
#include <vector>

#include "platform/render/ui_draw.h"
#include "platform/ui/ui.h"

namespace platform::ui {

class UiPainter {
 public:
  // Between UiDraw::begin and UiDraw::end.
  void draw(render::UiDraw& draw, const UiLayout& layout, const UiInput& input);
  // Whether some widget paints an opaque plain backdrop over the whole window (a menu's), so
  // that nothing under the UI can be seen.
  bool coversWindow(const UiLayout& layout, const UiInput& input);

 private:
  struct Look {
    float shade = 1.0f;  // multiplies colour
    float fade = 1.0f;   // multiplies alpha
    bool pressed = false;
  };
  Look lookOf(const UiLayout& layout, const UiInput& input, std::size_t index) const;
  void computeLooks(const UiLayout& layout, const UiInput& input);
  void drawImage(render::UiDraw& draw, const UiNode& node, const Look& look, float scale) const;
  void drawSlider(render::UiDraw& draw, const UiNode& node, const Look& look, float scale) const;
  void drawLabel(render::UiDraw& draw, const UiNode& node, const Look& look, float scale) const;

  std::vector<Look> looks_;
};

}  // namespace platform::ui
