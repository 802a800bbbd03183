#pragma once
// Scene objects: GameObject with its Transform, and the behaviours attached to it.
//
// A behaviour's life, in the order the engine calls it:
//   Awake      once, when its object is first active in the hierarchy;
//   OnEnable   each time it becomes active and enabled;
//   Start      once, before its first Update;
//   FixedUpdate / Update / LateUpdate   while active and enabled (see the frame in engine.h);
//   OnDisable  each time it stops being active and enabled;
//   OnDestroy  when it is removed or its scene ends.
// Physics reports OnTriggerEnter / OnTriggerExit / OnCollisionEnter with the other object.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/core/registry.h"
#include "platform/core/types.h"

namespace platform {

class GameObject;
class Scene;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) { localPosition_ = p; changed(); }
  void setLocalRotation(const Quat& r) { localRotation_ = glm::normalize(r); changed(); }
  void setLocalScale(const Vec3& s) { localScale_ = s; changed(); }
  Vec3 localEulerAngles() const { return eulerDegreesFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEulerDegrees(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  void setPosition(const Vec3& worldPosition);
  void setRotation(const Quat& worldRotation);
  Vec3 eulerAngles() const { return eulerDegreesFromQuat(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEulerDegrees(degrees)); }

  // Turn about the object's own axes by Euler degrees.
  void rotateSelf(const Vec3& degrees) { setLocalRotation(localRotation_ * quatFromEulerDegrees(degrees)); }

  Vec3 forward() const { return rotation() * Vec3(0, 0, -1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  glm::mat4 localToWorld() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  // Both at once, with one change (a physics body writing its pose back).
  void setPositionAndRotation(const Vec3& worldPosition, const Quat& worldRotation);

  Transform* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Keeps the local pose (as a scene file places a child under its parent).
  void setParent(Transform* newParent);

  // Changes, to a higher value, after every change of this transform or an ancestor
  // (reparenting included): lets physics and drawing notice moves cheaply.
  std::uint64_t version() const { return parent_ ? chainVersion() : stamp_; }
  // Where version() looks up the chain, this looks down: the latest change at or below this
  // transform, on the same scale. Lets a watcher of many transforms under one root pass them
  // all over while nothing there moved.
  std::uint64_t subtreeVersion() const { return subtreeStamp_; }

 private:
  friend class Scene;
  friend class GameObject;
  void changed();
  std::uint64_t chainVersion() const;  // the latest stamp from here to the root
  // Marks this world pose and all below it stale. A stale transform's descendants are all
  // stale already (a read refreshes the parent first), so the walk stops at one.
  void markWorldDirty();
  // The world pose, rebuilt from the parent's only after this transform or an ancestor
  // changed: a read does not walk the chain.
  void refreshWorld() const;
  const glm::mat4& worldMatrix() const;
  // The world pose's inverse applied to a point: a rotation's conjugate while no scale on
  // the chain stretches it, the full matrix inverse otherwise.
  Vec3 toLocal(const Vec3& world) const;

  GameObject* owner_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // When this transform itself last changed, and the latest such change at or below it:
  // stamps from one counter for the process, so a change anywhere is later than every
  // stamp before it. Keeping its own stamp rather than bumping every descendant's version
  // makes writing a car's pose back cost the car alone, not its whole tree.
  std::uint64_t stamp_ = 0;
  std::uint64_t subtreeStamp_ = 0;
  mutable bool worldDirty_ = true;
  mutable bool matrixDirty_ = true;  // worldMatrix_ lags the place and heading
  mutable bool worldUnscaled_ = true;  // every scale from here to the root is 1
  mutable glm::mat4 worldMatrix_{1.f};
  mutable Vec3 worldPosition_{0.f};
  mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
};

class Behaviour {
 public:
  Behaviour() = default;
  virtual ~Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  // Runs the sequence at once up to its first wait; it lives until it ends or this
  // behaviour goes away with its scene.
  void startSequence(Sequence sequence);
  // Calls this behaviour's operation `name` after `delaySeconds` of scaled time.
  void invoke(std::string_view operationName, double delaySeconds);
  // Removes this behaviour from its object at the end of the frame.
  void removeSelf();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  virtual void OnCollisionEnter(GameObject& /*other*/) {}

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool destroyed_ = false;
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return *tag_; }
  void setTag(std::string tag);
  std::uint64_t id() const { return id_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  GameObject* parent() const;

  // Path from the scene root: "/Root/Child".
  std::string path() const;

  // Adds a behaviour of a registered type; on an active object of a running scene it
  // wakes at once (Awake, OnEnable).
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component), Registry::instance().find<T>());
    return ref;
  }
  Behaviour& addComponent(const TypeInfo& type);

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if constexpr (std::is_final_v<T>) {
        // Nothing derives from T: comparing the exact type is the same test and much cheaper.
        if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const;
  Behaviour* getComponent(const TypeInfo& type) const;
  Behaviour* getComponent(std::type_index cppType) const;
  const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Behaviour;

  void attach(std::unique_ptr<Behaviour> component, const TypeInfo* type);
  // Recomputes activeInHierarchy for this subtree and runs the lifecycle hooks.
  void refreshChildren(bool parentActive);
  void refreshActive(bool parentActive);
  void purgeDestroyed();

  Scene* scene_;
  std::string name_;
  // A scene holds thousands of objects and a handful of tags, most objects none: each
  // distinct tag is kept once for the process and objects point at it.
  const std::string* tag_;
  std::uint64_t id_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until its scene goes live
  Transform transform_;
  std::vector<std::unique_ptr<Behaviour>> components_;
};

template <class T>
T* GameObject::getComponentInChildren() const {
  if (auto* own = getComponent<T>()) return own;
  for (Transform* child : transform_.children()) {
    if (auto* found = child->gameObject().getComponentInChildren<T>()) return found;
  }
  return nullptr;
}

// Behaviours read these every step: kept inline, now that GameObject is complete.
inline Transform& Behaviour::transform() const { return object_->transform(); }
inline Scene& Behaviour::scene() const { return object_->scene(); }

}  // namespace platform
