#include "platform/core/object.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene.h"
#include "platform/log/log.h"

namespace platform {
namespace {

std::atomic<std::uint64_t> nextObjectId{1};
// Scenes are built on a loader thread while the live one runs: only uniqueness and order
// matter, so the counter needs no stronger ordering than a relaxed add.
std::atomic<std::uint64_t> nextTransformStamp{1};

// Scenes load on a worker thread while the live one runs, so interning takes a lock; the
// strings themselves never move or change once in the set, so reading a tag needs none.
// The set is never freed: objects torn down at exit may still read their tags.
const std::string* internTag(std::string tag) {
  static std::mutex* const lock = new std::mutex;
  static auto* const tags = new std::unordered_set<std::string>;
  std::lock_guard<std::mutex> hold(*lock);
  return &*tags->insert(std::move(tag)).first;
}

const std::string* noTag() {
  static const std::string* const none = internTag(std::string());
  return none;
}

// A world matrix applied to a place (w = 1): the sums glm's matrix-vector product makes, in
// its order, for x, y and z only. A child's place is read this way each step its parent moves.
Vec3 placeBy(const glm::mat4& m, const Vec3& p) {
  const Vec3 first = Vec3(m[0]) * p.x + Vec3(m[1]) * p.y;
  const Vec3 second = Vec3(m[2]) * p.z + Vec3(m[3]);  // m[3] * 1
  return first + second;
}

}  // namespace

// ---- Transform ----

void Transform::refreshWorld() const {
  if (!worldDirty_) return;
  const bool unscaled = localScale_ == Vec3(1.f);
  if (parent_) {
    worldPosition_ = placeBy(parent_->worldMatrix(), localPosition_);
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldUnscaled_ = unscaled && parent_->worldUnscaled_;
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldUnscaled_ = unscaled;
  }
  worldDirty_ = false;
  matrixDirty_ = true;
}

// Most reads want a place or a heading (a car's wheels, each step), not the matrix: it is
// made only for what needs it, a child's place or the picture.
const glm::mat4& Transform::worldMatrix() const {
  refreshWorld();
  if (!matrixDirty_) return worldMatrix_;
  // translate * rotate * scale, written out: the rotation's columns scaled, the position
  // last (two full 4x4 products per refresh were most of a moving car's wheel reads).
  glm::mat4 local = glm::mat4_cast(localRotation_);
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = glm::vec4(localPosition_, 1.f);
  worldMatrix_ = parent_ ? parent_->worldMatrix() * local : local;
  matrixDirty_ = false;
  return worldMatrix_;
}

glm::mat4 Transform::localToWorld() const { return worldMatrix(); }

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  refreshWorld();
  return worldPosition_;
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  refreshWorld();
  return worldRotation_;
}

Vec3 Transform::toLocal(const Vec3& world) const {
  refreshWorld();
  if (worldUnscaled_) return glm::conjugate(worldRotation_) * (world - worldPosition_);
  return Vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.f));
}

void Transform::setPosition(const Vec3& worldPosition) {
  setLocalPosition(parent_ ? parent_->toLocal(worldPosition) : worldPosition);
}

void Transform::setRotation(const Quat& worldRotation) {
  setLocalRotation(parent_ ? glm::conjugate(parent_->rotation()) * worldRotation : worldRotation);
}

void Transform::setPositionAndRotation(const Vec3& worldPosition, const Quat& worldRotation) {
  if (parent_) {
    localPosition_ = parent_->toLocal(worldPosition);
    localRotation_ = glm::normalize(glm::conjugate(parent_->rotation()) * worldRotation);
  } else {
    localPosition_ = worldPosition;
    localRotation_ = glm::normalize(worldRotation);
  }
  changed();
}

Vec3 Transform::transformPoint(const Vec3& local) const { return placeBy(worldMatrix(), local); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return toLocal(world); }

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

void Transform::setParent(Transform* newParent) {
  if (newParent == parent_ || newParent == this) return;
  for (Transform* p = newParent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  Scene& scene = owner_->scene();
  scene.structureChanged();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    std::erase(scene.roots_, owner_);
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    scene.roots_.push_back(owner_);
  }
  changed();
  if (scene.live()) owner_->refreshActive(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

void Transform::changed() {
  const std::uint64_t stamp = nextTransformStamp.fetch_add(1, std::memory_order_relaxed);
  stamp_ = stamp;
  for (Transform* t = this; t; t = t->parent_) t->subtreeStamp_ = stamp;
  markWorldDirty();
}

void Transform::markWorldDirty() {
  if (worldDirty_) return;
  worldDirty_ = true;
  for (Transform* c : children_) c->markWorldDirty();
}

std::uint64_t Transform::chainVersion() const {
  std::uint64_t latest = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) latest = std::max(latest, t->stamp_);
  return latest;
}

// ---- Behaviour ----


bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Behaviour::setEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  if (!object_ || !object_->activeInHierarchy() || !object_->scene().live()) return;
  if (enabled_ && !live_) {
    live_ = true;
    OnEnable();
  } else if (!enabled_ && live_) {
    live_ = false;
    OnDisable();
  }
}

