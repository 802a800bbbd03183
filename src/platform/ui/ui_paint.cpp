/*
 * Draws a layout's nodes in list order, so children and later siblings land on top. Before any
 * drawing, computeLooks() gives each node a look, a darkening and a fading factor inherited from
 * its parent, and the draw functions multiply their colours by it through applied().
 * coversWindow() works out the same looks to tell whether a single opaque image hides everything
 * behind the UI. Looks are matched to nodes by index, so they hold only for the layout they were
 * computed from.
 */
#include "platform/ui/ui_paint.h"

#include <algorithm>

#include "platform/ui/controls.h"

namespace platform::ui {
namespace {

constexpr float kPressedShade = 0.78f;
constexpr float kDimmedShade = 0.72f;
constexpr float kDimmedFade = 0.6f;
constexpr float kPlainCornerRadius = 14.0f;  // reference pixels, for Images without a sprite

const glm::vec4 kSliderTrack{0.12f, 0.15f, 0.24f, 0.9f};
const glm::vec4 kSliderFill{1.0f, 0.78f, 0.22f, 1.0f};
const glm::vec4 kSliderKnob{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kKnobShadow{0.0f, 0.0f, 0.0f, 0.25f};

glm::vec4 applied(const glm::vec4& colour, float shade, float fade) {
  return {colour.r * shade, colour.g * shade, colour.b * shade, colour.a * fade};
}

render::TextAlign alignmentOf(const std::string& align) {
  if (align == "left") return render::TextAlign::Left;
  if (align == "right") return render::TextAlign::Right;
  return render::TextAlign::Center;
}

glm::vec2 anchorPoint(const render::Rect& rect, render::TextAlign align) {
  const float middle = rect.y + rect.height / 2.0f;
  if (align == render::TextAlign::Left) return {rect.x, middle};
  if (align == render::TextAlign::Right) return {rect.x + rect.width, middle};
  return rect.centre();
}

// The inverse of sliderValueAt(). It also works for a slider that runs downwards: from 10 to 0, a
// value of 2.5 gives -7.5 / -10 = 0.75. Equal ends give 0 instead of a division by zero.
float sliderShare(const Slider& slider) {
  const float range = slider.maxValue - slider.minValue;
  if (range == 0.0f) return 0.0f;
  return std::clamp((slider.value() - slider.minValue) / range, 0.0f, 1.0f);
}

}  // namespace

void UiPainter::computeLooks(const UiLayout& layout, const UiInput& input) {
  looks_.resize(layout.nodes().size());
  // Must run upwards: lookOf() reads the parent's entry in looks_, and a parent always has the
  // lower index.
  for (std::size_t i = 0; i < looks_.size(); ++i) looks_[i] = lookOf(layout, input, i);
}

void UiPainter::draw(render::UiDraw& draw, const UiLayout& layout, const UiInput& input) {
  const std::vector<UiNode>& nodes = layout.nodes();
  const float scale = layout.fit().scale;
  computeLooks(layout, input);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const UiNode& node = nodes[i];
    if (node.image) drawImage(draw, node, looks_[i], scale);
    if (node.slider) drawSlider(draw, node, looks_[i], scale);
    if (node.label) drawLabel(draw, node, looks_[i], scale);
  }
}

bool UiPainter::coversWindow(const UiLayout& layout, const UiInput& input) {
  computeLooks(layout, input);
  const render::Rect window = layout.fit().rootRect();
  for (std::size_t i = 0; i < layout.nodes().size(); ++i) {
    const UiNode& node = layout.nodes()[i];
    // Painted square and to the edges, as drawImage paints a plain image that fills its parent.
    if (!node.image || !node.image->sprite.name.empty() || !node.layout || !node.layout->stretch) continue;
    // The inherited fade counts too: an opaque backdrop inside a dimmed button comes out at alpha
    // 0.6 and does not cover.
    if (applied(node.image->color, looks_[i].shade, looks_[i].fade).a < 1.0f) continue;
    const render::Rect& r = node.rect;
    if (r.x <= window.x && r.y <= window.y && r.x + r.width >= window.x + window.width &&
        r.y + r.height >= window.y + window.height) {
      return true;
    }
  }
  return false;
}

UiPainter::Look UiPainter::lookOf(const UiLayout& layout, const UiInput& input, std::size_t index) const {
  const UiNode& node = layout.nodes()[index];
  Look look;
  if (node.parent >= 0) {
    look = looks_[std::size_t(node.parent)];
    // The parent's darkening is kept, so an icon darkens with its pressed button, but the flag is
    // not: it picks the pressed sprite, which belongs to the pressed node alone.
    look.pressed = false;
  }
  // Returning here keeps a disabled button from looking pressed. Factors multiply down the tree,
  // so one dimmed button inside another has shade 0.72 * 0.72, about 0.52.
  if (node.button && !node.button->interactable) {
    look.shade *= kDimmedShade;
    look.fade *= kDimmedFade;
    return look;
  }
  // A button looks pressed only while the finger is inside it, but a control for as long as it is
  // held, even when the finger has wandered off its rectangle.
  const bool pressed = (node.button && input.isPressed(layout, node)) || (node.control && node.control->held());
  if (pressed) {
    look.shade *= kPressedShade;
    look.pressed = true;
  }
  return look;
}

void UiPainter::drawImage(render::UiDraw& draw, const UiNode& node, const Look& look, float scale) const {
  const Image& image = *node.image;
  const glm::vec4 colour = applied(image.color, look.shade, look.fade);
  if (colour.a <= 0.0f) return;
  const std::string& sprite = image.sprite.name;
  if (sprite.empty()) {
    // A plain image that fills its parent is a backdrop or a dimming layer: square, to the edges.
    const bool fills = node.layout && node.layout->stretch;
    // Half the shorter side is the limit, so corners never overlap: at scale 1 a rectangle 20
    // pixels high gets radius 10, not 14.
    const float radius =
        fills ? 0.0f : std::min(kPlainCornerRadius * scale, std::min(node.rect.width, node.rect.height) / 2.0f);
    draw.fillRoundedRect(node.rect, radius, colour);
    return;
  }
  const bool pressedButton = look.pressed && sprite == "button";
  // The drawing layer turns clockwise; an Image's rotation is counter-clockwise.
  draw.drawSprite(pressedButton ? "button_pressed" : sprite, node.rect, colour, -image.rotation);
}

void UiPainter::drawSlider(render::UiDraw& draw, const UiNode& node, const Look& look, float scale) const {
  const render::Rect& r = node.rect;
  const float radius = r.height / 2.0f;
  // An Image on the same object has been drawn already and serves as the track.
  if (!node.image) draw.fillRoundedRect(r, radius, applied(kSliderTrack, look.shade, look.fade));
  const float share = sliderShare(*node.slider);
  const float inset = std::max(2.0f * scale, r.height * 0.12f);
  const render::Rect track{r.x + inset, r.y + inset, r.width - 2.0f * inset, r.height - 2.0f * inset};
  // Never narrower than it is high, so at share 0 the fill is still a whole round cap.
  const float fillWidth = std::max(track.height, track.width * share);
  draw.fillRoundedRect({track.x, track.y, fillWidth, track.height}, track.height / 2.0f,
                       applied(kSliderFill, look.shade, look.fade));
  const float knob = r.height * 1.5f;
  // Measured over the full rectangle and not the inset track, as sliderValueAt() does, so the
  // knob's centre stays under the finger. At either end half the knob hangs outside the rectangle.
  const glm::vec2 centre{r.x + r.width * share, r.y + radius};
  const float lift = 3.0f * scale;
  // The shadow goes first, shifted down by lift, so that the knob covers all but its lower edge.
  draw.drawSprite("circle", {centre.x - knob / 2.0f, centre.y - knob / 2.0f + lift, knob, knob},
                  applied(kKnobShadow, 1.0f, look.fade));
  draw.drawSprite("circle", {centre.x - knob / 2.0f, centre.y - knob / 2.0f, knob, knob},
                  applied(kSliderKnob, look.shade, look.fade));
}

void UiPainter::drawLabel(render::UiDraw& draw, const UiNode& node, const Look& look, float scale) const {
  const TextLabel& label = *node.label;
  if (label.text.empty()) return;
  const glm::vec4 colour = applied(label.color, look.shade, look.fade);
  if (colour.a <= 0.0f) return;
  // Any align text other than "left" or "right" centres the label; vertically the anchor is always
  // the middle of the rectangle.
  const render::TextAlign align = alignmentOf(label.align);
  draw.drawText(label.text, anchorPoint(node.rect, align), label.fontSize * scale, colour, align,
                label.bold ? render::FontWeight::Bold : render::FontWeight::Regular);
}

}  // namespace platform::ui
