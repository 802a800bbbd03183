// World raycasts. Bullet's own ray against a convex shape iterates (GJK) and took half of a
// car's step, with four wheel rays per car every step; its faster approximate ray stops up to
// a few centimetres short of small boxes. Boxes (the ground, kerbs, scenery blocks, chassis)
// therefore get an exact slab test here; every other shape keeps Bullet's ray.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/bullet_world.h"

namespace platform::physics {
namespace {

struct ShapeHit {
  btScalar fraction = 1;  // along from -> to
  btVector3 normal{0, 0, 0};
};

// A ray against a box centred in its own frame. A ray that starts inside does not hit it.
bool rayBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar before, ShapeHit& hit) {
  const btVector3 delta = to - from;
  btScalar enter = 0;
  btScalar leave = before;
  int enterAxis = -1;
  btScalar enterSide = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (btFabs(delta[axis]) < btScalar(1e-12)) {
      if (from[axis] < -half[axis] || from[axis] > half[axis]) return false;
      continue;
    }
    btScalar near = (-half[axis] - from[axis]) / delta[axis];
    btScalar far = (half[axis] - from[axis]) / delta[axis];
    btScalar side = -1;  // coming in through the face on the negative side
    if (near > far) {
      std::swap(near, far);
      side = 1;
    }
    if (near > enter) {
      enter = near;
      enterAxis = axis;
      enterSide = side;
    }
    leave = std::min(leave, far);
    if (enter > leave) return false;
  }
  if (enterAxis < 0) return false;
  hit.fraction = enter;
  hit.normal = btVector3(0, 0, 0);
  hit.normal[enterAxis] = enterSide;
  return true;
}

// Collects the children of a compound whose bounds the ray crosses.
struct ChildCollector : btDbvt::ICollide {
  explicit ChildCollector(std::vector<int>& children) : children(children) {}
  void Process(const btDbvtNode* leaf) override { children.push_back(leaf->dataAsInt); }
  std::vector<int>& children;
};

// Bounds are searched a little wider than the rays may go, so that rounding at a box's faces
// cannot drop a leaf a ray touches.
constexpr btScalar kSearchMargin = btScalar(0.05);

// The resting tree, and its compounds' children, are searched this many times the
// neighbourhood's reach around a car: the leaves and children near it are then picked out
// of what was found, which lies side by side, until it drives out of the wider box.
constexpr btScalar kFarReach = 4;

// Far more than rounding can move where a ray enters a box, at any distance in a level.
constexpr btScalar kBeyondNearest = btScalar(0.001);

btVector3 searchMargin() { return btVector3(kSearchMargin, kSearchMargin, kSearchMargin); }

// Collects the leaves of a tree whose bounds overlap a box, in the order a ray search visits them.
struct LeafCollector : btDbvt::ICollide {
  explicit LeafCollector(std::vector<const btDbvtNode*>& leaves) : leaves(leaves) {}
  void Process(const btDbvtNode* leaf) override { leaves.push_back(leaf); }
  std::vector<const btDbvtNode*>& leaves;
};

// The test a tree's ray search makes at each node. A leaf that passes has ancestors that
// pass too (their bounds hold its bounds), so testing the leaves alone finds the same set.
bool rayCrosses(const btVector3 (&bounds)[2], const btBroadphaseRayCallback& ray, const btVector3& from) {
  btScalar tmin = 1;
  return btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0, ray.m_lambda_max);
}

bool inside(const btVector3& point, const btVector3& min, const btVector3& max) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!(point[axis] >= min[axis] && point[axis] <= max[axis])) return false;
  }
  return true;
}

// A compound's bounds are made from its centre and half size, which can round a hair inside
// its outermost children's.
bool withinBounds(const btVector3 (&child)[2], const btVector3& min, const btVector3& max) {
  return inside(child[0], min, max) && inside(child[1], min, max);
}