void Behaviour::startSequence(Sequence sequence) {
  Scheduler::instance().start(this, std::move(sequence));
}

void startSequenceOn(Behaviour& owner, Sequence sequence) { owner.startSequence(std::move(sequence)); }

void Behaviour::invoke(std::string_view operationName, double delaySeconds) {
  const OperationInfo* op = type_ ? type_->operation(operationName) : nullptr;
  if (!op) {
    // A name that matches no operation calls nothing, as a misspelt binding would.
    debugLog(std::string("delayed call: ") + (type_ ? type_->name : "?") + " has no operation '" +
             std::string(operationName) + "'");
    return;
  }
  Scheduler::instance().callLater(this, delaySeconds, [this, op] { op->invoke(*this, 0, {}); });
}

void Behaviour::removeSelf() {
  if (destroyed_) return;
  if (live_) {
    live_ = false;
    OnDisable();
  }
  destroyed_ = true;
  Scheduler::instance().cancel(this);
  OnDestroy();
  object_->scene().behavioursRemoved_ = true;
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), tag_(noTag()), id_(nextObjectId.fetch_add(1)), transform_(*this) {}

void GameObject::setTag(std::string tag) { tag_ = internTag(std::move(tag)); }

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
  return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

std::string GameObject::path() const {
  // Appending from the root down: prepending each ancestor would copy the path once per level.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = this; o; o = o->parent()) chain.push_back(o);
  std::string result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    result += '/';
    result += (*it)->name_;
  }
  return result;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!scene_->live()) return;
  const GameObject* p = parent();
  refreshActive(p ? p->activeInHierarchy() : true);
}

// A child's OnEnable or OnDisable may move itself or a sibling to another parent (or bring
// one here, which setParent refreshes itself), so the walk goes over the children as they
// were, and passes over any that are no longer ours.
void GameObject::refreshChildren(bool parentActive) {
  const std::vector<Transform*> children = transform_.children_;
  for (Transform* child : children) {
    if (child->parent() == &transform_) child->gameObject().refreshActive(parentActive);
  }
}

void GameObject::refreshActive(bool parentActive) {
  const bool nowActive = parentActive && activeSelf_;
  if (nowActive == activeInHierarchy_) {
    return;  // children follow their parent, so nothing below changes either
  }
  activeInHierarchy_ = nowActive;
  // Behaviours first see their own object come alive, then the children; on the way
  // down, children go first.
  if (nowActive) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Behaviour& b = *components_[i];
      if (b.destroyed_) continue;
      if (!b.awoken_) {
        b.awoken_ = true;
        b.Awake();
      }
      if (b.enabled_ && !b.live_ && activeInHierarchy_) {
        b.live_ = true;
        b.OnEnable();
      }
    }
    refreshChildren(activeInHierarchy_);
  } else {
    refreshChildren(false);
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Behaviour& b = *components_[i];
      if (b.live_) {
        b.live_ = false;
        b.OnDisable();
      }
    }
  }
}

void GameObject::attach(std::unique_ptr<Behaviour> component, const TypeInfo* type) {
  Behaviour& b = *component;
  b.object_ = this;
  b.type_ = type;
  components_.push_back(std::move(component));
  scene_->structureChanged();
  scene_->registerBehaviour(b);
  if (scene_->live() && activeInHierarchy_) {
    b.awoken_ = true;
    b.Awake();
    if (b.enabled_ && activeInHierarchy_ && !b.destroyed_) {
      b.live_ = true;
      b.OnEnable();
    }
  }
}

Behaviour& GameObject::addComponent(const TypeInfo& type) {
  auto component = type.create();
  Behaviour& ref = *component;
  attach(std::move(component), &type);
  return ref;
}

Behaviour* GameObject::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (c->type_ == &type || (type.isInstance && type.isInstance(*c))) return c.get();
  }
  return nullptr;
}

Behaviour* GameObject::getComponent(std::type_index cppType) const {
  const TypeInfo* type = Registry::instance().find(cppType);
  return type ? getComponent(*type) : nullptr;
}

void GameObject::purgeDestroyed() {
  std::erase_if(components_, [](const std::unique_ptr<Behaviour>& c) { return c->destroyed_; });
}

}  // namespace platform
