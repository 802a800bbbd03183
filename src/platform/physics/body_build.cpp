// Turning a BodyDesc into Bullet shapes and a rigid body, after checking it: a scene file
// with a zero-sized box must give a message naming the shape, not a crash in the solver.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/physics/bullet_world.h"

namespace platform::physics {
namespace {

// Below these for Bullet's deactivation time (2 s) a body may sleep.
constexpr float kSleepLinearSpeed = 0.05f;   // m/s
constexpr float kSleepAngularSpeed = 0.05f;  // rad/s

bool isFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isPositive(float value) { return std::isfinite(value) && value > 0.0f; }
bool isNonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

const char* shapeName(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box: return "box";
    case ShapeKind::Sphere: return "sphere";
    case ShapeKind::Capsule: return "capsule";
    case ShapeKind::TriangleMesh: return "triangle mesh";
  }
  return "unknown shape";
}

std::string findMeshProblem(const ShapeDesc& shape) {
  if (shape.vertices.empty()) return "has no vertices";
  if (shape.indices.empty() || shape.indices.size() % 3 != 0) {
    return "needs three indices per triangle, got " + std::to_string(shape.indices.size());
  }
  for (std::size_t i = 0; i < shape.vertices.size(); ++i) {
    if (!isFinite(shape.vertices[i])) return "vertex " + std::to_string(i) + " is not finite";
  }
  for (std::size_t i = 0; i < shape.indices.size(); ++i) {
    if (shape.indices[i] >= shape.vertices.size()) {
      return "index " + std::to_string(i) + " is " + std::to_string(shape.indices[i]) + " but there are only " +
             std::to_string(shape.vertices.size()) + " vertices";
    }
  }
  return {};
}

std::string findShapeProblem(const ShapeDesc& shape, bool movesUnderForces) {
  const std::string local = findPoseProblem(shape.local);
  if (!local.empty()) return "local pose: " + local;
  switch (shape.kind) {
    case ShapeKind::Box:
      if (!isFinite(shape.halfExtents) || shape.halfExtents.x <= 0.0f || shape.halfExtents.y <= 0.0f ||
          shape.halfExtents.z <= 0.0f) {
        return "half-extents must be positive, got " + text(shape.halfExtents);
      }
      return {};
    case ShapeKind::Sphere:
      if (!isPositive(shape.radius)) return "radius must be positive, got " + std::to_string(shape.radius);
      return {};
    case ShapeKind::Capsule:
      if (!isPositive(shape.radius)) return "radius must be positive, got " + std::to_string(shape.radius);
      if (!isPositive(shape.height)) return "height must be positive, got " + std::to_string(shape.height);
      return {};
    case ShapeKind::TriangleMesh:
      if (movesUnderForces) return "is only for static or kinematic bodies (this one has mass)";
      return findMeshProblem(shape);
  }
  return "has an unknown kind";
}

std::unique_ptr<btCollisionShape> makeMesh(const ShapeDesc& shape, Body& body) {
  auto mesh = std::make_unique<btTriangleMesh>();
  for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
    mesh->addTriangle(toBullet(shape.vertices[shape.indices[i]]), toBullet(shape.vertices[shape.indices[i + 1]]),
                      toBullet(shape.vertices[shape.indices[i + 2]]));
  }
  auto meshShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  body.meshes.push_back(std::move(mesh));
  body.hasMesh = true;
  return meshShape;
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& shape, Body& body) {
  switch (shape.kind) {
    case ShapeKind::Box: return std::make_unique<btBoxShape>(toBullet(shape.halfExtents));
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(shape.radius);
    case ShapeKind::Capsule: {
      // Bullet measures the straight part only; game scenes give the full height.
      const float straight = std::max(0.0f, shape.height - 2.0f * shape.radius);
      return std::make_unique<btCapsuleShape>(shape.radius, straight);
    }
    case ShapeKind::TriangleMesh: return makeMesh(shape, body);
  }
  return nullptr;
}

bool isIdentity(const Pose& pose) {
  return pose.position == glm::vec3(0.0f) && pose.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// One shape at the origin is used as it is; anything else becomes a compound, which keeps
// its children in a tree so that a block of 200 boxes costs little per step.
btCollisionShape* buildShapes(const BodyDesc& desc, Body& body) {
  if (desc.shapes.size() == 1 && isIdentity(desc.shapes.front().local)) {
    body.shapes.push_back(makeShape(desc.shapes.front(), body));
    return body.shapes.back().get();
  }
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(desc.shapes.size()));
  for (const ShapeDesc& shape : desc.shapes) {
    body.shapes.push_back(makeShape(shape, body));
    compound->addChildShape(toBullet(normalized(shape.local)), body.shapes.back().get());
  }
  body.shapes.push_back(std::move(compound));
  return body.shapes.back().get();
}

}  // namespace