bool sameBits(const btTransform& a, const btTransform& b) {
  for (int row = 0; row < 3; ++row) {
    for (int axis = 0; axis < 3; ++axis) {
      if (std::bit_cast<std::uint32_t>(a.getBasis()[row][axis]) != std::bit_cast<std::uint32_t>(b.getBasis()[row][axis])) {
        return false;
      }
    }
    if (std::bit_cast<std::uint32_t>(a.getOrigin()[row]) != std::bit_cast<std::uint32_t>(b.getOrigin()[row])) return false;
  }
  return true;
}

// Bounds of a world box seen from a body's frame.
void localBox(const btTransform& toLocal, const btVector3& min, const btVector3& max, btVector3& localMin,
              btVector3& localMax) {
  for (int corner = 0; corner < 8; ++corner) {
    const btVector3 point = toLocal(btVector3(corner & 1 ? max.x() : min.x(), corner & 2 ? max.y() : min.y(),
                                              corner & 4 ? max.z() : min.z()));
    if (corner == 0) {
      localMin = localMax = point;
    } else {
      localMin.setMin(point);
      localMax.setMax(point);
    }
  }
}

// `length` is |to - from|, when the caller has it: normalizing divides by the same length.
void prepareRay(btBroadphaseRayCallback& ray, const btVector3& from, const btVector3& to, btScalar length) {
  const btVector3 direction = (to - from) * (btScalar(1.0) / length);
  for (int axis = 0; axis < 3; ++axis) {
    ray.m_rayDirectionInverse[axis] = direction[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
    ray.m_signs[axis] = ray.m_rayDirectionInverse[axis] < 0;
  }
  ray.m_lambda_max = direction.dot(to - from);
}

void prepareRay(btBroadphaseRayCallback& ray, const btVector3& from, const btVector3& to) {
  prepareRay(ray, from, to, (to - from).length());
}

// Searches the compound's tree for the batch's box and the neighbourhood's reach around it.
void searchCompound(const PhysicsWorld::Impl& world, const btDbvt& tree, const btTransform& transform,
                  const btCollisionObject& object, std::uint32_t slot, std::uint32_t generation,
                  PhysicsWorld::Impl::RayNeighbourhood::Compound& found) {
  const PhysicsWorld::Impl::RayBatch& batch = world.rayBatch;
  const PhysicsWorld::Impl::RayNeighbourhood& near = *batch.near;
  found.object = &object;
  found.slot = slot;
  found.generation = generation;
  found.transform = transform;
  found.toLocal = transform.inverse();
  found.atOrigin =
      found.toLocal.getBasis() == btMatrix3x3::getIdentity() && found.toLocal.getOrigin() == btVector3(0, 0, 0);
  const btVector3 reach(near.reach, near.reach, near.reach);
  found.min = batch.min - reach;
  found.max = batch.max + reach;
  // Any box holding the batch's serves: the leaves near the batch are picked out of these.
  btVector3 localMin = found.min;
  btVector3 localMax = found.max;
  if (!found.atOrigin) localBox(found.toLocal, found.min, found.max, localMin, localMax);
  const btVector3 margin = searchMargin();
  localMin -= margin;
  localMax += margin;
  found.leaves.clear();
  LeafCollector collector(found.leaves);
  tree.collideTV(tree.m_root, btDbvtVolume::FromMM(localMin, localMax), collector);
  // Kept in child order, the order rays test children in: the leaves near each batch are
  // picked out already in it.
  std::sort(found.leaves.begin(), found.leaves.end(),
            [](const btDbvtNode* a, const btDbvtNode* b) { return a->dataAsInt < b->dataAsInt; });
  found.frames.assign(found.leaves.size(), PhysicsWorld::Impl::ChildFrame{});
  const auto& compound = static_cast<const btCompoundShape&>(*object.getCollisionShape());
  for (std::size_t i = 0; i < found.leaves.size(); ++i) {
    PhysicsWorld::Impl::ChildFrame& frame = found.frames[i];
    frame.shape = compound.getChildShape(found.leaves[i]->dataAsInt);
    frame.box = frame.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (frame.box) frame.halfExtents = static_cast<const btBoxShape*>(frame.shape)->getHalfExtentsWithMargin();
  }
}

// The children of a body's compound whose bounds overlap the batch's box (and the
// neighbourhood's reach around it), found on the first ray to reach that body, or kept
// from an earlier batch while the body stands where it stood and the box lies inside.
PhysicsWorld::Impl::RayNeighbourhood::Compound& batchedLeaves(PhysicsWorld::Impl& world,
                                                             PhysicsWorld::Impl::RayBatch::Leaf* batchLeaf,
                                                             const btDbvt& tree, const btTransform& transform,
                                                             const btCollisionObject& object) {
  PhysicsWorld::Impl::RayBatch& batch = world.rayBatch;
  PhysicsWorld::Impl::RayNeighbourhood& near = *batch.near;
  // An earlier ray of the batch reached it through the same leaf, and checked it then.
  if (batchLeaf != nullptr && batchLeaf->compound >= 0) {
    return near.compounds[static_cast<std::size_t>(batchLeaf->compound)];
  }
  const auto slot = static_cast<std::uint32_t>(object.getUserIndex());  // a body the batch found
  const std::uint32_t generation = world.bodies[slot].generation;
  PhysicsWorld::Impl::RayNeighbourhood::Compound* found = nullptr;
  for (auto& known : near.compounds) {
    if (known.object == &object) {
      found = &known;
      break;
    }
  }
  if (found != nullptr && batchLeaf != nullptr) batchLeaf->compound = static_cast<int>(found - near.compounds.data());
  if (found != nullptr && found->used) return *found;  // checked on the batch's first ray to it
  const bool current = found != nullptr && found->slot == slot && found->generation == generation &&
                       sameBits(found->transform, transform) && inside(batch.min, found->min, found->max) &&
                       inside(batch.max, found->min, found->max);
  if (!current) {
    if (found == nullptr) {
      found = &near.compounds.emplace_back();
      if (batchLeaf != nullptr) batchLeaf->compound = static_cast<int>(near.compounds.size() - 1);
    }
    searchCompound(world, tree, transform, object, slot, generation, *found);
  }
  // Of those, the leaves whose bounds overlap this batch's box: what a search for the box
  // alone finds, and all that its rays can cross.
  btVector3 localMin = batch.min;
  btVector3 localMax = batch.max;
  if (!found->atOrigin) localBox(found->toLocal, batch.min, batch.max, localMin, localMax);
  const btVector3 margin = searchMargin();
  const btDbvtVolume box = btDbvtVolume::FromMM(localMin - margin, localMax + margin);
  found->close.clear();
  for (std::size_t i = 0; i < found->leaves.size(); ++i) {
    const btDbvtNode& leaf = *found->leaves[i];
    if (!Intersect(leaf.volume, box)) continue;
    found->close.push_back({{leaf.volume.Mins(), leaf.volume.Maxs()}, static_cast<int>(i), leaf.dataAsInt});
  }
  found->used = true;
  return *found;
}

class RayCaster : public btBroadphaseRayCallback {
 public:
  RayCaster(PhysicsWorld::Impl& world, const btVector3& from, const btVector3& to, btScalar length, BodyId ignore,
            bool hitTriggers)
      : world_(world), from_(from), to_(to), ignored_(world.find(ignore)), hitTriggers_(hitTriggers) {
    prepareRay(*this, from, to, length);
    const PhysicsWorld::Impl::RayBatch& batch = world.rayBatch;
    batched_ = batch.active && ignored_ == batch.ignored && inside(from, batch.min, batch.max) &&
               inside(to, batch.min, batch.max);
  }

  // Every body the ray may reach: the whole broadphase, or what the batch's search found.
  void search() {
    if (!batched_) {
      world_.broadphase.rayTest(from_, to_, *this);
      return;
    }
    for (PhysicsWorld::Impl::RayBatch::Leaf& leaf : world_.rayBatch.leafBounds) {
      if (leaf.first < 0 && !rayCrosses(leaf.bounds, *this, from_)) continue;
      if (hitTriggers_ ? leaf.body == nullptr || !world_.rayCanHit(*leaf.body, ignored_, true) : !leaf.hits) continue;
      if (leaf.first < 0) {
        leaf_ = &leaf;
        testShape(*leaf.object->getCollisionShape(), leaf.object->getWorldTransform(), *leaf.object, true);
        leaf_ = nullptr;
        continue;
      }
      // Its children near the box, in child order: what testBatchedCompound would test,
      // the ray already in their frame. A lone ray tests them only once it crosses the
      // compound's own bounds; a ray that crosses a child lying within those bounds crosses
      // them too (in floats as well), so the compound's test is made only for a child that
      // pokes out of them.
      int crossesLeaf = -1;  // not yet known
      const std::vector<PhysicsWorld::Impl::BatchChild>& children = *leaf.children;
      for (int i = leaf.first; i < leaf.last; ++i) {
        const PhysicsWorld::Impl::BatchChild& child = children[static_cast<std::size_t>(i)];
        btScalar entry = 1;
        if (!btRayAabb2(from_, m_rayDirectionInverse, m_signs, child.bounds, entry, 0, m_lambda_max)) continue;
        // A child lies within its bounds, so the ray meets it no nearer than it enters them:
        // one whose bounds begin clearly beyond the nearest hit so far cannot be nearer.
        if (entry > hit.fraction * m_lambda_max + kBeyondNearest) continue;
        if (!child.insideLeaf) {
          if (crossesLeaf < 0) crossesLeaf = rayCrosses(leaf.bounds, *this, from_) ? 1 : 0;
          if (crossesLeaf == 0) break;  // nor was any child before it crossed
        }
        if (child.shape == nullptr) {
          testBox(child.halfExtents, child.transform, child.toLocal, *leaf.object);
        } else {
          testShape(*child.shape, child.transform, *leaf.object);
        }
      }
    }
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Body* body = world_.bodyOf(object);
    if (body == nullptr || !world_.rayCanHit(*body, ignored_, hitTriggers_)) return true;
    testShape(*object->getCollisionShape(), object->getWorldTransform(), *object, true);
    return true;
  }

  const btCollisionObject* hitObject = nullptr;
  ShapeHit hit;

 private:
  void testShape(const btCollisionShape& shape, const btTransform& transform, const btCollisionObject& object,
                 bool topLevel = false) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
      testBox(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), transform, transform.inverse(), object);
    } else if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      testCompound(static_cast<const btCompoundShape&>(shape), transform, object, topLevel);
    } else {
      testWithBullet(shape, transform, object);
    }
  }

  void testBox(const btVector3& halfExtents, const btTransform& transform, const btTransform& toLocal,
               const btCollisionObject& object) {
    ShapeHit local;
    if (!rayBox(toLocal(from_), toLocal(to_), halfExtents, hit.fraction, local)) return;
    if (local.fraction >= hit.fraction) return;
    hit.fraction = local.fraction;
    hit.normal = transform.getBasis() * local.normal;
    hitObject = &object;
  }

  void testCompound(const btCompoundShape& compound, const btTransform& transform, const btCollisionObject& object,
                    bool topLevel) {
    std::vector<int>& children = world_.rayChildren;
    const std::size_t first = children.size();
    const btDbvt* tree = compound.getDynamicAabbTree();
    if (tree != nullptr && tree->m_root != nullptr && batched_ && topLevel) {
      testBatchedCompound(compound, *tree, transform, object);
      return;
    }
    if (tree != nullptr && tree->m_root != nullptr) {
      const btTransform toLocal = transform.inverse();
      const btVector3 localFrom = toLocal(from_);
      const btVector3 localTo = toLocal(to_);
      btBroadphaseRayCallback& localRay = localRayScratch_;
      prepareRay(localRay, localFrom, localTo);
      ChildCollector collector(children);
      tree->rayTestInternal(tree->m_root, localFrom, localTo, localRay.m_rayDirectionInverse, localRay.m_signs,
                            localRay.m_lambda_max, btVector3(0, 0, 0), btVector3(0, 0, 0), world_.rayStack, collector);
    } else {
      for (int i = 0; i < compound.getNumChildShapes(); ++i) children.push_back(i);
    }
    // Children are tested in index order, so that equal hits resolve the same way every time.
    std::sort(children.begin() + static_cast<std::ptrdiff_t>(first), children.end());
    for (std::size_t i = first; i < children.size(); ++i) {
      const int child = children[i];
      testShape(*compound.getChildShape(child), transform * compound.getChildTransform(child), object);
    }
    children.resize(first);
  }

  // A compound the batch has searched: only the leaves found, each child's frame made once.
  void testBatchedCompound(const btCompoundShape& compound, const btDbvt& tree, const btTransform& transform,
                           const btCollisionObject& object) {
    PhysicsWorld::Impl::RayNeighbourhood::Compound& cached = batchedLeaves(world_, leaf_, tree, transform, object);
    if (cached.close.empty()) return;  // no child near any of the batch's rays
    // In a frame at the origin the ray is already where the leaves are: moving it there would
    // give the same numbers (but for the sign of a zero, which no bounds test sees).
    const btBroadphaseRayCallback* ray = this;
    btVector3 localFrom = from_;
    if (!cached.atOrigin) {
      localFrom = cached.toLocal(from_);
      prepareRay(localRayScratch_, localFrom, cached.toLocal(to_));
      ray = &localRayScratch_;
    }
    // Children are tested in index order, so that equal hits resolve the same way every time:
    // the close leaves are kept in that order.
    for (const PhysicsWorld::Impl::RayNeighbourhood::Compound::Close& close : cached.close) {
      if (!rayCrosses(close.bounds, *ray, localFrom)) continue;
      const auto slot = static_cast<std::size_t>(close.slot);
      const int child = close.child;
      PhysicsWorld::Impl::ChildFrame& frame = cached.frames[slot];
      if (!frame.box) {
        testShape(*frame.shape, transform * compound.getChildTransform(child), object);
        continue;
      }
      if (!frame.made) {
        frame.transform = transform * compound.getChildTransform(child);
        frame.toLocal = frame.transform.inverse();
        frame.made = true;
      }
      testBox(frame.halfExtents, frame.transform, frame.toLocal, object);
    }
  }

  void testWithBullet(const btCollisionShape& shape, const btTransform& transform, const btCollisionObject& object) {
    btCollisionWorld::ClosestRayResultCallback result(from_, to_);
    result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    result.m_closestHitFraction = hit.fraction;
    const btTransform rayFrom(btQuaternion::getIdentity(), from_);
    const btTransform rayTo(btQuaternion::getIdentity(), to_);
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(&object), &shape, transform, result);
    if (!result.hasHit() || result.m_closestHitFraction >= hit.fraction) return;
    hit.fraction = result.m_closestHitFraction;
    hit.normal = result.m_hitNormalWorld;
    hitObject = &object;
  }

  // btBroadphaseRayCallback cannot be made on its own; this one only holds a compound's ray.
  struct LocalRay : btBroadphaseRayCallback {
    bool process(const btBroadphaseProxy*) override { return false; }
  };

  PhysicsWorld::Impl& world_;
  btVector3 from_;
  btVector3 to_;
  const Body* ignored_;
  bool hitTriggers_;
  bool batched_ = false;
  PhysicsWorld::Impl::RayBatch::Leaf* leaf_ = nullptr;  // the batch leaf being tested
  LocalRay localRayScratch_;
};

}  // namespace

