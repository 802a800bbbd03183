#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <tweeny.h>

#include "platform/log/log.h"
#include "platform/motion/motion.h"

namespace platform {
namespace {

enum class TweenKind { Move, RotateLocal };

// tweeny turns elapsed time into the eased fraction of the way; it measures a tween in
// whole steps, so it gets many of them and the fraction stays smooth.
constexpr std::uint32_t kCurveSteps = 1'000'000;

// Game time is summed from frame steps; a 0.5 s tween must end on the frame that reaches
// 0.5 even when the sum lands a rounding error short (as the clock's waits do).
constexpr double kTimeTolerance = 1e-7;

struct Tween {
  Transform* transform = nullptr;
  GameObject* object = nullptr;  // the transform's owner, to notice that it is gone
  std::uint64_t objectId = 0;
  TweenKind kind = TweenKind::Move;
  double seconds = 0.0;
  double elapsed = 0.0;
  std::uint64_t startFrame = 0;
  tweeny::tween<float> curve = tweeny::from(0.f).to(1.f).during(kCurveSteps).via(tweeny::easing::linear);
  Vec3 fromPosition{0.f};
  Vec3 toPosition{0.f};
  Quat fromRotation{1.f, 0.f, 0.f, 0.f};
  Quat toRotation{1.f, 0.f, 0.f, 0.f};
};

void applyFraction(const Tween& tween, float fraction) {
  if (tween.kind == TweenKind::Move) {
    tween.transform->setPosition(glm::mix(tween.fromPosition, tween.toPosition, fraction));
  } else {
    tween.transform->setLocalRotation(glm::slerp(tween.fromRotation, tween.toRotation, fraction));
  }
}

// The last step sets the target itself: no interpolation rounding is left over.
void applyTarget(const Tween& tween) {
  if (tween.kind == TweenKind::Move) {
    tween.transform->setPosition(tween.toPosition);
  } else {
    tween.transform->setLocalRotation(tween.toRotation);
  }
}

// The running tweens of one scene, stepped after LateUpdate so that they have the last
// word on the poses they drive; they end with the scene.
class TweenSystem : public SceneSystem {
 public:
  explicit TweenSystem(Scene& scene) : scene_(scene) {}

  void start(Tween tween) {
    stop(*tween.transform, tween.kind);
    tweens_.push_back(std::move(tween));
  }

  void stop(const Transform& transform, TweenKind kind) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.transform == &transform && t.kind == kind; });
  }

  bool drives(const Transform& transform) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.transform == &transform; });
  }

  void lateUpdate(Scene&) override {
    std::erase_if(tweens_, [this](Tween& t) { return !step(t); });
  }

 private:
  // False once the tween is over or its object has gone.
  bool step(Tween& tween) {
    if (!scene_.holds(tween.object, tween.objectId)) return false;
    if (Time::frameCount() == tween.startFrame) return true;
    tween.elapsed += Time::deltaTimeExact();
    if (tween.elapsed + kTimeTolerance >= tween.seconds) {
      applyTarget(tween);
      return false;
    }
    applyFraction(tween, tween.curve.seek(static_cast<float>(tween.elapsed / tween.seconds)));
    return true;
  }

  Scene& scene_;
  std::vector<Tween> tweens_;
};

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(const Quat& q) { return std::isfinite(q.w) && isFinite(Vec3(q.x, q.y, q.z)); }

Tween tweenOf(Transform& transform, TweenKind kind, float seconds) {
  Tween tween;
  tween.transform = &transform;
  tween.object = &transform.gameObject();
  tween.objectId = transform.gameObject().id();
  tween.kind = kind;
  tween.seconds = seconds;
  tween.startFrame = Time::frameCount();
  return tween;
}

// A zero or negative (or NaN) duration has no time to spread over: the pose is set now.
void startOrApply(Tween tween) {
  TweenSystem& system = tween.object->scene().system<TweenSystem>();
  if (!(tween.seconds > 0.0)) {
    system.stop(*tween.transform, tween.kind);
    applyTarget(tween);
    return;
  }
  system.start(std::move(tween));
}

}  // namespace

namespace tween {

void moveTo(Transform& transform, const Vec3& worldPosition, float seconds) {
  if (!isFinite(worldPosition)) {
    debugLog("tween::moveTo on " + transform.gameObject().path() + ": the target position is not a number; ignored");
    return;
  }
  Tween move = tweenOf(transform, TweenKind::Move, seconds);
  move.fromPosition = transform.position();
  move.toPosition = worldPosition;
  startOrApply(std::move(move));
}

void rotateToLocal(Transform& transform, const Quat& localRotation, float seconds) {
  if (!isFinite(localRotation) || glm::length(localRotation) < 1e-6f) {
    debugLog("tween::rotateToLocal on " + transform.gameObject().path() +
             ": the target rotation is not a rotation; ignored");
    return;
  }
  Tween turn = tweenOf(transform, TweenKind::RotateLocal, seconds);
  turn.fromRotation = transform.localRotation();
  turn.toRotation = glm::normalize(localRotation);
  startOrApply(std::move(turn));
}

bool isRunning(const Transform& transform) {
  const TweenSystem* system = transform.gameObject().scene().findSystem<TweenSystem>();
  return system && system->drives(transform);
}

}  // namespace tween
}  // namespace platform
