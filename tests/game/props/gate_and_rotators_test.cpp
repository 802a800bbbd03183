// The barrier gate's trigger and the two rotators.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "game/props/barrior_open.h"
#include "game/props/camerarotator.h"
#include "game/props/rotate.h"
#include "platform/log/log.h"
#include "platform/motion/motion.h"
#include "support/world.h"

using namespace platform;
using testing_support::World;

namespace {

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: 0.7071 gives 45, so 90 degrees. The absolute value is needed because q and -q are the
// same rotation, and the cap at 1 keeps a rounding excess from turning acos into NaN.
float degreesBetween(const Quat& a, const Quat& b) {
  const float cosHalf = std::fmin(1.f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.f * std::acos(cosHalf));
}

struct PropsTest : ::testing::Test {
  void SetUp() override {
    registerMotionTypes(Registry::instance());
    game::registerGameTypes(Registry::instance());
    scene = &world.emptyScene();
  }
  GameObject& tagged(const std::string& tag) {
    GameObject& object = scene->createObject(tag + " car");
    object.setTag(tag);
    return object;
  }
  World world;
  Scene* scene = nullptr;
};

// The gate: a trigger with BarriorOpen wired to the barrier's animator, whose "open" clip
// raises the arm.
struct GateTest : PropsTest {
  void SetUp() override {
    // Has to come first, since it sets the scene pointer that the next line uses.
    PropsTest::SetUp();
    GameObject& barrier = scene->createObject("Barrier");
    door = &barrier.addComponent<Animator>();
    auto& clip = barrier.addComponent<AnimationClip>();
    clip.flag = "open";
    clip.times = {0.f, 0.5f};
    // The arm turns from 0 to 80 degrees about z within half a second, so the 0.6 s that the
    // opening test waits runs past the last key.
    clip.rotations = {Vec3(0), Vec3(0, 0, 80)};
    trigger = &scene->createObject("BarrierTrigger").addComponent<game::BarriorOpen>();
    trigger->door = door;
    world.frames(1);
  }
  Animator* door = nullptr;
  game::BarriorOpen* trigger = nullptr;
};

TEST_F(GateTest, ThePlayerOpensItOnTheWayInAndClosesItOnTheWayOut) {
  GameObject& player = tagged("Player");
  trigger->OnTriggerEnter(player);
  EXPECT_TRUE(door->getBool("open"));
  world.advance(0.6);
  EXPECT_LT(degreesBetween(door->transform().localRotation(), quatFromEulerDegrees(Vec3(0, 0, 80))), 0.05f);

  trigger->OnTriggerExit(player);
  EXPECT_FALSE(door->getBool("open"));
  // No frame runs between the exit and this check, so closing must put the arm back at once rather
  // than play the clip in reverse.
  EXPECT_LT(degreesBetween(door->transform().localRotation(), Quat(1, 0, 0, 0)), 0.05f);
}

TEST_F(GateTest, OtherCarsLeaveItAlone) {
  GameObject& traffic = tagged("Untagged");
  trigger->OnTriggerEnter(traffic);
  EXPECT_FALSE(door->getBool("open"));
  // A flag that reads false could also have been written as false; the count shows that it was not
  // written at all.
  EXPECT_EQ(door->timesSet("open"), 0);

  trigger->OnTriggerEnter(tagged("Player"));
  trigger->OnTriggerExit(traffic);
  EXPECT_TRUE(door->getBool("open")) << "another car leaving does not close it on the player";
}

TEST_F(GateTest, WithoutADoorItSaysWhichTriggerLacksOne) {
  setLogEcho(false);
  // Empties the log so that the single line expected below can only come from the trigger call.
  takeLogLines();
  // Only the trigger loses its pointer; the fixture's own still reaches the animator, so the flag
  // can be checked.
  trigger->door = nullptr;
  trigger->OnTriggerEnter(tagged("Player"));
  EXPECT_FALSE(door->getBool("open"));
  const std::vector<std::string> lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/BarrierTrigger"), std::string::npos) << lines[0];
  setLogEcho(true);
}

// The angle is 90 degrees a second times 0.5 s times the scale: 45 at full speed, 22.5 at half
// speed and 0 when frozen.
struct Spin {
  float timeScale;
  float expectedDegrees;  // after 30 frames of 1/60 s
};

class CamerarotatorTest : public PropsTest, public ::testing::WithParamInterface<Spin> {};

TEST_P(CamerarotatorTest, TurnsAboutItsOwnUpAxisInGameTime) {
  GameObject& camera = scene->createObject("camera");
  const Quat tilted = quatFromEulerDegrees(Vec3(30, 0, 0));  // its own up is not the world's
  camera.transform().setLocalRotation(tilted);
  camera.addComponent<game::camerarotator>().speed = 90.f;
  Time::setTimeScale(GetParam().timeScale);
  world.frames(30);
  // Multiplying on the right turns about the camera's own y axis; on the left it would turn about
  // the parent's, which differs here because of the 30 degree tilt.
  const Quat expected = tilted * glm::angleAxis(glm::radians(GetParam().expectedDegrees), Vec3(0, 1, 0));
  EXPECT_LT(degreesBetween(camera.transform().localRotation(), expected), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, CamerarotatorTest,
                         ::testing::Values(Spin{1.f, 45.f}, Spin{0.5f, 22.5f}, Spin{0.f, 0.f}));

class RotateTest : public PropsTest, public ::testing::WithParamInterface<float> {};

TEST_P(RotateTest, SpinsFiftyDegreesBackwardEveryFrameWhateverTheTimeScale) {
  GameObject& wheel = scene->createObject("wheel");
  const Quat turned = quatFromEulerDegrees(Vec3(0, 90, 0));
  wheel.transform().setLocalRotation(turned);
  wheel.addComponent<game::Rotate>();
  Time::setTimeScale(GetParam());
  world.frames(3);
  // Three frames of -50 degrees about the wheel's own x axis make -150. The same figure is
  // expected at time scale 0, so the step must not depend on game time.
  const Quat expected = turned * glm::angleAxis(glm::radians(-150.f), Vec3(1, 0, 0));
  EXPECT_LT(degreesBetween(wheel.transform().localRotation(), expected), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, RotateTest, ::testing::Values(1.f, 0.f));

}  // namespace