void PhysicsWorld::Impl::beginRayBatch(const btVector3& min, const btVector3& max, BodyId ignore,
                                       RayNeighbourhood* near) {
  const btVector3 margin = searchMargin();
  rayBatch.active = true;
  rayBatch.min = min;
  rayBatch.max = max;
  rayBatch.leaves.clear();
  rayBatch.single.compounds.clear();
  rayBatch.near = near != nullptr ? near : &rayBatch.single;
  for (auto& known : rayBatch.near->compounds) known.used = false;
  const btDbvtVolume box = btDbvtVolume::FromMM(min - margin, max + margin);
  LeafCollector collector(rayBatch.leaves);
  const btDbvt& movingTree = broadphase.m_sets[0];
  if (near == nullptr) {
    movingTree.collideTV(movingTree.m_root, box, collector);
    const btDbvt& resting = broadphase.m_sets[1];
    resting.collideTV(resting.m_root, box, collector);
  } else {
    if (!moving.known || moving.version != broadphase.version) {
      moving.known = true;
      moving.version = broadphase.version;
      moving.leaves.clear();
      if (movingTree.m_root != nullptr) {
        LeafCollector all(moving.leaves);
        movingTree.collideTV(movingTree.m_root, movingTree.m_root->volume, all);
      }
    }
    // A leaf overlapping the box has ancestors that overlap it too: these are the leaves a
    // search of the tree for the box finds, in its order.
    for (const btDbvtNode* leaf : moving.leaves) {
      if (Intersect(leaf->volume, box)) rayBatch.leaves.push_back(leaf);
    }
  }
  rayBatch.ignored = find(ignore);
  rayBatch.leafBounds.clear();
  rayBatch.children.clear();
  for (const btDbvtNode* leaf : rayBatch.leaves) {
    if (RayBatch::Leaf* entry = addBatchLeaf(*leaf)) layOutChildren(*entry);
  }
  if (near == nullptr) return;
  RayNeighbourhood::Resting& kept = near->resting;
  if (!kept.searched || kept.version != broadphase.restingVersion || !inside(min, kept.farMin, kept.farMax) ||
      !inside(max, kept.farMin, kept.farMax)) {
    searchResting(*near, min, max);
    layOutResting(*near, min, max);
  } else if (!inside(min, kept.min, kept.max) || !inside(max, kept.min, kept.max)) {
    layOutResting(*near, min, max);
  }
  // A leaf overlapping the box has ancestors that overlap it too (their bounds hold its
  // bounds): these are the leaves a search of the tree for the box finds, in its order.
  for (const RayNeighbourhood::Resting::Leaf& leaf : kept.leaves) {
    if (!Intersect(leaf.node->volume, box)) continue;
    RayBatch::Leaf* entry = addBatchLeaf(*leaf.node);
    if (entry == nullptr) continue;
    if (leaf.first >= 0) {
      entry->first = leaf.first;
      entry->last = leaf.last;
      entry->children = &kept.children;
    } else {
      layOutChildren(*entry);
    }
  }
}