std::string text(const glm::vec3& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", v.x, v.y, v.z);
  return buffer;
}

std::string findPoseProblem(const Pose& pose) {
  if (!isFinite(pose.position)) return "position is not finite: " + text(pose.position);
  const glm::quat& q = pose.rotation;
  const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (!std::isfinite(length) || length < 1e-6f) return "rotation is not a usable quaternion";
  return {};
}

Pose normalized(const Pose& pose) { return {pose.position, glm::normalize(pose.rotation)}; }

std::string findProblem(const BodyDesc& desc) {
  if (!isNonNegative(desc.mass)) return "mass must be 0 or more, got " + std::to_string(desc.mass);
  if (!isNonNegative(desc.drag)) return "drag must be 0 or more, got " + std::to_string(desc.drag);
  if (!isNonNegative(desc.angularDrag)) {
    return "angular drag must be 0 or more, got " + std::to_string(desc.angularDrag);
  }
  if (!isNonNegative(desc.friction)) return "friction must be 0 or more, got " + std::to_string(desc.friction);
  if (!isNonNegative(desc.restitution)) {
    return "restitution must be 0 or more, got " + std::to_string(desc.restitution);
  }
  const std::string pose = findPoseProblem(desc.pose);
  if (!pose.empty()) return "pose: " + pose;
  if (desc.shapes.empty()) return "has no shapes";
  const bool movesUnderForces = desc.mass > 0.0f && !desc.kinematic;
  for (std::size_t i = 0; i < desc.shapes.size(); ++i) {
    const std::string problem = findShapeProblem(desc.shapes[i], movesUnderForces);
    if (!problem.empty()) {
      return "shape " + std::to_string(i) + " (" + shapeName(desc.shapes[i].kind) + ") " + problem;
    }
  }
  return {};
}

void setMassAndInertia(Body& body, float mass) {
  body.mass = mass;
  btRigidBody& rigid = *body.rigid;
  if (body.motion() == Motion::Dynamic) {
    btVector3 inertia(0, 0, 0);
    rigid.getCollisionShape()->calculateLocalInertia(mass, inertia);
    rigid.setMassProps(mass, inertia);
  } else {
    rigid.setMassProps(0, btVector3(0, 0, 0));
  }
  rigid.updateInertiaTensor();
  // setMassProps marks every massless body static; a kinematic one must not be, or Bullet
  // stops turning its pose changes into velocities.
  int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (body.motion() == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (body.motion() == Motion::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  rigid.setCollisionFlags(flags);
  applySleepPolicy(body);
}

// A static body sleeps, so that Bullet does not recompute its bounds every step. Kinematic
// bodies, triggers and cars stay awake. Any other dynamic body (a cone, a barrier, a loose
// prop) falls asleep after resting a while and is woken by whatever can move it (see
// PhysicsWorld::Impl::wake): asleep it costs neither the solver nor the narrowphase.
void applySleepPolicy(Body& body) {
  btRigidBody& rigid = *body.rigid;
  if (body.motion() == Motion::Static) {
    rigid.forceActivationState(ISLAND_SLEEPING);
  } else if (body.motion() == Motion::Kinematic || body.trigger || body.keepAwake) {
    rigid.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rigid.forceActivationState(ACTIVE_TAG);
    rigid.setDeactivationTime(0);
  }
}

void buildBody(const BodyDesc& desc, Body& body) {
  body.userKey = desc.userKey;
  body.kinematic = desc.kinematic;
  body.trigger = desc.trigger;
  body.collisionEnabled = desc.collisionEnabled;
  body.useGravity = desc.useGravity;
  body.drag = desc.drag;
  body.angularDrag = desc.angularDrag;
  body.inWorld = false;

  btCollisionShape* root = buildShapes(desc, body);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, root, btVector3(0, 0, 0));
  info.m_startWorldTransform = toBullet(normalized(desc.pose));
  info.m_friction = desc.friction;
  info.m_restitution = desc.restitution;
  info.m_linearDamping = 0;  // drag is ours, applied in applyDrag()
  info.m_angularDamping = 0;
  // At rest means really still: a cone still sliding or rocking slowly stays awake.
  info.m_linearSleepingThreshold = kSleepLinearSpeed;
  info.m_angularSleepingThreshold = kSleepAngularSpeed;
  body.rigid = std::make_unique<btRigidBody>(info);
  if (desc.trigger) {
    body.rigid->setCollisionFlags(body.rigid->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  if (!desc.useGravity) body.rigid->setFlags(body.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  setMassAndInertia(body, desc.mass);
}

}  // namespace platform::physics
