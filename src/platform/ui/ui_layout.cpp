/*
 * Flattens a scene's object tree into a list of laid-out widgets and answers which of them a point
 * or an id belongs to. build() walks the roots that hold UI, and visit() sorts each object's
 * components by role, computes its rectangle from its parent's and appends a node before going
 * into the children. That order carries the rest: a parent's index is always lower than its
 * child's, and walking backwards meets the topmost widget first. Nodes point at live components,
 * so a layout must be rebuilt before use once objects have gone.
 */
#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/ui.h"

namespace platform::ui {

// A 1920x1200 window gives min(1.5, 1.67) = 1.5, so canvasRect() is 1920x1080 with 60 pixels left
// above and below. Negative sizes count as 0, which makes the scale 0.
CanvasFit CanvasFit::forWindow(float width, float height) {
  CanvasFit fit;
  fit.windowWidth = std::max(width, 0.0f);
  fit.windowHeight = std::max(height, 0.0f);
  fit.scale = std::min(fit.windowWidth / kReferenceWidth, fit.windowHeight / kReferenceHeight);
  return fit;
}

render::Rect CanvasFit::canvasRect() const {
  const float width = kReferenceWidth * scale;
  const float height = kReferenceHeight * scale;
  return {(windowWidth - width) / 2.0f, (windowHeight - height) / 2.0f, width, height};
}

glm::vec2 CanvasFit::toWindow(glm::vec2 reference) const {
  return {reference.x * scale, windowHeight - reference.y * scale};
}

glm::vec2 CanvasFit::toReference(glm::vec2 window) const {
  // A window without width or height has scale 0; the origin is returned instead of dividing by
  // it.
  if (scale <= 0.0f) return {0.0f, 0.0f};
  return {window.x / scale, (windowHeight - window.y) / scale};
}

// For example, in a 1280x720 parent at scale 1, anchor and pivot (1,0), offset (-20,20) and size
// 100x50 put the pivot at (1260,700) and the rectangle at x 1160, y 650: 20 pixels in from the
// bottom right corner. With stretch the other fields are ignored.
render::Rect layoutRect(const UIRect& rect, const render::Rect& parent, float scale) {
  if (rect.stretch) return parent;
  // The anchor and the pivot are measured up from the bottom; window rows run down.
  const float anchorX = parent.x + rect.anchor.x * parent.width;
  const float anchorY = parent.y + (1.0f - rect.anchor.y) * parent.height;
  const float pivotX = anchorX + rect.offset.x * scale;
  const float pivotY = anchorY - rect.offset.y * scale;
  const float width = std::max(rect.size.x, 0.0f) * scale;
  const float height = std::max(rect.size.y, 0.0f) * scale;
  return {pivotX - rect.pivot.x * width, pivotY - (1.0f - rect.pivot.y) * height, width, height};
}

void UiLayout::clear() {
  nodes_.clear();
  driveControls_.clear();
}

void UiLayout::build(const Scene& scene, const CanvasFit& fit) {
  clear();
  fit_ = fit;
  // The scene's address is compared as well as its version, since two scenes may carry the same
  // version number.
  if (&scene != knownScene_ || scene.structureVersion() != knownStructure_) {
    rootsWithoutUi_.clear();
    for (const GameObject* root : scene.roots()) {
      if (!holdsUi(*root)) rootsWithoutUi_.push_back(root);
    }
    knownScene_ = &scene;
    knownStructure_ = scene.structureVersion();
  }
  for (GameObject* root : scene.roots()) {
    if (std::find(rootsWithoutUi_.begin(), rootsWithoutUi_.end(), root) != rootsWithoutUi_.end()) continue;
    visit(*root, -1, fit.rootRect());
  }
}

namespace {

// What a component is to the layout. Each frame's layout meets every component of the scene
// (the 3D city too), so the answer is worked out once per concrete class, not by a chain of
// dynamic casts per component per frame.
enum class UiRole { None, Rect, Image, Label, Button, Slider, TouchControl, DriveControl };

// TouchControl must be tried before DriveControl, its base: the other way round a steering wheel
// would count as a plain drive control and get no fingers.
UiRole roleOf(Behaviour& behaviour) {
  if (dynamic_cast<UIRect*>(&behaviour)) return UiRole::Rect;
  if (dynamic_cast<Image*>(&behaviour)) return UiRole::Image;
  if (dynamic_cast<TextLabel*>(&behaviour)) return UiRole::Label;
  if (dynamic_cast<Button*>(&behaviour)) return UiRole::Button;
  if (dynamic_cast<Slider*>(&behaviour)) return UiRole::Slider;
  if (dynamic_cast<TouchControl*>(&behaviour)) return UiRole::TouchControl;
  if (dynamic_cast<DriveControl*>(&behaviour)) return UiRole::DriveControl;
  return UiRole::None;
}

UiRole cachedRoleOf(Behaviour& behaviour) {
  // A few dozen classes at most; compared by address, then the first of a class is asked.
  static thread_local std::vector<std::pair<const std::type_info*, UiRole>> known;
  const std::type_info* type = &typeid(behaviour);
  for (const auto& [seen, role] : known) {
    if (seen == type) return role;
  }
  const UiRole role = roleOf(behaviour);
  known.emplace_back(type, role);
  return role;
}

}  // namespace

// Asks neither whether objects are active nor whether components are enabled, so a hidden menu's
// root is not put on the skip list and appears as soon as it is shown.
bool UiLayout::holdsUi(const GameObject& object) {
  for (const auto& component : object.components()) {
    if (!component->destroyed() && cachedRoleOf(*component) != UiRole::None) return true;
  }
  for (const Transform* child : object.transform().children()) {
    if (holdsUi(child->gameObject())) return true;
  }
  return false;
}

void UiLayout::visit(GameObject& object, int parent, const render::Rect& parentRect) {
  if (!object.activeInHierarchy()) return;
  UiNode node;
  for (const auto& component : object.components()) {
    Behaviour* behaviour = component.get();
    if (behaviour->destroyed()) continue;
    const UiRole role = cachedRoleOf(*behaviour);
    if (role == UiRole::None) continue;
    // Handled before the enabled() test, so a disabled UIRect still lays out its object. For each
    // kind of component the first one found is the one the node keeps.
    if (role == UiRole::Rect) {
      if (!node.layout) node.layout = static_cast<const UIRect*>(behaviour);
      continue;
    }
    if (!behaviour->enabled()) continue;
    switch (role) {
      case UiRole::Image:
        if (!node.image) node.image = static_cast<Image*>(behaviour);
        break;
      case UiRole::Label:
        if (!node.label) node.label = static_cast<TextLabel*>(behaviour);
        break;
      case UiRole::Button:
        if (!node.button) node.button = static_cast<Button*>(behaviour);
        break;
      case UiRole::Slider:
        if (!node.slider) node.slider = static_cast<Slider*>(behaviour);
        break;
      case UiRole::TouchControl: {
        auto* control = dynamic_cast<TouchControl*>(behaviour);  // a cross-cast: controls are mixins
        if (!node.control) node.control = control;
        // Every enabled touch control of the object drives, though only the first one receives
        // fingers.
        driveControls_.push_back(control);
        break;
      }
      case UiRole::DriveControl:
        driveControls_.push_back(dynamic_cast<DriveControl*>(behaviour));
        break;
      default:
        break;
    }
  }

  int childParent = parent;
  render::Rect childRect = parentRect;
  // Without a UIRect the object gets no node: its image, label or button is neither drawn nor
  // touched, while its drive controls, already collected above, still count.
  if (node.layout) {
    node.object = &object;
    node.parent = parent;
    node.rect = layoutRect(*node.layout, parentRect, fit_.scale);
    // The index this node is about to get. Children keep an index and not a pointer, because
    // nodes_ may move in memory as it grows.
    childParent = int(nodes_.size());
    childRect = node.rect;
    nodes_.push_back(node);
  }
  for (Transform* child : object.transform().children()) visit(child->gameObject(), childParent, childRect);
}

const UiNode* UiLayout::find(std::uint64_t objectId) const {
  const int index = indexOf(objectId);
  return index >= 0 ? &nodes_[std::size_t(index)] : nullptr;
}

int UiLayout::indexOf(std::uint64_t objectId) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].object->id() == objectId) return int(i);
  }
  return -1;
}

