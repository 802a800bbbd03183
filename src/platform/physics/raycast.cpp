// World raycasts. Bullet's own ray against a convex shape iterates (GJK) and took half of a
// car's step, with four wheel rays per car every step; its faster approximate ray stops up to
// a few centimetres short of small boxes. Boxes (the ground, kerbs, scenery blocks, chassis)
// therefore get an exact slab test here; every other shape keeps Bullet's ray.
#include <algorithm>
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

void prepareRay(btBroadphaseRayCallback& ray, const btVector3& from, const btVector3& to) {
  const btVector3 direction = (to - from).normalized();
  for (int axis = 0; axis < 3; ++axis) {
    ray.m_rayDirectionInverse[axis] = direction[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
    ray.m_signs[axis] = ray.m_rayDirectionInverse[axis] < 0;
  }
  ray.m_lambda_max = direction.dot(to - from);
}

class RayCaster : public btBroadphaseRayCallback {
 public:
  RayCaster(PhysicsWorld::Impl& world, const btVector3& from, const btVector3& to, BodyId ignore, bool hitTriggers)
      : world_(world), from_(from), to_(to), ignore_(ignore), hitTriggers_(hitTriggers) {
    prepareRay(*this, from, to);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Body* body = world_.bodyOf(object);
    if (body == nullptr || !world_.rayCanHit(*body, ignore_, hitTriggers_)) return true;
    testShape(*object->getCollisionShape(), object->getWorldTransform(), *object);
    return true;
  }

  const btCollisionObject* hitObject = nullptr;
  ShapeHit hit;

 private:
  void testShape(const btCollisionShape& shape, const btTransform& transform, const btCollisionObject& object) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
      testBox(static_cast<const btBoxShape&>(shape), transform, object);
    } else if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      testCompound(static_cast<const btCompoundShape&>(shape), transform, object);
    } else {
      testWithBullet(shape, transform, object);
    }
  }

  void testBox(const btBoxShape& box, const btTransform& transform, const btCollisionObject& object) {
    const btTransform toLocal = transform.inverse();
    ShapeHit local;
    if (!rayBox(toLocal(from_), toLocal(to_), box.getHalfExtentsWithMargin(), hit.fraction, local)) return;
    if (local.fraction >= hit.fraction) return;
    hit.fraction = local.fraction;
    hit.normal = transform.getBasis() * local.normal;
    hitObject = &object;
  }

  void testCompound(const btCompoundShape& compound, const btTransform& transform, const btCollisionObject& object) {
    std::vector<int>& children = world_.rayChildren;
    const std::size_t first = children.size();
    const btDbvt* tree = compound.getDynamicAabbTree();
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
  BodyId ignore_;
  bool hitTriggers_;
  LocalRay localRayScratch_;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Impl::raycast(const btVector3& from, const btVector3& to, BodyId ignore,
                                                      bool hitTriggers) {
  const btScalar length = (to - from).length();
  if (!(length > 0)) return std::nullopt;
  RayCaster caster(*this, from, to, ignore, hitTriggers);
  broadphase.rayTest(from, to, caster);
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
