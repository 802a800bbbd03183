#pragma once
// A scene: the objects of one level or menu, and the systems (physics, drawing) that
// serve them. Scenes are built, possibly on a loader thread, while not yet live; going
// live wakes their objects. A scene's end destroys every object it holds.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

#include "platform/core/object.h"

namespace platform {

// A service that lives with a scene, such as the physics world. The engine calls it at
// fixed points of the frame (engine.h).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // After the behaviours' FixedUpdate: step the world and report contacts.
  virtual void fixedStep(Scene&) {}
  // After the behaviours' LateUpdate.
  virtual void lateUpdate(Scene&) {}
  // Just before a frame is drawn (never in a headless frame that draws nothing): place
  // what only the picture needs, such as wheel models on their wheels.
  virtual void beforeDraw(Scene&) {}
};

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool live() const { return live_; }

  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // Destroys the object and its children at the end of the frame.
  void destroy(GameObject& object);

  const std::vector<GameObject*>& roots() const { return roots_; }
  // "/Root/Child/Grandchild"; nullptr when nothing is there.
  GameObject* find(std::string_view path) const;
  GameObject* findChild(const GameObject* parent, std::string_view name) const;
  // Shown objects only, in scene order.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // The first live (not destroyed) instance of a behaviour type, shown or not.
  Behaviour* findFirst(const TypeInfo& type) const;
  template <class T>
  T* findFirst() const {
    for (Behaviour* b : behaviours_) {
      if (b->destroyed()) continue;
      if (auto* t = dynamic_cast<T*>(b)) return t;
    }
    return nullptr;
  }
  // Is this behaviour alive in this scene? (statics may point at a destroyed one)
  bool contains(const Behaviour* behaviour) const;
  bool contains(const GameObject* object) const;
  // Whether the object with this id is still this one of the scene's: for holders of an
  // object that may have gone since (a contact, a tween). Objects are kept in the order they
  // were made, so by id, and the answer is a binary search.
  bool holds(const GameObject* object, std::uint64_t id) const;

  template <class T>
  T& system() {
    for (auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    }
    auto created = std::make_unique<T>(*this);
    T& ref = *created;
    systems_.push_back(std::move(created));
    return ref;
  }
  template <class T>
  T* findSystem() const {
    for (auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }

  // Frame phases, called by the engine.
  void goLive();
  void runFixedUpdate();
  void runSystemsFixedStep();
  void runStartAndUpdate();
  void runLateUpdate();
  // Called by whatever draws the scene, before it reads any transform.
  void prepareDraw();
  void purgeDestroyed();

  std::size_t objectCount() const { return objects_.size(); }
  // Changes (to a value no scene had before) whenever an object or a component comes or
  // goes or an object changes parent: what the tree holds can be remembered until then.
  std::uint64_t structureVersion() const { return structureVersion_; }
  std::size_t behaviourCount() const { return behaviours_.size(); }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  void registerBehaviour(Behaviour& behaviour);
  void forgetDestroyedBehaviours();
  void collectSubtree(GameObject& object, std::vector<GameObject*>& out) const;

  std::string name_;
  bool live_ = false;
  bool ending_ = false;
  // Systems outlive objects: components unregister from them while being destroyed.
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Behaviour*> behaviours_;  // in order of attachment: the update order
  // The same order, only those whose type declares the hook.
  std::vector<Behaviour*> awaitingStart_;
  std::vector<Behaviour*> fixedUpdaters_;
  std::vector<Behaviour*> updaters_;
  std::vector<Behaviour*> lateUpdaters_;
  std::vector<GameObject*> pendingDestroy_;
  bool behavioursRemoved_ = false;
  std::uint64_t structureVersion_ = 0;
  void structureChanged();
};

// Reports how far an asynchronous load has come; written by the loader thread.
class LoadProgress {
 public:
  void report(float fraction) { progress_.store(fraction); }
  float value() const { return progress_.load(); }

 private:
  std::atomic<float> progress_{0.f};
};

