/*
 * Turns a collider's fields and its transform's scale into a ShapeDesc, and answers how far a
 * point lies from such a shape. colliderShape drives the first half: it multiplies the scales up
 * the parent chain, lets unplacedShape pick the builder for the collider's kind, then writes the
 * pose relative to the body. A builder that rejects its input returns nullopt and explains why in
 * `problem`. boundsOf later reduces a finished shape to a box, sphere or capsule, and distanceTo
 * measures against that reduced form. No state is kept between calls.
 */
#include "platform/physics/collider_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

using physics::Pose;
using physics::ShapeDesc;
using physics::ShapeKind;

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string text(const Vec3& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", v.x, v.y, v.z);
  return buffer;
}

// Magnitudes are compared, so a mirrored axis counts by its size: (-3, 1, 2) gives 3.
float largest(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
};

// The corners must run in order around the edge, because the quad is split along a-c. With 4
// vertices already present, the new indices are 4, 5, 6 and 4, 6, 7. Faces share no vertices, so
// each call adds its own four.
void addQuad(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), {a, b, c, d});
  mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void addTriangle(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c) {
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), {a, b, c});
  mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
}

// The unit shapes a MeshCollider names, centred like the renderer's: the plane at y = 0,
// the box and the ramp filling -0.5..0.5. The ramp climbs toward -z (forward), from the
// ground at z = +0.5 to its full height at z = -0.5, where it ends in a wall.
std::optional<Mesh> unitMesh(const std::string& name) {
  Mesh mesh;
  const float h = 0.5f;
  if (name == "plane") {
    // Here and in the faces below, corners run counter-clockwise as seen from outside, so (b - a)
    // x (c - a) points outward; for the plane that is +y. Reordering corners would turn a face
    // around.
    addQuad(mesh, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
    return mesh;
  }
  if (name == "box") {
    addQuad(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // top
    addQuad(mesh, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
    addQuad(mesh, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // back (+z)
    addQuad(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // front (-z)
    addQuad(mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // right
    addQuad(mesh, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // left
    return mesh;
  }
  if (name == "ramp") {
    addQuad(mesh, {-h, -h, h}, {h, -h, h}, {h, h, -h}, {-h, h, -h});    // the slope
    addQuad(mesh, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
    addQuad(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // the high wall
    addTriangle(mesh, {h, -h, h}, {h, -h, -h}, {h, h, -h});             // sides
    addTriangle(mesh, {-h, -h, h}, {-h, h, -h}, {-h, -h, -h});
    return mesh;
  }
  return std::nullopt;
}

std::optional<ShapeDesc> boxShape(const BoxCollider& box, const Vec3& scale, std::string& problem) {
  // The absolute value keeps a mirrored scale usable: size (2, 1, 4) at scale (1, -2, 1) gives
  // half extents (1, 1, 2).
  const Vec3 half = glm::abs(box.size * scale) * 0.5f;
  // NaN fails every comparison, so the <= 0 tests alone would let it through; the finite test has
  // to be there as well.
  if (!isFinite(half) || half.x <= 0.f || half.y <= 0.f || half.z <= 0.f) {
    problem = "BoxCollider size " + text(box.size) + " at scale " + text(scale) + " has no volume";
    return std::nullopt;
  }
  return ShapeDesc::box(half);
}

std::optional<ShapeDesc> sphereShape(const SphereCollider& sphere, const Vec3& scale, std::string& problem) {
  // A sphere cannot be stretched into an ellipsoid, so the largest axis sets the radius: radius
  // 0.5 at scale (1, 2, 3) becomes 1.5.
  const float radius = sphere.radius * largest(scale);
  if (!std::isfinite(radius) || radius <= 0.f) {
    problem = "SphereCollider radius must be positive, got " + std::to_string(sphere.radius);
    return std::nullopt;
  }
  return ShapeDesc::sphere(radius);
}

std::optional<ShapeDesc> capsuleShape(const CapsuleCollider& capsule, const Vec3& scale, std::string& problem) {
  // The capsule stands along local y, so x and z widen it and y lengthens it. Radius 0.5 and
  // height 2 at scale (1, 2, 3) become radius 1.5 and height 4.
  const float radius = capsule.radius * std::max(std::abs(scale.x), std::abs(scale.z));
  const float height = capsule.height * std::abs(scale.y);
  if (!std::isfinite(radius) || radius <= 0.f || !std::isfinite(height) || height <= 0.f) {
    problem = "CapsuleCollider needs a positive radius and height, got " + std::to_string(capsule.radius) + " and " +
              std::to_string(capsule.height);
    return std::nullopt;
  }
  // Height runs from end to end, caps included, so it can't be less than the two caps. Radius 0.5
  // with height 0.6 is raised to 1, which is a sphere with no straight part.
  return ShapeDesc::capsule(radius, std::max(height, 2.f * radius));
}

std::optional<ShapeDesc> meshShape(const MeshCollider& collider, const Vec3& scale, std::string& problem) {
  std::optional<Mesh> mesh = unitMesh(collider.mesh);
  if (!mesh) {
    problem = "MeshCollider mesh \"" + collider.mesh + "\" is not one of \"plane\", \"box\", \"ramp\"";
    return std::nullopt;
  }
  // Only a scale that is zero on all three axes is refused here. A single zero axis passes, so a
  // plane at scale (2, 0, 2) still works, its vertices already having y = 0.
  if (!isFinite(scale) || largest(scale) <= 0.f) {
    problem = "MeshCollider scale " + text(scale) + " is not usable";
    return std::nullopt;
  }
  // The vertices are scaled in place on this call's own copy, which is then moved into the
  // ShapeDesc, so no scale has to travel with the shape.
  for (Vec3& v : mesh->vertices) v *= scale;
  return ShapeDesc::mesh(std::move(mesh->vertices), std::move(mesh->indices));
}

// Sizes the shape but doesn't place it: the collider's center is left to colliderShape. A new
// collider class needs its own line here, or it ends in the unknown kind message.
std::optional<ShapeDesc> unplacedShape(const Collider& collider, const Vec3& scale, std::string& problem) {
  if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) return boxShape(*box, scale, problem);
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) return sphereShape(*sphere, scale, problem);
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) return capsuleShape(*capsule, scale, problem);
  if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) return meshShape(*mesh, scale, problem);
  problem = "a collider of an unknown kind";
  return std::nullopt;
}

}  // namespace

// Multiplies axis by axis up to the root: a local scale of (2, 1, 1) under a parent at (3, 1, 1)
// gives (6, 1, 1).
Vec3 lossyScale(const Transform& transform) {
  Vec3 scale = transform.localScale();
  for (const Transform* p = transform.parent(); p; p = p->parent()) scale *= p->localScale();
  return scale;
}

Pose worldPose(const Transform& transform) { return {transform.position(), transform.rotation()}; }

// Undoes the outer pose: the offset is taken in world axes first, then turned into the outer
// frame. With an unrotated outer at (10, 0, 0), an inner at (12, 1, 0) lands at (2, 1, 0). The
// rotation is normalized so that rounding in the product doesn't leave it off unit length.
Pose relativePose(const Pose& outer, const Pose& inner) {
  const Quat inverse = glm::inverse(outer.rotation);
  return {inverse * (inner.position - outer.position), glm::normalize(inverse * inner.rotation)};
}

std::optional<ShapeDesc> colliderShape(const Collider& collider, const Pose& bodyPose, std::string& problem) {
  const Transform& transform = collider.transform();
  std::optional<ShapeDesc> shape = unplacedShape(collider, lossyScale(transform), problem);
  if (!shape) return std::nullopt;
  if (!isFinite(collider.center)) {
    problem = "collider center " + text(collider.center) + " is not finite";
    return std::nullopt;
  }
  // A mesh has its scale in its vertices; the centre of any shape moves with the scale.
  const Pose placed{transform.transformPoint(collider.center), transform.rotation()};
  // Both poses are in world space here, so the result is fixed to the body and holds only while
  // collider and body keep their relative placement.
  shape->local = relativePose(bodyPose, placed);
  return shape;
}

// The reduction runs in two steps: the first switch copies or derives the sizes, the second
// computes reach from the reduced kind. PhysicsSystem::resolve relies on reach to pass over
// distant members, so it must never be too small.
ShapeBounds boundsOf(const ShapeDesc& shape) {
  ShapeBounds bounds;
  bounds.kind = shape.kind;
  bounds.local = shape.local;
  switch (shape.kind) {
    case ShapeKind::Box:
      bounds.halfExtents = shape.halfExtents;
      break;
    case ShapeKind::Sphere:
      bounds.radius = shape.radius;
      break;
    case ShapeKind::Capsule:
      bounds.radius = shape.radius;
      // The straight part is what remains after the caps: height 4 and radius 1.5 leave 0.5 on
      // each side of the centre. The clamp keeps rounding from making it negative.
      bounds.halfSegment = std::max(0.f, shape.height * 0.5f - shape.radius);
      break;
    case ShapeKind::TriangleMesh: {
      Vec3 low(0.f), high(0.f);
      // Starting from a real vertex rather than zero keeps the box from stretching to the origin
      // when the mesh lies off to one side. A mesh with no vertices becomes a box of zero size.
      if (!shape.vertices.empty()) low = high = shape.vertices.front();
      for (const Vec3& v : shape.vertices) {
        low = glm::min(low, v);
        high = glm::max(high, v);
      }
      bounds.kind = ShapeKind::Box;
      // The midpoint is in the mesh's own frame, so it is rotated before being added to the
      // position.
      bounds.local.position = shape.local.position + shape.local.rotation * ((low + high) * 0.5f);
      bounds.halfExtents = (high - low) * 0.5f;
      break;
    }
  }
  switch (bounds.kind) {
    case ShapeKind::Sphere:
      bounds.reach = bounds.radius;
      break;
    case ShapeKind::Capsule:
      bounds.reach = bounds.halfSegment + bounds.radius;
      break;
    case ShapeKind::Box:
    case ShapeKind::TriangleMesh:
      // The farthest point of a box is a corner: half extents (1, 2, 2) give a reach of 3.
      bounds.reach = glm::length(bounds.halfExtents);
      break;
  }
  return bounds;
}

// Moves the point into the shape's own frame first, so each case can treat the shape as centred
// and aligned with the axes.
float distanceTo(const ShapeBounds& bounds, const Vec3& bodyPoint) {
  const Vec3 p = glm::inverse(bounds.local.rotation) * (bodyPoint - bounds.local.position);
  switch (bounds.kind) {
    case ShapeKind::Sphere:
      return std::max(0.f, glm::length(p) - bounds.radius);
    case ShapeKind::Capsule: {
      // The nearest point on the middle segment turns the capsule into a sphere test. With
      // halfSegment 0.5 and radius 0.5, the point (0, 3, 0) is measured from (0, 0.5, 0): 2.5 -
      // 0.5 = 2.
      const Vec3 onAxis{0.f, std::clamp(p.y, -bounds.halfSegment, bounds.halfSegment), 0.f};
      return std::max(0.f, glm::length(p - onAxis) - bounds.radius);
    }
    case ShapeKind::Box:
    case ShapeKind::TriangleMesh:
      break;
  }
  // Only axes on which the point lies outside contribute. For half extents (1, 1, 1), the point
  // (3, 0, 0) gives (2, -1, -1), clamped to (2, 0, 0), so the distance is 2.
  return glm::length(glm::max(glm::abs(p) - bounds.halfExtents, Vec3(0.f)));
}

}  // namespace platform
