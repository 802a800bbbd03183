/*
 * Registers the UI widget components with the type registry and carries out presses and drags on
 * them. Each describe() binds names to members, and registerWidgetTypes() adds the five types
 * under their names. Finger input enters through Button::tap() and Slider::slide(), which refuse
 * it on an inactive or disabled widget. Accepted input updates the widget's private state first
 * and then invokes its bindings in list order.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_backend.h"

namespace platform {
namespace {

constexpr const char* kButtonClickClip = "ui_tap";
constexpr float kButtonClickVolume = 0.5f;

}  // namespace

void UIRect::describe(TypeBuilder<UIRect>& type) {
  type.field("anchor", &UIRect::anchor)
      .field("pivot", &UIRect::pivot)
      .field("offset", &UIRect::offset)
      .field("size", &UIRect::size)
      .field("stretch", &UIRect::stretch);
}

void TextLabel::describe(TypeBuilder<TextLabel>& type) {
  type.field("text", &TextLabel::text)
      .field("fontSize", &TextLabel::fontSize)
      .field("color", &TextLabel::color)
      .field("align", &TextLabel::align)
      .field("bold", &TextLabel::bold);
}

void Image::describe(TypeBuilder<Image>& type) {
  type.field("sprite", &Image::sprite).field("color", &Image::color).field("rotation", &Image::rotation);
}

void Button::describe(TypeBuilder<Button>& type) {
  type.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("shortcut", &Button::shortcut)
      .property<int>("taps", [](const Button& b) { return b.taps(); });
}

bool Button::tap() {
  if (!isActiveAndEnabled() || !interactable) return false;
  // Counted before the bindings run, so one that reads taps already sees this press.
  ++taps_;
  // Every press answers with a click, so a tap that changes nothing at once still feels taken.
  services().audio().play(kButtonClickClip, false, kButtonClickVolume, 1.f);
  // A binding may load a scene or hide this button; the list itself stays intact.
  const std::vector<Binding> bindings = onClick;
  for (const Binding& binding : bindings) binding.invoke();
  return true;
}

bool Button::hasShortcut(std::string_view role) const {
  std::size_t start = 0;
  while (start < shortcut.size()) {
    // Without a further space find() gives npos; capping it at the size keeps end + 1 from
    // wrapping to 0 and restarting the loop. For "confirm pause" the words span 0 to 7 and 8 to
    // 13.
    const std::size_t end = std::min(shortcut.find(' ', start), shortcut.size());
    if (std::string_view(shortcut).substr(start, end - start) == role) return true;
    start = end + 1;
  }
  return false;
}

void Slider::describe(TypeBuilder<Slider>& type) {
  // Writing "value" notifies the listeners, while writing "initialValue" stores the same clamped
  // number silently.
  type.field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("onValueChanged", &Slider::onValueChanged)
      .property<float>(
          "value", [](const Slider& s) { return s.value(); }, [](Slider& s, const float& v) { s.setValue(v); })
      .property<float>(
          "initialValue", [](const Slider& s) { return s.value(); },
          [](Slider& s, const float& v) { s.setValueWithoutNotify(v); });
}

float Slider::clamp(float value) const {
  // Ordered first because std::clamp needs low <= high; a slider with minValue 10 and maxValue 0
  // still works.
  const float low = std::min(minValue, maxValue);
  const float high = std::max(minValue, maxValue);
  float clamped = std::clamp(value, low, high);
  if (wholeNumbers) clamped = std::round(clamped);
  return clamped;
}

void Slider::setValue(float value) {
  const float clamped = clamp(value);
  // Compared after clamping, so dragging further past an end notifies nobody, and a listener that
  // sets the same value again does not recurse.
  if (clamped == value_) return;
  value_ = clamped;
  // Iterates over a copy, so a listener may change onValueChanged during the loop.
  const std::vector<Binding> listeners = onValueChanged;
  for (const Binding& binding : listeners) binding.invoke();
}

void Slider::setValueWithoutNotify(float value) { value_ = clamp(value); }

bool Slider::slide(float value) {
  if (!isActiveAndEnabled()) return false;
  setValue(value);
  // True means the drag was accepted, even if the value stayed the same.
  return true;
}

void registerWidgetTypes(Registry& registry) {
  registry.add<UIRect>("UIRect");
  registry.add<TextLabel>("TextLabel");
  registry.add<Image>("Image");
  registry.add<Button>("Button");
  registry.add<Slider>("Slider");
}

}  // namespace platform
