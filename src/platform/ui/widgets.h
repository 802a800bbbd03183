#pragma once
// User-interface widgets as components: what the game reads and writes. Layout and
// drawing (ui.h) read the same components.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"

namespace platform {

// Where a widget sits, in pixels of the 1280x720 reference canvas: its rectangle is
// anchored at a point of its parent's rectangle (0,0 bottom-left .. 1,1 top-right),
// offset by `offset`, sized `size`, around its own `pivot`. `stretch` fills the parent.
class UIRect : public Behaviour {
 public:
  static void describe(TypeBuilder<UIRect>& type);
  Vec3 anchor{0.5f, 0.5f, 0.f};
  Vec3 pivot{0.5f, 0.5f, 0.f};
  Vec3 offset{0.f};
  Vec3 size{100.f, 100.f, 0.f};
  bool stretch = false;
};

class TextLabel : public Behaviour {
 public:
  static void describe(TypeBuilder<TextLabel>& type);
  std::string text;
  float fontSize = 28.f;
  Color color{1.f, 1.f, 1.f, 1.f};
  std::string align = "center";  // left, center, right
  bool bold = false;
};

class Image : public Behaviour {
 public:
  static void describe(TypeBuilder<Image>& type);
  Sprite sprite;
  Color color{1.f, 1.f, 1.f, 1.f};
  float rotation = 0.f;  // degrees, counter-clockwise (the steering wheel turns)
};

class Button : public Behaviour {
 public:
  static void describe(TypeBuilder<Button>& type);
  bool interactable = true;
  std::vector<Binding> onClick;
  // The keys and pad buttons that press it, by role, space-separated: "confirm" (Enter, the
  // pad's A), "back" (Esc, the pad's B), "pause" (Esc, the pad's Start, the window losing focus).
  std::string shortcut;

  // A finger's tap: a short click, then the bindings in order; only when shown, enabled and
  // interactable.
  bool tap();
  bool hasShortcut(std::string_view role) const;
  int taps() const { return taps_; }

 private:
  int taps_ = 0;
};

class Slider : public Behaviour {
 public:
  static void describe(TypeBuilder<Slider>& type);
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  std::vector<Binding> onValueChanged;

  float value() const { return value_; }
  // Clamps to the range; notifies the listeners only when the value really changes.
  void setValue(float value);
  // The value as the scene file gives it, without notifying anyone (the initial value).
  void setValueWithoutNotify(float value);
  // A finger dragging it: only when shown and enabled.
  bool slide(float value);

 private:
  float clamp(float value) const;
  float value_ = 0.f;
};

void registerWidgetTypes(Registry& registry);

}  // namespace platform
