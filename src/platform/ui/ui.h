#pragma once
// The UI as the player sees and touches it: layout of every shown widget, finger routing,
// and (ui_paint.h) drawing over the 3D picture. No window is needed for layout and input,
// so both are tested on their own.
//
// Layout. Widgets are laid out in pixels of the 1280x720 reference canvas, scaled uniformly by
// scale = min(w / 1280, h / 720) so that the whole canvas fits the window, centred. A root
// widget is laid out against the window measured in reference pixels (w / scale by h / scale):
// at 16:9 that is exactly the canvas, and on a wider or taller screen the canvas grows on the
// long side only, so a HUD anchored to a corner stays in the screen's corner while a centred
// menu stays centred and whole. A widget's anchor is a point of its parent's rectangle
// (0,0 bottom-left .. 1,1 top-right), `offset` moves it in reference pixels (y up), `size` and
// `pivot` make its own rectangle; `stretch` fills the parent. An object without a UIRect passes
// its parent's rectangle on to its children. Rectangles come out in window pixels from the
// top-left, as the drawing layer measures them.
//
// Order. Nodes are in scene order, depth first: a parent before its children, later siblings
// after (drawn over) earlier ones. Hit tests walk the other way, from the topmost down.
//
// Fingers. The mouse is finger 0; touch fingers take the ids after it. A finger that goes down
// on a widget belongs to it until released: the topmost Image, Button, Slider or touch control
// under it takes it, and a press on an icon or text inside a button belongs to the button. A
// Button fires once, through Button::tap(), when the finger that pressed it is released inside
// it (so only when shown, enabled and interactable); a Slider follows its finger through
// Slider::slide(); a touch control (controls.h) follows its fingers itself. A finger that goes
// down on no widget goes nowhere. A layer above the UI (the house adverts) sees fingers first.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/core.h"
#include "platform/render/ui_types.h"
#include "platform/ui/widgets.h"

namespace platform {
class TouchControl;
class DriveControl;
}  // namespace platform

namespace platform::ui {

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

// How the reference canvas maps onto a window of the given size in pixels.
struct CanvasFit {
  float scale = 1.0f;  // window pixels per reference pixel
  float windowWidth = kReferenceWidth;
  float windowHeight = kReferenceHeight;

  static CanvasFit forWindow(float width, float height);
  // The window itself, in window pixels: what root widgets are laid out against.
  render::Rect rootRect() const { return {0.0f, 0.0f, windowWidth, windowHeight}; }
  // The 1280x720 canvas, centred in the window, in window pixels.
  render::Rect canvasRect() const;
  // Reference pixels from the window's bottom-left corner (y up; at 16:9 the canvas's own
  // coordinates) to window pixels from the top-left (y down), and back.
  glm::vec2 toWindow(glm::vec2 reference) const;
  glm::vec2 toReference(glm::vec2 window) const;
};

// One widget's rectangle in window pixels, against its parent's (also in window pixels).
render::Rect layoutRect(const UIRect& rect, const render::Rect& parent, float scale);

struct UiNode {
  GameObject* object = nullptr;
  render::Rect rect;
  int parent = -1;  // index of the nearest laid-out ancestor; -1 for a root
  const UIRect* layout = nullptr;
  Image* image = nullptr;  // each only when enabled
  TextLabel* label = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  TouchControl* control = nullptr;

  // Takes fingers itself (a press inside its children bubbles up to it).
  bool takesFingers() const { return button || slider || control; }
  // Stops a finger from reaching what lies under it.
  bool catchesFingers() const { return takesFingers() || image; }
};

// The laid-out widgets of a scene, rebuilt from scratch each time; once the largest scene has
// been seen, building allocates nothing.
class UiLayout {
 public:
  void build(const Scene& scene, const CanvasFit& fit);
  void clear();

  const std::vector<UiNode>& nodes() const { return nodes_; }
  // Every shown, enabled control that adds to the player's touch input, laid out or not.
  const std::vector<DriveControl*>& driveControls() const { return driveControls_; }
  const CanvasFit& fit() const { return fit_; }
  // The node of an object, or null when it is not shown.
  const UiNode* find(std::uint64_t objectId) const;
  int indexOf(std::uint64_t objectId) const;
  // The topmost node that catches a finger at `point` (window pixels), or -1.
  int hitTest(glm::vec2 point) const;
  // From a hit node to the node that takes the finger: itself or its nearest ancestor that
  // takes fingers; -1 when none does (the finger is caught and goes nowhere).
  int fingerOwner(int hit) const;

 private:
  void visit(GameObject& object, int parent, const render::Rect& parentRect);
  // Whether any object of the tree, shown or not, has a UI component.
  static bool holdsUi(const GameObject& object);

  std::vector<UiNode> nodes_;
  std::vector<DriveControl*> driveControls_;
  CanvasFit fit_;
  // Roots whose trees hold no UI at all (the 3D world), skipped until the scene's
  // structure changes.
  const Scene* knownScene_ = nullptr;
  std::uint64_t knownStructure_ = 0;
  std::vector<const GameObject*> rootsWithoutUi_;
};

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  int finger = 0;          // 0 is the mouse
  glm::vec2 position{0.0f};  // window pixels from the top-left
};

// A layer over the UI that may take fingers first (the house adverts).
class PointerLayer {
 public:
  virtual ~PointerLayer() = default;
  // A finger went down: true to take it; its moves and release then come here too.
  virtual bool fingerDown(int finger, glm::vec2 position) = 0;
  virtual void fingerMove(int /*finger*/, glm::vec2 /*position*/) {}
  virtual void fingerUp(int finger, glm::vec2 position, bool cancelled) = 0;
};

// Routes fingers to the widgets of a layout.
class UiInput {
 public:
  static constexpr int kMaxFingers = 11;  // the mouse and ten touch fingers

  void setLayer(PointerLayer* layer) { layer_ = layer; }
  // `layout` must be built from the scene as it is now (objects may have come and gone).
  void handle(const UiLayout& layout, const PointerEvent& event);
  // Lets go of every finger, as when the window loses focus or the scene changes.
  void releaseAll(const UiLayout& layout);

  // Whether a finger that pressed this object's button is held down inside it.
  bool isPressed(const UiLayout& layout, const UiNode& node) const;
  // Whether any finger (or only the given one) is held on a widget or on the layer.
  bool fingerCaptured(int finger) const;
  bool anyFingerOnUi() const;

 private:
  enum class Owner { None, Nothing, Layer, Widget };
  struct Finger {
    bool down = false;
    Owner owner = Owner::None;
    std::uint64_t objectId = 0;
    glm::vec2 position{0.0f};
  };

  void press(const UiLayout& layout, Finger& finger, int id, glm::vec2 position);
  void drag(const UiLayout& layout, Finger& finger, int id, glm::vec2 position);
  void release(const UiLayout& layout, Finger& finger, int id, glm::vec2 position, bool cancelled);

  std::array<Finger, kMaxFingers> fingers_{};
  PointerLayer* layer_ = nullptr;
};

// The button a key or pad button stands for: of the shown, interactable buttons with one of
// `roles` in their shortcut, the topmost that a finger could reach at its centre (no panel lies
// over it there); null when there is none. A covered button is not pressed by a key either.
Button* shortcutButton(const UiLayout& layout, std::initializer_list<std::string_view> roles);

// The value a slider takes for a finger at `x` (window pixels) over its rectangle.
float sliderValueAt(const Slider& slider, const render::Rect& rect, float x);

// Adds up the shown drive controls into the player's touch input (PlayerInput::kSourceTouch).
void writeTouchDriving(const UiLayout& layout);

}  // namespace platform::ui