// A broadphase leaf the batch's rays may test, with its bounds and body side by side; none
// for the body every ray of the batch ignores (a car's own chassis, which its wheel rays
// start inside), so that no ray tests it.
PhysicsWorld::Impl::RayBatch::Leaf* PhysicsWorld::Impl::addBatchLeaf(const btDbvtNode& leaf) {
  const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf.data);
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const Body* body = bodyOf(object);
  if (rayBatch.ignored != nullptr && body == rayBatch.ignored) return nullptr;
  RayBatch::Leaf& entry = rayBatch.leafBounds.emplace_back();
  entry.bounds[0] = leaf.volume.Mins();
  entry.bounds[1] = leaf.volume.Maxs();
  entry.object = object;
  entry.body = body;
  entry.hits = body != nullptr && rayCanHit(*body, rayBatch.ignored, false);
  return &entry;
}

// The resting tree's leaves in a box kFarReach reaches wider than the batch's, and the
// children of those that are compounds in the world's frame, in that box too.
void PhysicsWorld::Impl::searchResting(RayNeighbourhood& near, const btVector3& min, const btVector3& max) {
  RayNeighbourhood::Resting& kept = near.resting;
  const btVector3 margin = searchMargin();
  const btScalar far = near.reach * kFarReach;
  kept.searched = true;
  kept.version = broadphase.restingVersion;
  kept.farMin = min - btVector3(far, far, far);
  kept.farMax = max + btVector3(far, far, far);
  kept.farLeaves.clear();
  kept.farChildren.clear();
  const btDbvtVolume wide = btDbvtVolume::FromMM(kept.farMin - margin, kept.farMax + margin);
  kept.found.clear();
  LeafCollector collector(kept.found);
  const btDbvt& resting = broadphase.m_sets[1];
  resting.collideTV(resting.m_root, wide, collector);
  std::vector<const btDbvtNode*>& leaves = kept.foundChildren;
  for (const btDbvtNode* node : kept.found) {
    RayNeighbourhood::Resting::Leaf& leaf = kept.farLeaves.emplace_back();
    leaf.node = node;
    const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape& shape = *object->getCollisionShape();
    if (bodyOf(object) == nullptr || shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) continue;
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    const btDbvt* tree = compound.getDynamicAabbTree();
    const btTransform& transform = object->getWorldTransform();
    if (tree == nullptr || tree->m_root == nullptr || !(transform.getBasis() == btMatrix3x3::getIdentity()) ||
        !(transform.getOrigin() == btVector3(0, 0, 0))) {
      continue;
    }
    leaves.clear();
    LeafCollector children(leaves);
    tree->collideTV(tree->m_root, wide, children);
    std::sort(leaves.begin(), leaves.end(),
              [](const btDbvtNode* a, const btDbvtNode* b) { return a->dataAsInt < b->dataAsInt; });
    leaf.first = static_cast<int>(kept.farChildren.size());
    for (const btDbvtNode* childLeaf : leaves) {
      BatchChild& child = kept.farChildren.emplace_back();
      child.bounds[0] = childLeaf->volume.Mins();
      child.bounds[1] = childLeaf->volume.Maxs();
      child.insideLeaf = withinBounds(child.bounds, node->volume.Mins(), node->volume.Maxs());
      const btCollisionShape* childShape = compound.getChildShape(childLeaf->dataAsInt);
      child.transform = transform * compound.getChildTransform(childLeaf->dataAsInt);
      if (childShape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        child.halfExtents = static_cast<const btBoxShape*>(childShape)->getHalfExtentsWithMargin();
        child.toLocal = child.transform.inverse();
      } else {
        child.shape = childShape;
      }
    }
    leaf.last = static_cast<int>(kept.farChildren.size());
  }
}

