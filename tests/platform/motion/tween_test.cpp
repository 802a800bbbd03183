// Tweens land exactly where they were sent, in game time, and give way to a newer tween.
#include <gtest/gtest.h>

#include "platform/motion/motion.h"
#include "support/world.h"

using namespace platform;
using testing_support::World;

namespace {

// The mover is a root object at the origin, so half of a move is simply target * 0.5.
struct TweenTest : ::testing::Test {
  void SetUp() override { mover = &world.emptyScene().createObject("mover"); }
  Transform& transform() { return mover->transform(); }

  World world;
  GameObject* mover = nullptr;
  // Values with no short binary form, so that only setting the target gives them exactly.
  const Vec3 target{3.3f, -1.7f, 12.1f};
  const Quat turn = quatFromEulerDegrees(Vec3(10.f, 33.3f, -7.f));
};

// Halfway is checked loosely, since frames only sample the motion. The end is checked with exact
// equality: the last update must assign the target rather than leave an interpolated value that is
// merely close.
TEST_F(TweenTest, EndsExactlyOnItsTargetPoseAfterItsDuration) {
  tween::moveTo(transform(), target, 0.5f);
  tween::rotateToLocal(transform(), turn, 0.5f);
  world.advance(0.25);
  const Vec3 halfway = transform().position();
  EXPECT_NEAR(glm::length(halfway - target * 0.5f), 0.f, 0.05f) << "an even pace";
  EXPECT_TRUE(tween::isRunning(transform()));

  world.advance(0.25);
  EXPECT_EQ(transform().position(), target);
  EXPECT_EQ(transform().localRotation(), turn);
  EXPECT_FALSE(tween::isRunning(transform()));
}

// The 3 s of frozen frames exceed the tween's 1 s, so one driven by real time would finish. After
// the thaw 0.5 s remain, and 0.55 s carries it just past its end.
TEST_F(TweenTest, StallsWhileTheGameIsFrozen) {
  tween::moveTo(transform(), target, 1.f);
  world.advance(0.5);
  const Vec3 stalledAt = transform().position();
  Time::setTimeScale(0.f);
  world.advance(3.0);
  EXPECT_EQ(transform().position(), stalledAt);
  EXPECT_TRUE(tween::isRunning(transform()));

  Time::setTimeScale(1.f);
  world.advance(0.55);
  EXPECT_EQ(transform().position(), target);
}

// The second move starts about halfway to x = 100 and has its own 0.5 s. The turn keeps its first
// clock and ends at 1 s, within the 1.1 s run. The last second shows that the replaced move does
// not come back.
TEST_F(TweenTest, ANewTweenOfTheSameKindReplacesTheOldOneButNotTheOtherKind) {
  tween::moveTo(transform(), Vec3(100, 0, 0), 1.f);
  tween::rotateToLocal(transform(), turn, 1.f);
  world.advance(0.5);
  tween::moveTo(transform(), target, 0.5f);
  world.advance(0.6);
  EXPECT_EQ(transform().position(), target) << "the first move would have gone on to x = 100";
  EXPECT_EQ(transform().localRotation(), turn);
  world.advance(1.0);
  EXPECT_EQ(transform().position(), target);
}

// Zero and negative durations both write the pose inside the call, before any frame, and leave no
// tween running.
TEST_F(TweenTest, NoDurationSetsThePoseAtOnce) {
  tween::moveTo(transform(), target, 0.f);
  tween::rotateToLocal(transform(), turn, -1.f);
  EXPECT_EQ(transform().position(), target);
  EXPECT_EQ(transform().localRotation(), turn);
  EXPECT_FALSE(tween::isRunning(transform()));
}

TEST_F(TweenTest, MovesInWorldSpaceUnderAMovedParent) {
  GameObject& parent = world.scene()->createObject("parent");
  parent.transform().setPosition(Vec3(5, 0, 0));
  parent.transform().setEulerAngles(Vec3(0, 90, 0));
  transform().setParent(&parent.transform());
  tween::moveTo(transform(), target, 0.2f);
  world.advance(0.3);
  // The target is reached by way of the parent's turned and shifted space, and that rounding rules
  // out exact equality.
  EXPECT_NEAR(glm::length(transform().position() - target), 0.f, 1e-5f);
}

TEST_F(TweenTest, AnObjectDestroyedMidTweenIsDroppedQuietly) {
  tween::moveTo(transform(), target, 1.f);
  world.frames(2);
  world.scene()->destroy(*mover);
  // Time then runs past the tween's full second, so a tween still holding the destroyed transform
  // would be updated.
  world.advance(1.5);
  GameObject& other = world.scene()->createObject("other");
  // A new object may get the freed memory, and must not appear to have the old object's tween.
  EXPECT_FALSE(tween::isRunning(other.transform()));
}

}  // namespace
