// Contact events: after each step, the pairs Bullet's manifolds hold are compared with the
// pairs of the step before, so that every start and every end is reported exactly once.
#include <algorithm>

#include "platform/physics/bullet_world.h"

namespace platform::physics {
namespace {

// A new pair counts as touching only once a point is this close; an old pair keeps touching
// while Bullet keeps any point at all. The gap between the two keeps resting and sliding
// contacts from flickering between enter and exit.
constexpr float kTouchDistance = 0.001f;

bool samePair(const TouchingPair& left, const TouchingPair& right) { return left.a == right.a && left.b == right.b; }

ContactKind enterKind(const TouchingPair& pair) {
  return pair.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter;
}

ContactKind exitKind(const TouchingPair& pair) {
  return pair.trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit;
}

ContactEvent eventFor(ContactKind kind, const TouchingPair& pair) {
  ContactEvent event;
  event.kind = kind;
  event.a = pair.a;
  event.b = pair.b;
  event.keyA = pair.keyA;
  event.keyB = pair.keyB;
  return event;
}

}  // namespace

bool PhysicsWorld::Impl::wasTouching(const TouchingPair& pair) const {
  return std::binary_search(touching.begin(), touching.end(), pair);
}

glm::vec3 PhysicsWorld::Impl::velocityBeforeStep(BodyId id, const glm::vec3& point) const {
  const Body* body = find(id);
  if (body == nullptr) return glm::vec3(0.0f);
  const btRigidBody& rigid = *body->rigid;
  const glm::vec3 arm = point - toGlm(rigid.getCenterOfMassPosition());
  switch (body->motion()) {
    case Motion::Dynamic: return body->linearBeforeStep + glm::cross(body->angularBeforeStep, arm);
    case Motion::Kinematic: return toGlm(rigid.getVelocityInLocalPoint(toBullet(arm)));
    case Motion::Static: return glm::vec3(0.0f);
  }
  return glm::vec3(0.0f);
}

void PhysicsWorld::Impl::collectContacts() {
  events.clear();
  enterEvents.clear();
  candidates.clear();
  touchingNext.clear();

  // Every manifold with points is a candidate; a compound pair may bring several.
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    const BodyId id0 = idOf(manifold->getBody0());
    const BodyId id1 = idOf(manifold->getBody1());
    if (!id0.valid() || !id1.valid()) continue;
    int deepest = 0;
    for (int p = 1; p < manifold->getNumContacts(); ++p) {
      if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = p;
    }
    const btManifoldPoint& point = manifold->getContactPoint(deepest);
    const Body& body0 = *bodyOf(manifold->getBody0());
    const Body& body1 = *bodyOf(manifold->getBody1());
    // Bullet's normal lies on body 1 and points towards body 0; ours lies on b towards a.
    const bool swapped = id1.index < id0.index;
    ContactCandidate candidate;
    candidate.pair.a = swapped ? id1 : id0;
    candidate.pair.b = swapped ? id0 : id1;
    candidate.pair.keyA = swapped ? body1.userKey : body0.userKey;
    candidate.pair.keyB = swapped ? body0.userKey : body1.userKey;
    candidate.pair.trigger = body0.trigger || body1.trigger;
    candidate.distance = point.getDistance();
    candidate.point = toGlm(swapped ? point.m_positionWorldOnA : point.m_positionWorldOnB);
    candidate.normal = toGlm(swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
    candidates.push_back(candidate);
  }

  // Deepest first within each pair, pairs in handle order.
  std::sort(candidates.begin(), candidates.end(), [](const ContactCandidate& left, const ContactCandidate& right) {
    if (samePair(left.pair, right.pair)) return left.distance < right.distance;
    return left.pair < right.pair;
  });

  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const ContactCandidate& candidate = candidates[i];
    if (i > 0 && samePair(candidates[i - 1].pair, candidate.pair)) continue;
    const bool wasIn = wasTouching(candidate.pair);
    if (!wasIn && candidate.distance > kTouchDistance) continue;
    touchingNext.push_back(candidate.pair);
    if (wasIn) continue;
    ContactEvent event = eventFor(enterKind(candidate.pair), candidate.pair);
    if (!candidate.pair.trigger) {
      event.point = candidate.point;
      event.normal = candidate.normal;
      const glm::vec3 velocityA = velocityBeforeStep(candidate.pair.a, candidate.point);
      const glm::vec3 velocityB = velocityBeforeStep(candidate.pair.b, candidate.point);
      event.relativeSpeed = glm::length(velocityA - velocityB);
    }
    enterEvents.push_back(event);
  }

  // Pairs touching before and not now have ended, whether they parted, were removed,
  // disabled or destroyed.
  for (const TouchingPair& pair : touching) {
    if (!std::binary_search(touchingNext.begin(), touchingNext.end(), pair)) {
      events.push_back(eventFor(exitKind(pair), pair));
    }
  }
  events.insert(events.end(), enterEvents.begin(), enterEvents.end());
  touching.swap(touchingNext);
}

}  // namespace platform::physics