// Of those, the leaves and children near a box `reach` wider than the batch's: each batch's
// rays test these, until they leave that box.
void PhysicsWorld::Impl::layOutResting(RayNeighbourhood& near, const btVector3& min, const btVector3& max) {
  RayNeighbourhood::Resting& kept = near.resting;
  const btVector3 margin = searchMargin();
  const btVector3 reach(near.reach, near.reach, near.reach);
  kept.min = min - reach;
  kept.max = max + reach;
  kept.leaves.clear();
  kept.children.clear();
  const btDbvtVolume box = btDbvtVolume::FromMM(kept.min - margin, kept.max + margin);
  for (const RayNeighbourhood::Resting::Leaf& far : kept.farLeaves) {
    if (!Intersect(far.node->volume, box)) continue;
    RayNeighbourhood::Resting::Leaf& leaf = kept.leaves.emplace_back();
    leaf.node = far.node;
    if (far.first < 0) continue;
    leaf.first = static_cast<int>(kept.children.size());
    for (int i = far.first; i < far.last; ++i) {
      const BatchChild& child = kept.farChildren[static_cast<std::size_t>(i)];
      if (Intersect(btDbvtVolume::FromMM(child.bounds[0], child.bounds[1]), box)) kept.children.push_back(child);
    }
    leaf.last = static_cast<int>(kept.children.size());
  }
}

