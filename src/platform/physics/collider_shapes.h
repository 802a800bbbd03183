#pragma once
// Colliders as world shapes: a collider's fields and its object's transform (scale
// included) become a ShapeDesc placed in the frame of the body it belongs to. Also the
// rough shape each collider keeps, so that a contact on a compound body can be traced
// back to the collider it touched.
#include <optional>
#include <string>

#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace platform {

// The world scale of a transform, axis by axis (rotation between levels ignored).
Vec3 lossyScale(const Transform& transform);

// The world pose of a transform, without scale.
physics::Pose worldPose(const Transform& transform);

// `inner` expressed in the frame of `outer`.
physics::Pose relativePose(const physics::Pose& outer, const physics::Pose& inner);

// The collider's shape placed relative to `bodyPose`; nullopt with `problem` set for a
// collider that cannot be a shape (a zero size, an unknown mesh name).
std::optional<physics::ShapeDesc> colliderShape(const Collider& collider, const physics::Pose& bodyPose,
                                                std::string& problem);

// A shape reduced to what finding the nearest collider needs: a box, a sphere or a capsule
// (a triangle mesh counts as its bounding box), placed in its body's frame.
struct ShapeBounds {
  physics::ShapeKind kind = physics::ShapeKind::Box;
  physics::Pose local;
  Vec3 halfExtents{0.5f};
  float radius = 0.5f;
  float halfSegment = 0.f;  // capsule: half the straight part, along local y
  // No point of the shape (as distanceTo sees it) lies farther than this from local.position.
  float reach = 0.f;
};

ShapeBounds boundsOf(const physics::ShapeDesc& shape);

// Distance from a point in the body's frame to the shape's surface; 0 inside.
float distanceTo(const ShapeBounds& bounds, const Vec3& bodyPoint);

}  // namespace platform
