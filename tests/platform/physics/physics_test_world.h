#pragma once
// Small builders the physics tests share: a flat ground, boxes, and an event log that
// gathers contact events over many steps.
#include <vector>

#include "platform/physics/world.h"

namespace physics_test {

using namespace platform::physics;

// A static slab whose top face is the plane y = 0.
inline BodyId addGround(PhysicsWorld& world, float halfSize = 300.0f) {
  BodyDesc ground;
  ground.shapes = {ShapeDesc::box({halfSize, 0.5f, halfSize})};
  ground.pose.position = {0.0f, -0.5f, 0.0f};
  ground.userKey = 1;
  return world.createBody(ground);
}

inline BodyDesc boxDesc(float mass, const glm::vec3& halfExtents, const glm::vec3& position) {
  BodyDesc box;
  box.mass = mass;
  box.shapes = {ShapeDesc::box(halfExtents)};
  box.pose.position = position;
  return box;
}

inline glm::vec3 upOf(const Pose& pose) { return pose.rotation * glm::vec3(0.0f, 1.0f, 0.0f); }
inline glm::vec3 forwardOf(const Pose& pose) { return pose.rotation * glm::vec3(0.0f, 0.0f, -1.0f); }

inline bool involves(const ContactEvent& event, BodyId first, BodyId second) {
  return (event.a == first && event.b == second) || (event.a == second && event.b == first);
}

// Every event of every step, in order.
struct EventLog {
  std::vector<ContactEvent> events;

  void take(const PhysicsWorld& world) {
    events.insert(events.end(), world.events().begin(), world.events().end());
  }

  int count(ContactKind kind, BodyId first, BodyId second) const {
    int found = 0;
    for (const ContactEvent& event : events) {
      if (event.kind == kind && involves(event, first, second)) ++found;
    }
    return found;
  }

  int countInvolving(BodyId body) const {
    int found = 0;
    for (const ContactEvent& event : events) {
      if (event.a == body || event.b == body) ++found;
    }
    return found;
  }
};

inline void stepAndLog(PhysicsWorld& world, EventLog& log, int steps) {
  for (int i = 0; i < steps; ++i) {
    world.step();
    log.take(world);
  }
}

}  // namespace physics_test
