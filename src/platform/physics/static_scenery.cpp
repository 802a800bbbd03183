// Colliders with no RigidBody above them: the map's scenery, its triggers and obstacles.
// Plain scenery shares one compound body per block of the map (and tag), which Bullet
// steps far cheaper than hundreds of separate bodies, while one big compound for the whole
// map would be slower again; anything that may listen for contacts, or moves, stands alone.
#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/physics_system.h"

namespace platform {
namespace {

using physics::BodyId;

constexpr float kBlockSize = 40.f;  // metres of map per compound body
constexpr std::int64_t kCellBits = 20;
constexpr std::int64_t kCellOffset = std::int64_t(1) << (kCellBits - 1);
constexpr std::int64_t kCellMask = (std::int64_t(1) << kCellBits) - 1;

std::int64_t cellOf(float coordinate) {
  return static_cast<std::int64_t>(std::floor(coordinate / kBlockSize)) + kCellOffset;
}

// Components that never answer a contact: a scenery box may carry these and still merge.
bool isPassive(const Behaviour& component) {
  if (dynamic_cast<const Collider*>(&component)) return true;
  const TypeInfo* type = Registry::instance().find(std::type_index(typeid(component)));
  return type && type->name == "MeshRenderer";
}

}  // namespace

bool PhysicsSystem::isMergeable(const Collider& collider) const {
  if (collider.isTrigger) return false;
  for (const auto& component : collider.gameObject().components()) {
    if (!component->destroyed() && !isPassive(*component)) return false;
  }
  return true;
}

std::int64_t PhysicsSystem::groupKey(const Collider& collider) {
  const Vec3 position = collider.transform().position();
  const std::string& tag = collider.gameObject().tag();
  auto found = std::find(groupTags_.begin(), groupTags_.end(), tag);
  const auto tagIndex = static_cast<std::int64_t>(found - groupTags_.begin());
  if (found == groupTags_.end()) groupTags_.push_back(tag);
  return (((cellOf(position.x) & kCellMask) << kCellBits | (cellOf(position.z) & kCellMask)) << kCellBits) | tagIndex;
}

void PhysicsSystem::addStatic(Collider& collider) {
  StaticCollider entry;
  entry.collider = &collider;
  entry.transform = &collider.transform();
  statics_.push_back(entry);
  staticsDirty_ = true;
  staticWatchValid_ = false;
}

void PhysicsSystem::removeStatic(Collider& collider) {
  auto found = std::find_if(statics_.begin(), statics_.end(),
                            [&collider](const StaticCollider& s) { return s.collider == &collider; });
  if (found == statics_.end()) return;
  if (found->body.valid()) {
    retire(found->body);
  } else if (!found->pending) {
    auto group = groups_.find(found->group);
    if (group != groups_.end()) group->second.dirty = true;
    staticsDirty_ = true;
  }
  statics_.erase(found);
  staticWatchValid_ = false;
}

void PhysicsSystem::buildSolo(StaticCollider& entry) {
  Collider& collider = *entry.collider;
  const physics::Pose pose = worldPose(collider.transform());
  std::string problem;
  std::optional<physics::ShapeDesc> shape = colliderShape(collider, pose, problem);
  if (!shape) {
    debugLog("physics: " + collider.gameObject().path() + ": " + problem + "; the collider is left out");
    return;
  }
  physics::BodyDesc desc;
  desc.trigger = collider.isTrigger;
  desc.pose = pose;
  desc.shapes.push_back(std::move(*shape));
  entry.body = createBody(std::move(desc), nullptr, {&collider});
}

void PhysicsSystem::rebuildGroup(std::int64_t key, StaticGroup& group) {
  group.dirty = false;
  retire(group.body);
  group.body = {};
  physics::BodyDesc desc;  // at the world's origin: the shapes carry their world poses
  std::vector<Collider*> members;
  for (StaticCollider& entry : statics_) {
    if (entry.pending || !entry.mergeable || entry.group != key) continue;
    std::string problem;
    std::optional<physics::ShapeDesc> shape = colliderShape(*entry.collider, desc.pose, problem);
    if (!shape) {
      debugLog("physics: " + entry.collider->gameObject().path() + ": " + problem + "; the collider is left out");
      continue;
    }
    desc.shapes.push_back(std::move(*shape));
    members.push_back(entry.collider);
  }
  if (!members.empty()) group.body = createBody(std::move(desc), nullptr, members);
}

void PhysicsSystem::buildStatics() {
  staticsDirty_ = false;
  staticWatchValid_ = false;
  for (StaticCollider& entry : statics_) {
    if (!entry.pending) continue;
    entry.pending = false;
    // Decided now rather than when it woke: a scene built in code sets the fields after.
    entry.mergeable = isMergeable(*entry.collider);
    entry.version = entry.collider->transform().version();
    entry.scale = lossyScale(entry.collider->transform());
    if (entry.mergeable) {
      entry.group = groupKey(*entry.collider);
      groups_[entry.group].dirty = true;
    } else {
      buildSolo(entry);
    }
  }
  // In key order, so that the same scene builds its bodies in the same order every run.
  std::vector<std::int64_t> dirtyKeys;
  for (const auto& [key, group] : groups_) {
    if (group.dirty) dirtyKeys.push_back(key);
  }
  std::sort(dirtyKeys.begin(), dirtyKeys.end());
  for (std::int64_t key : dirtyKeys) rebuildGroup(key, groups_[key]);
  std::erase_if(groups_, [](const auto& item) { return !item.second.body.valid(); });
}

void PhysicsSystem::watchStatics() {
  staticWatchStructure_ = scene_.structureVersion();
  staticWatchValid_ = true;
  staticTransforms_.clear();
  for (const StaticCollider& entry : statics_) staticTransforms_.push_back(entry.transform);
  staticWatch_.watch(staticTransforms_);
}

void PhysicsSystem::followMovedStatics() {
  if (!staticWatchValid_ || staticWatchStructure_ != scene_.structureVersion()) watchStatics();
  // In statics_' order, as they are stored: the order decides which bodies are built first.
  for (std::uint32_t index : staticWatch_.look()) followMovedStatic(statics_[index]);
  if (staticsDirty_) buildStatics();
}

void PhysicsSystem::followMovedStatic(StaticCollider& entry) {
  if (entry.pending) return;
  const Transform& transform = *entry.transform;
  if (transform.version() == entry.version) return;
  entry.version = transform.version();
  const Vec3 scale = lossyScale(transform);
  if (entry.body.valid()) {
    if (scale == entry.scale) {
      world_.setPose(entry.body, worldPose(transform));
      return;
    }
    retire(entry.body);
    entry.body = {};
  } else if (entry.mergeable) {
    // Scenery that moves leaves its block's compound for a body of its own.
    groups_[entry.group].dirty = true;
    entry.mergeable = false;
    staticsDirty_ = true;
  }
  entry.scale = scale;
  buildSolo(entry);
}

}  // namespace platform
