// From the world's contact events and ray hits back to objects: which collider of a body
// was touched, and the behaviours on both sides that hear of it.
#include <limits>

#include "platform/physics/physics_system.h"

namespace platform {
namespace {

using physics::BodyId;
using physics::ContactEvent;
using physics::ContactKind;

void call(Behaviour& behaviour, GameObject& other, ContactKind kind) {
  switch (kind) {
    case ContactKind::TriggerEnter: behaviour.OnTriggerEnter(other); break;
    case ContactKind::TriggerExit: behaviour.OnTriggerExit(other); break;
    case ContactKind::CollisionEnter: behaviour.OnCollisionEnter(other); break;
    case ContactKind::CollisionExit: break;
  }
}

// Every enabled behaviour of a shown object; the list may grow while it is walked.
void callAll(GameObject* target, GameObject& other, ContactKind kind) {
  if (!target || !target->activeInHierarchy()) return;
  for (std::size_t i = 0; i < target->components().size(); ++i) {
    Behaviour& behaviour = *target->components()[i];
    if (behaviour.isActiveAndEnabled()) call(behaviour, other, kind);
  }
}

}  // namespace

GameObject* PhysicsSystem::alive(GameObject* object, std::uint64_t id) const {
  if (!scene_.holds(object, id)) return nullptr;
  return object;
}

// The collider of a compound that a point touched is the nearest one; triggers (whose
// events carry no point) and single shapes need no search. Among equals, a collider on the
// body's own object wins, so that a car is known by its tag.
PhysicsSystem::Side PhysicsSystem::resolve(std::uint64_t key, const ContactEvent& event, bool useFirst) {
  auto found = entries_.find(key);
  if (found == entries_.end()) return {};
  const BodyEntry& entry = found->second;
  Side side;
  side.host = alive(entry.host, entry.hostId);
  if (entry.members.empty()) {
    side.collider = side.host;
    return side;
  }
  const BodyId body = key == event.keyA ? event.a : event.b;
  const Member* best = &entry.members.front();
  if (useFirst || entry.members.size() == 1 || !world_.exists(body)) {
    for (const Member& member : entry.members) {
      if (member.object == entry.host) best = &member;
    }
  } else {
    const physics::Pose pose = world_.pose(body);
    const Vec3 local = glm::inverse(pose.rotation) * (event.point - pose.position);
    // A merged block holds hundreds of members. No member is farther from the point than
    // its centre is, so the nearest centre bounds the answer from the start, and a member
    // whose reach lies clearly beyond the nearest so far can be neither nearer nor as near:
    // it is passed over unmeasured. The margins stand far above rounding at map scale.
    float closestCentre = std::numeric_limits<float>::max();
    for (const glm::vec4& centre : entry.centres) {
      const Vec3 offset = local - Vec3(centre);
      closestCentre = std::min(closestCentre, glm::dot(offset, offset));
    }
    float nearest = std::numeric_limits<float>::max();
    if (closestCentre < 1e12f) nearest = std::sqrt(closestCentre) * (1.f + 1e-4f) + 1e-3f;
    for (std::size_t i = 0; i < entry.centres.size(); ++i) {
      const glm::vec4& centre = entry.centres[i];
      const float bound = nearest + centre.w;
      const float limit = bound + 1e-3f + 1e-4f * bound;
      const Vec3 offset = local - Vec3(centre);
      if (glm::dot(offset, offset) > limit * limit) continue;
      const Member& member = entry.members[i];
      const float distance = distanceTo(member.bounds, local);
      if (distance < nearest || (distance == nearest && member.object == entry.host)) {
        nearest = distance;
        best = &member;
      }
    }
  }
  side.collider = alive(best->object, best->objectId);
  return side;
}

void PhysicsSystem::deliver(const Side& side, GameObject& other, ContactKind kind) {
  callAll(side.host, other, kind);
  if (side.collider != side.host) callAll(side.collider, other, kind);
}

void PhysicsSystem::dispatchContacts() {
  const std::vector<ContactEvent>& events = world_.events();
  for (const ContactEvent& event : events) {
    if (event.kind == ContactKind::CollisionExit) continue;
    const bool trigger = event.kind != ContactKind::CollisionEnter;
    const Side a = resolve(event.keyA, event, trigger);
    const Side b = resolve(event.keyB, event, trigger);
    // A side whose object is gone can be told nothing, and named to nobody.
    if (!a.collider || !b.collider) continue;
    deliver(a, *b.collider, event.kind);
    deliver(b, *a.collider, event.kind);
  }
}

void PhysicsSystem::dropRetired() {
  if (retiredCount_ == 0) return;
  retiredCount_ -= std::erase_if(
      entries_, [this](const auto& item) { return item.second.retired && item.second.retiredAtStep < steps_; });
}

GameObject* PhysicsSystem::objectAt(BodyId body, const Vec3& point) {
  if (!body.valid() || !world_.exists(body)) return nullptr;
  ContactEvent probe;
  probe.a = body;
  probe.keyA = world_.userKey(body);
  probe.point = point;
  return resolve(probe.keyA, probe, false).collider;
}

std::optional<RaycastHit> PhysicsSystem::raycast(const Vec3& from, const Vec3& to, const GameObject* ignore) {
  flush();
  BodyId ignored;
  if (ignore) {
    if (RigidBody* owner = ownerOf(*ignore)) {
      if (RigidBodyRecord* record = built(*owner)) ignored = record->body;
    } else {
      for (const StaticCollider& entry : statics_) {
        if (&entry.collider->gameObject() == ignore && entry.body.valid()) ignored = entry.body;
      }
    }
  }
  const std::optional<physics::RaycastHit> hit = world_.raycast(from, to, ignored);
  if (!hit) return std::nullopt;
  RaycastHit result;
  result.point = hit->point;
  result.normal = hit->normal;
  result.distance = hit->distance;
  result.object = objectAt(hit->body, hit->point);
  return result;
}

std::optional<RaycastHit> raycast(Scene& scene, const Vec3& from, const Vec3& to, const GameObject* ignore) {
  PhysicsSystem* system = scene.findSystem<PhysicsSystem>();
  if (!system) return std::nullopt;
  return system->raycast(from, to, ignore);
}

}  // namespace platform