// Scenery merged into a compound in the world's frame is what wheels stand on nearly all
// the time: its children near the batch are laid out once for all the batch's rays. The
// leaves are those a ray reaching the compound would pick (batchedLeaves keeps them, and
// the compound counts as used, whether or not a ray reaches it), so a ray tests the same
// children, with the same frames, in the same order.
void PhysicsWorld::Impl::layOutChildren(RayBatch::Leaf& entry) {
  if (entry.body == nullptr) return;
  const btCollisionShape& shape = *entry.object->getCollisionShape();
  if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return;
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  const btDbvt* tree = compound.getDynamicAabbTree();
  if (tree == nullptr || tree->m_root == nullptr) return;
  const btTransform& transform = entry.object->getWorldTransform();
  RayNeighbourhood::Compound& cached = batchedLeaves(*this, &entry, *tree, transform, *entry.object);
  if (!cached.atOrigin) return;
  entry.first = static_cast<int>(rayBatch.children.size());
  entry.children = &rayBatch.children;
  for (const RayNeighbourhood::Compound::Close& close : cached.close) {
    ChildFrame& frame = cached.frames[static_cast<std::size_t>(close.slot)];
    RayBatch::Child& child = rayBatch.children.emplace_back();
    child.bounds[0] = close.bounds[0];
    child.bounds[1] = close.bounds[1];
    child.insideLeaf = withinBounds(child.bounds, entry.bounds[0], entry.bounds[1]);
    if (!frame.made) {
      frame.transform = transform * compound.getChildTransform(close.child);
      if (frame.box) frame.toLocal = frame.transform.inverse();
      frame.made = true;
    }
    child.transform = frame.transform;
    if (frame.box) {
      child.halfExtents = frame.halfExtents;
      child.toLocal = frame.toLocal;
    } else {
      child.shape = frame.shape;
    }
  }
  entry.last = static_cast<int>(rayBatch.children.size());
}