int UiLayout::hitTest(glm::vec2 point) const {
  for (int i = int(nodes_.size()) - 1; i >= 0; --i) {
    const UiNode& node = nodes_[std::size_t(i)];
    if (node.catchesFingers() && node.rect.contains(point)) return i;
  }
  return -1;
}

// A hit of -1 passes straight through, so the result of hitTest() can be handed in unchecked.
int UiLayout::fingerOwner(int hit) const {
  for (int i = hit; i >= 0; i = nodes_[std::size_t(i)].parent) {
    if (nodes_[std::size_t(i)].takesFingers()) return i;
  }
  return -1;
}

Button* shortcutButton(const UiLayout& layout, std::initializer_list<std::string_view> roles) {
  const std::vector<UiNode>& nodes = layout.nodes();
  for (int i = int(nodes.size()) - 1; i >= 0; --i) {
    Button* button = nodes[std::size_t(i)].button;
    if (!button || !button->interactable) continue;
    const bool wanted = std::any_of(roles.begin(), roles.end(), [button](std::string_view role) {
      return button->hasShortcut(role);
    });
    // The hit may land on the button's own icon, which leads back to the button through
    // fingerOwner(). If another widget owns the centre, the search goes on to the next button
    // below.
    if (wanted && layout.fingerOwner(layout.hitTest(nodes[std::size_t(i)].rect.centre())) == i) return button;
  }
  return nullptr;
}

}  // namespace platform::ui
