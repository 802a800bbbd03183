/*
 * Runs a scene's life from building to teardown, and swaps one scene for another. A scene may be
 * built while not live, so its objects wake together in goLive; after that the fixed step, start,
 * update, late update and draw phases walk lists that registerBehaviour filled in order of
 * attachment. Destruction is deferred: destroy() only queues, and purgeDestroyed later unlinks and
 * frees, which keeps pointers and list positions valid during the phases. Load requests, direct or
 * prepared on a loader thread, are likewise held until applyPending, where switchTo ends the old
 * scene before the new one wakes.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <atomic>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/log/log.h"

namespace platform {

// ---- Scene ----

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  ending_ = true;
  for (Behaviour* b : behaviours_) {
    if (b->destroyed_) continue;
    // Set before the hook, so contains() and findFirst() already treat the behaviour as gone while
    // its own OnDestroy runs.
    b->destroyed_ = true;
    b->OnDestroy();
  }
  // These lists hold plain pointers into components, so they are emptied before objects_ frees
  // what they point at.
  behaviours_.clear();
  awaitingStart_.clear();
  fixedUpdaters_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  objects_.clear();
  roots_.clear();
  systems_.clear();
}

namespace {

// Shared by all scenes, and atomic because a loader thread may build one scene while another runs.
// It starts at 1, so a number drawn from it differs from the 0 of a scene nothing was added to
// yet.
std::atomic<std::uint64_t> nextStructureVersion{1};

}  // namespace

// fetch_add returns the value before the increment: the first change in the process gets 1, the
// next gets 2, whichever scenes they happen in.
void Scene::structureChanged() { structureVersion_ = nextStructureVersion.fetch_add(1); }

GameObject& Scene::createObject(std::string name, Transform* parent) {
  structureChanged();
  // Each object has its own allocation, so the returned reference stays good when the vector
  // grows. Appending also keeps objects_ sorted by id, which holds() relies on.
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *objects_.back();
  if (parent) {
    object.transform_.parent_ = parent;
    parent->children_.push_back(&object.transform_);
  } else {
    roots_.push_back(&object);
  }
  // Runs after the object is linked to its parent. A root counts as having an active parent. In a
  // scene not yet live nothing wakes here; goLive does it later.
  if (live_) object.refreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
  return object;
}

// The object stays in the tree and can still be found until purgeDestroyed runs. Queuing it twice
// has no further effect.
void Scene::destroy(GameObject& object) {
  if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &object) == pendingDestroy_.end()) {
    pendingDestroy_.push_back(&object);
  }
}

// A null parent means the roots. Hidden objects count too, and among siblings of the same name the
// first one wins.
GameObject* Scene::findChild(const GameObject* parent, std::string_view childName) const {
  if (!parent) {
    for (GameObject* root : roots_) {
      if (root->name() == childName) return root;
    }
    return nullptr;
  }
  for (Transform* child : parent->transform().children()) {
    if (child->gameObject().name() == childName) return &child->gameObject();
  }
  return nullptr;
}

GameObject* Scene::find(std::string_view path) const {
  if (path.empty() || path.front() != '/') return nullptr;
  const GameObject* at = nullptr;
  std::size_t start = 1;
  // "/A/B" has size 4: start 1 gives "A", start 3 gives "B", and start 5 ends the loop. Because
  // the test is <=, "/A/" still takes a turn at start 3, gets an empty part and returns nullptr,
  // as does "/" alone.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty()) return nullptr;
    at = findChild(at, part);
    if (!at) return nullptr;
    start = end + 1;
  }
  return const_cast<GameObject*>(at);
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy() && o->tag() == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_) {
    if (o->activeInHierarchy() && o->tag() == tag) found.push_back(o.get());
  }
  return found;
}

Behaviour* Scene::findFirst(const TypeInfo& type) const {
  for (Behaviour* b : behaviours_) {
    if (b->destroyed()) continue;
    // The address of the type record is compared first; isInstance, where the type supplies one,
    // decides for the rest.
    if (&b->type() == &type || (type.isInstance && type.isInstance(*b))) return b;
  }
  return nullptr;
}

bool Scene::contains(const Behaviour* behaviour) const {
  if (!behaviour) return false;
  // The search compares addresses only, and destroyed() is read after a match, so a stale pointer
  // that is not in the list is not dereferenced.
  return std::find(behaviours_.begin(), behaviours_.end(), behaviour) != behaviours_.end() &&
         !behaviour->destroyed();
}

bool Scene::holds(const GameObject* object, std::uint64_t id) const {
  if (!object) return false;
  // Ids come from one rising counter and objects are appended as they are made.
  const auto found = std::lower_bound(objects_.begin(), objects_.end(), id,
                                      [](const std::unique_ptr<GameObject>& o, std::uint64_t wanted) {
                                        return o->id() < wanted;
                                      });
  return found != objects_.end() && found->get() == object;
}

bool Scene::contains(const GameObject* object) const {
  if (!object) return false;
  return std::any_of(objects_.begin(), objects_.end(), [object](const auto& o) { return o.get() == object; });
}

void Scene::goLive() {
  if (live_) return;
  // Set before the walk, so an object created by a waking behaviour is refreshed by createObject
  // at once.
  live_ = true;
  // Roots may be added while waking (a behaviour creating an object): walk by index.
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    GameObject* root = roots_[i];
    // Skips roots that are already awake, such as those created during this very walk.
    if (!root->activeInHierarchy_) root->refreshActive(true);
  }
}

void Scene::runFixedUpdate() {
  // The count is taken first, so a behaviour attached during this pass waits for the next one.
  // Access is by index because an append may move the vector's storage.
  const std::size_t count = fixedUpdaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = fixedUpdaters_[i];
    if (b->live_ && b->started_) b->FixedUpdate();
  }
}

void Scene::runSystemsFixedStep() {
  // The size is read again each turn, so a system created during the pass is stepped in it too.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(*this);
}

void Scene::runStartAndUpdate() {
  // Behaviours that wake during Start are started in the same pass; those still hidden
  // wait for a later frame.
  for (std::size_t i = 0; i < awaitingStart_.size(); ++i) {
    Behaviour* b = awaitingStart_[i];
    if (b->live_ && !b->started_) {
      b->started_ = true;
      b->Start();
    }
  }
  std::erase_if(awaitingStart_, [](const Behaviour* b) { return b->started_ || b->destroyed_; });
  // Counted after the Start pass, so behaviours attached during Start can get their first Update
  // in this same frame.
  const std::size_t count = updaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = updaters_[i];
    if (b->live_ && b->started_) b->Update();
  }
}

void Scene::runLateUpdate() {
  const std::size_t count = lateUpdaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = lateUpdaters_[i];
    if (b->live_ && b->started_) b->LateUpdate();
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->lateUpdate(*this);
}

void Scene::prepareDraw() {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforeDraw(*this);
}

void Scene::registerBehaviour(Behaviour& behaviour) {
  behaviours_.push_back(&behaviour);
  const TypeInfo* type = behaviour.type_;
  // A type attached without registration is treated as declaring every hook.
  if (!type || type->declaresStart) {
    awaitingStart_.push_back(&behaviour);
  } else {
    // With no Start to wait for it counts as started at once; otherwise the update passes, which
    // test started_, would skip it for good.
    behaviour.started_ = true;
  }
  if (!type || type->declaresFixedUpdate) fixedUpdaters_.push_back(&behaviour);
  if (!type || type->declaresUpdate) updaters_.push_back(&behaviour);
  if (!type || type->declaresLateUpdate) lateUpdaters_.push_back(&behaviour);
}

// The test reads through each pointer, so this must run before the components are freed. Erasing
// keeps the order of those that remain.
void Scene::forgetDestroyedBehaviours() {
  auto gone = [](const Behaviour* b) { return b->destroyed(); };
  std::erase_if(behaviours_, gone);
  std::erase_if(awaitingStart_, gone);
  std::erase_if(fixedUpdaters_, gone);
  std::erase_if(updaters_, gone);
  std::erase_if(lateUpdaters_, gone);
}

void Scene::collectSubtree(GameObject& object, std::vector<GameObject*>& out) const {
  out.push_back(&object);
  for (Transform* child : object.transform().children()) collectSubtree(child->gameObject(), out);
}

void Scene::purgeDestroyed() {
  if (!pendingDestroy_.empty() || behavioursRemoved_) structureChanged();
  if (!pendingDestroy_.empty()) {
    std::vector<GameObject*> doomed;
    for (GameObject* o : pendingDestroy_) {
      // contains() checks the queued address against the owned objects before collectSubtree
      // dereferences it.
      if (contains(o)) collectSubtree(*o, doomed);
    }
    // Emptied before components are removed, so a destroy() call made meanwhile is queued for the
    // next purge.
    pendingDestroy_.clear();
    // Components of the whole doomed set are removed while every object is still linked to its
    // parent and children.
    for (GameObject* o : doomed) {
      for (auto& c : o->components_) c->removeSelf();
    }
    for (GameObject* o : doomed) {
      // A doomed object's parent may be doomed as well; it is still allocated here, since objects
      // are freed only in the last step.
      if (Transform* parent = o->transform().parent()) {
        std::erase(parent->children_, &o->transform_);
      } else {
        std::erase(roots_, o);
      }
    }
    forgetDestroyedBehaviours();
    behavioursRemoved_ = false;
    for (auto& o : objects_) o->purgeDestroyed();
    std::erase_if(objects_, [&doomed](const std::unique_ptr<GameObject>& o) {
      return std::find(doomed.begin(), doomed.end(), o.get()) != doomed.end();
    });
  }
  // Reached with the flag set when components were removed but no object was queued.
  if (behavioursRemoved_) {
    forgetDestroyedBehaviours();
    for (auto& o : objects_) o->purgeDestroyed();
    behavioursRemoved_ = false;
  }
}

// ---- AsyncLoad ----

AsyncLoad::~AsyncLoad() {
  // The worker writes into this object through a raw pointer, so it must finish before the members
  // go away.
  if (worker_.joinable()) worker_.join();
}

float AsyncLoad::progress() const {
  if (done_.load()) return 1.f;
  if (progressHeld_) return 0.f;
  return progress_.value();
}

// ---- SceneManager ----

SceneManager::SceneManager() = default;

SceneManager::~SceneManager() { unload(); }

int SceneManager::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::filesystem::path SceneManager::fileFor(std::string_view name) const {
  return sceneFolder_ / (std::string(name) + ".json");
}

bool SceneManager::loadScene(std::string_view name) {
  if (buildIndexOf(name) < 0) {
    debugLog("scene '" + std::string(name) + "' is not in the build; nothing loaded");
    return false;
  }
  // There is one slot: a later request in the same frame replaces the earlier one.
  pending_ = std::make_unique<Pending>(Pending{fileFor(name), std::string(name)});
  return true;
}

bool SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    debugLog("no scene at build index " + std::to_string(buildIndex) + "; nothing loaded");
    return false;
  }
  return loadScene(buildList_[static_cast<std::size_t>(buildIndex)]);
}

void SceneManager::loadSceneFile(const std::filesystem::path& file, std::string name) {
  pending_ = std::make_unique<Pending>(Pending{file, std::move(name)});
}

std::unique_ptr<Scene> SceneManager::build(const std::filesystem::path& file, const std::string& name,
                                           std::string& error) {
  if (!builder_) {
    error = "no scene builder";
    return nullptr;
  }
  LoadProgress progress;
  std::unique_ptr<Scene> scene = builder_(file, name, progress, error);
  if (!scene && error.empty()) error = "the scene cannot be built";
  return scene;
}

void SceneManager::loadBuilt(std::unique_ptr<Scene> scene) {
  // A null scene leaves an earlier request in place.
  if (!scene) return;
  const std::string name = scene->name();
  pending_ = std::make_unique<Pending>(Pending{{}, name, std::move(scene)});
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
  if (buildIndexOf(name) < 0) {
    debugLog("scene '" + std::string(name) + "' is not in the build; nothing loaded");
    return nullptr;
  }
  auto load = std::make_shared<AsyncLoad>();
  load->name_ = std::string(name);
  load->file_ = fileFor(name);
  // The thread gets a raw pointer, not a shared one: if it held the last reference, the destructor
  // would run on the worker and try to join itself. The builder is copied here so that a later
  // setBuilder does not touch the one in use.
  AsyncLoad* raw = load.get();
  SceneBuilder builder = builder_;
  load->worker_ = std::thread([raw, builder] {
    std::string error;
    std::unique_ptr<Scene> scene;
    if (builder) scene = builder(raw->file_, raw->name_, raw->progress_, error);
    else error = "no scene builder";
    raw->result_ = std::move(scene);
    raw->error_ = std::move(error);
    // Prepared but not yet shown: the last tenth is the switch itself.
    raw->progress_.report(0.9f);
    // Stored last: once the main thread sees it true, result_ and error_ are complete. A failed
    // build sets it too, and is told apart by its null result_.
    raw->prepared_.store(true);
  });
  // Headless, nothing of the load shows until the frame's end has waited for it: what a
  // behaviour reads of its progress must not depend on how fast the loader thread ran.
  load->progressHeld_ = waitForLoads_;
  asyncLoads_.push_back(load);
  return load;
}

std::shared_ptr<const AsyncLoad> SceneManager::loadInFlight() const {
  for (auto it = asyncLoads_.rbegin(); it != asyncLoads_.rend(); ++it) {
    if (!(*it)->isDone() && !(*it)->dropped_) return *it;
  }
  return nullptr;
}

bool SceneManager::switchNow(const std::filesystem::path& file, const std::string& name, std::string& error) {
  LoadProgress progress;
  std::unique_ptr<Scene> scene = builder_ ? builder_(file, name, progress, error) : nullptr;
  if (!builder_) error = "no scene builder";
  if (!scene) {
    lastError_ = error;
    // The current scene stays as it was when the build fails.
    return false;
  }
  switchTo(std::move(scene));
  return true;
}

void SceneManager::applyPending() {
  if (pending_) {
    // Taken out of the slot first, so a loadScene call from a behaviour waking in the new scene is
    // kept for the next call.
    auto request = std::move(pending_);
    // A synchronous load wins over loads still preparing in the background.
    for (auto& load : asyncLoads_) load->dropped_ = true;
    std::string error;
    if (request->built) {
      switchTo(std::move(request->built));
    } else if (!switchNow(request->file, request->name, error)) {
      warnLog("cannot load scene '" + request->name + "': " + error);
    }
  }
  for (std::size_t i = 0; i < asyncLoads_.size(); ++i) {
    auto& load = asyncLoads_[i];
    if (waitForLoads_ && load->worker_.joinable()) load->worker_.join();
    // A joined worker has finished, so progress() may now show its value, 0.9 until the load is
    // done.
    if (!load->worker_.joinable()) load->progressHeld_ = false;
    if (!load->prepared_.load()) continue;
    if (load->dropped_) {
      load->done_.store(true);
      continue;
    }
    // A load held back by its caller stays in the list and is looked at again on each call.
    if (!load->allowActivation_.load()) continue;
    if (load->worker_.joinable()) load->worker_.join();
    if (!load->result_) {
      lastError_ = load->error_;
      warnLog("cannot load scene '" + load->name_ + "': " + load->error_);
      load->done_.store(true);
      // A failed load replaces nothing, and the loop goes on, so a later one can still switch in
      // this pass.
      continue;
    }
    auto scene = std::move(load->result_);
    // Every other load in flight is replaced by this one.
    for (auto& other : asyncLoads_) {
      if (other != load) other->dropped_ = true;
    }
    // Marked done before the switch, because waking behaviours may start another load; that can
    // move the vector's storage and leave the `load` reference dangling, hence also the break.
    load->done_.store(true);
    switchTo(std::move(scene));
    break;
  }
  // A dropped load stays until its worker has prepared it, so the join here does not wait for a
  // whole build.
  std::erase_if(asyncLoads_, [](const std::shared_ptr<AsyncLoad>& load) {
    if (!load->done_.load()) return false;
    if (load->worker_.joinable()) load->worker_.join();
    return true;
  });
}

void SceneManager::switchTo(std::unique_ptr<Scene> scene) {
  // The old scene's sequences and delayed calls end with it.
  Scheduler::instance().cancelAll();
  // The old scene's OnDestroy hooks run here, before the new scene is current or awake.
  current_.reset();
  current_ = std::move(scene);
  ++switches_;
  lastError_.clear();
  // Comes after current_ and the count are set, so waking behaviours already see the new scene
  // through current().
  current_->goLive();
  returnFreedMemory();
}

void SceneManager::returnFreedMemory() {
#if defined(__GLIBC__)
  // A switch frees the old scene and the new one's parsed files, megabytes in small blocks
  // spread between the objects that stay; glibc gives back only the free space at the top of
  // its heap, so without this the game keeps the pages of the load's peak for the whole scene
  // (1.6 MB of 12 on the gameplay scene). It costs well under a millisecond, once per switch.
  // It trims every arena, the loader thread's too, where an asynchronous load built the scene;
  // capping the arenas at one (M_ARENA_MAX) saved only 0.2 MiB more on that path, not worth
  // the main thread (drawing the loading screen) and the loader contending for one lock.
  malloc_trim(0);
#endif
}

void SceneManager::unload() {
  // Waits for every loader, even one still building, before the scene is ended.
  for (auto& load : asyncLoads_) {
    if (load->worker_.joinable()) load->worker_.join();
  }
  asyncLoads_.clear();
  pending_.reset();
  Scheduler::instance().cancelAll();
  current_.reset();
}

}  // namespace platform