// Builds a scene (not live) from its source; may run on a loader thread, so it must touch
// nothing but the new scene. Returns nullptr and sets `error` when the source is bad.
using SceneBuilder = std::function<std::unique_ptr<Scene>(const std::filesystem::path& file, const std::string& name,
                                                          LoadProgress& progress, std::string& error)>;

// The handle of an asynchronous load: progress 0..1, done, and the activation gate.
class AsyncLoad {
 public:
  ~AsyncLoad();
  float progress() const;
  bool isDone() const { return done_.load(); }
  bool allowSceneActivation() const { return allowActivation_.load(); }
  void setAllowSceneActivation(bool allow) { allowActivation_.store(allow); }
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  std::filesystem::path file_;
  LoadProgress progress_;
  std::atomic<bool> prepared_{false};
  std::atomic<bool> done_{false};
  std::atomic<bool> allowActivation_{true};
  bool dropped_ = false;
  bool progressHeld_ = false;  // headless: reads 0 until the frame's end waited for the loader
  std::unique_ptr<Scene> result_;
  std::string error_;
  std::thread worker_;
};

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  void setSceneFolder(std::filesystem::path folder) { sceneFolder_ = std::move(folder); }
  const std::filesystem::path& sceneFolder() const { return sceneFolder_; }
  void setBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
  // Headless runs wait at the frame's end for loads in flight to be prepared, and show no
  // progress before that, so that a script sees the same progress and the same frame of the
  // switch on every machine. The work still runs on the loader thread.
  void setWaitForLoads(bool wait) { waitForLoads_ = wait; }

  Scene* current() const { return current_.get(); }

  // Synchronous loads take effect at the end of the frame. A name or index not in the
  // build loads nothing and returns false.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  // Any scene file (the --scene flag and the console); not limited to the build.
  void loadSceneFile(const std::filesystem::path& file, std::string name);
  // Builds a scene with the manager's builder without switching to it: null with `error` when
  // it cannot be built. With loadBuilt, a caller can say at once why a load would fail.
  std::unique_ptr<Scene> build(const std::filesystem::path& file, const std::string& name, std::string& error);
  // A scene from build() takes effect at the end of the frame, as loadScene's would.
  void loadBuilt(std::unique_ptr<Scene> scene);
  // Parses and prepares the scene on a loader thread; replaces every loaded scene once
  // prepared and allowed. nullptr for a name not in the build.
  std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
  // The latest asynchronous load not yet switched to or dropped; null when none is in flight.
  std::shared_ptr<const AsyncLoad> loadInFlight() const;

  // Makes a scene built in code the current one at once (tests, tools).
  void adopt(std::unique_ptr<Scene> scene) { switchTo(std::move(scene)); }
  // Builds and switches at once, outside the frame (start-up, tests). False with `error`.
  bool switchNow(const std::filesystem::path& file, const std::string& name, std::string& error);

  // The frame's last phase: apply a requested or a prepared scene change.
  void applyPending();
  // Ends the current scene (shutdown).
  void unload();

  int buildIndexOf(std::string_view name) const;
  std::filesystem::path fileFor(std::string_view name) const;
  // Why the last scene change failed, empty if it did not.
  const std::string& lastError() const { return lastError_; }
  // Counts completed scene switches: lets a caller notice a change.
  std::uint64_t switchCount() const { return switches_; }

 private:
  void switchTo(std::unique_ptr<Scene> scene);
  // Hands the pages freed by a switch back to the system.
  static void returnFreedMemory();

  std::vector<std::string> buildList_;
  std::filesystem::path sceneFolder_;
  SceneBuilder builder_;
  std::unique_ptr<Scene> current_;
  struct Pending {
    std::filesystem::path file;
    std::string name;
    std::unique_ptr<Scene> built;  // set when the scene was built ahead
  };
  std::unique_ptr<Pending> pending_;
  std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
  std::string lastError_;
  std::uint64_t switches_ = 0;
  bool waitForLoads_ = false;
};

}  // namespace platform