void PhysicsWorld::Impl::endRayBatch() {
  rayBatch.active = false;
  // A compound no ray reached this time is searched afresh should one reach it again.
  std::erase_if(rayBatch.near->compounds, [](const RayNeighbourhood::Compound& known) { return !known.used; });
}

PhysicsWorld::Impl::RayHit PhysicsWorld::Impl::castRay(const btVector3& from, const btVector3& to, BodyId ignore) {
  RayHit found;
  const btScalar length = (to - from).length();
  if (!(length > 0)) return found;
  RayCaster caster(*this, from, to, length, ignore, false);
  caster.search();
  if (caster.hitObject == nullptr) return found;
  found.body = bodyOf(caster.hitObject);
  found.id = idOf(caster.hitObject);
  found.point = from.lerp(to, caster.hit.fraction);
  found.normal = caster.hit.normal.normalized();
  const btScalar distance = caster.hit.fraction * length;
  found.fraction = distance / length;
  return found;
}

std::optional<RaycastHit> PhysicsWorld::Impl::raycast(const btVector3& from, const btVector3& to, BodyId ignore,
                                                      bool hitTriggers) {
  const btScalar length = (to - from).length();
  if (!(length > 0)) return std::nullopt;
  RayCaster caster(*this, from, to, length, ignore, hitTriggers);
  caster.search();
  if (caster.hitObject == nullptr) return std::nullopt;
  RaycastHit hit;
  hit.point = toGlm(from.lerp(to, caster.hit.fraction));
  hit.normal = toGlm(caster.hit.normal.normalized());
  hit.body = idOf(caster.hitObject);
  hit.userKey = bodyOf(caster.hitObject)->userKey;
  hit.distance = caster.hit.fraction * length;
  return hit;
}

}  // namespace platform::physics
