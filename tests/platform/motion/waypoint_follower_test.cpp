// Characters and fake cars walk their routes: in order, at their speed, pausing when
// switched off or when the game is frozen.
#include <vector>

#include <gtest/gtest.h>

#include "platform/motion/motion.h"
#include "support/world.h"
#include "near.h"

using namespace platform;
using motion_testing::near;
using testing_support::World;

namespace {

// A route of three waypoints, 10 m apart: ahead (-z), then right (+x), then back.
struct WaypointFollowerTest : ::testing::Test {
  void SetUp() override {
    registerMotionTypes(Registry::instance());
    Scene& scene = world.emptyScene();
    for (const Vec3& at : {Vec3(0, 0, -10), Vec3(10, 0, -10), Vec3(10, 0, 0)}) {
      GameObject& waypoint = scene.createObject("waypoint");
      waypoint.transform().setPosition(at);
      route.push_back(&waypoint.transform());
    }
    walker = &scene.createObject("walker");
    follower = &walker->addComponent<WaypointFollower>();
    follower->waypoints = route;
    follower->speed = 10.f;
  }
  Vec3 position() const { return walker->transform().position(); }

  World world;
  std::vector<Transform*> route;
  GameObject* walker = nullptr;
  WaypointFollower* follower = nullptr;
};

TEST_F(WaypointFollowerTest, VisitsEveryWaypointInOrderAndStopsAtTheLast) {
  std::vector<int> headingFor{follower->current};
  for (int frame = 0; frame < 240; ++frame) {
    world.frames(1);
    if (follower->current != headingFor.back()) headingFor.push_back(follower->current);
  }
  EXPECT_EQ(headingFor, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(follower->arrived());
  EXPECT_TRUE(near(position(), route.back()->position(), 1e-5f));
}

TEST_F(WaypointFollowerTest, KeepsItsPaceAcrossCornersAndTurnsToFaceItsWay) {
  world.advance(1.5);  // 15 m: 5 m into the second leg
  EXPECT_TRUE(near(position(), Vec3(5, 0, -10)));
  EXPECT_TRUE(near(walker->transform().forward(), Vec3(1, 0, 0)));
}

TEST_F(WaypointFollowerTest, SwitchedOffItStopsAndSwitchedOnItHeadsForTheSameWaypoint) {
  world.advance(0.5);
  const Vec3 stoppedAt = position();
  follower->setEnabled(false);
  world.advance(2.0);
  EXPECT_EQ(position(), stoppedAt);
  EXPECT_EQ(follower->current, 0);

  follower->setEnabled(true);
  world.advance(0.5);  // the rest of the way to the first waypoint
  EXPECT_EQ(follower->current, 1);
  EXPECT_TRUE(near(position(), route[0]->position()));
}

TEST_F(WaypointFollowerTest, StandsStillWhileTheGameIsFrozen) {
  world.advance(0.5);
  walker->transform().setEulerAngles(Vec3(0, 45, 0));  // off its heading, so it would turn
  const Vec3 position = this->position();
  const Quat rotation = walker->transform().rotation();
  Time::setTimeScale(0.f);
  world.advance(1.0);
  EXPECT_EQ(this->position(), position);
  EXPECT_EQ(walker->transform().rotation(), rotation);
}

TEST_F(WaypointFollowerTest, ALoopStartsTheRouteOverAndNeverArrives) {
  follower->loop = true;
  world.advance(3.0);  // to the last waypoint
  world.advance(1.0);  // and 10 m on toward the first again
  EXPECT_FALSE(follower->arrived());
  EXPECT_EQ(follower->current, 0);
  EXPECT_TRUE(near(position(), Vec3(10, 0, 0) + glm::normalize(Vec3(-10, 0, -10)) * 10.f));
}

TEST_F(WaypointFollowerTest, AnUnsetWaypointIsSkipped) {
  follower->waypoints[1] = nullptr;
  world.advance(4.0);
  EXPECT_TRUE(follower->arrived());
  EXPECT_TRUE(near(position(), route.back()->position()));
}

}  // namespace
