// An animator's flags play keyed clips: a character's action, a gate that opens and
// closes, and back to the idle pose when a flag is cleared.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/motion/motion.h"
#include "platform/scenefile/scenefile.h"
#include "support/world.h"
#include "near.h"

using namespace platform;
using motion_testing::facesLike;
using motion_testing::near;
using testing_support::World;

namespace {

// A character standing at its idle pose with a "run" clip on its own object.
struct AnimatorTest : ::testing::Test {
  // The idle pose is set before any frame runs, because the animator takes its idle pose when it
  // starts. The clip has no target of its own here, so its keys move the character itself.
  void SetUp() override {
    setLogEcho(false);
    registerMotionTypes(Registry::instance());
    character = &world.emptyScene().createObject("character");
    character->transform().setLocalPosition(idlePosition);
    character->transform().setLocalEulerAngles(Vec3(0, 30, 0));
    animator = &character->addComponent<Animator>();
    run = &character->addComponent<AnimationClip>();
    run->flag = "run";
    // Keys are parallel arrays: entry i of positions and of rotations belongs to times[i], so all
    // three must have the same length.
    run->times = {0.f, 1.f};
    run->positions = {Vec3(0, 0, 0), Vec3(0, 0, -4)};
    run->rotations = {Vec3(0, 0, 0), Vec3(0, 90, 0)};
    // Empties the captured log, so that a later takeLogLines() returns only what the test itself
    // caused.
    takeLogLines();
  }
  // The echo setting outlives the fixture, so it is put back for the tests that follow.
  void TearDown() override { setLogEcho(true); }
  Transform& pose() { return character->transform(); }

  World world;
  // Differs from both keyed positions, so a return to idle cannot be mistaken for the clip's first
  // key.
  const Vec3 idlePosition{1, 2, 3};
  GameObject* character = nullptr;
  Animator* animator = nullptr;
  AnimationClip* run = nullptr;
};

// Keys are blended evenly by time: 0.5 s into the 1 s clip gives z = -4 * 0.5 = -2 and a yaw of
// 45. After 2 s in all the clip is past its last key and stays there.
TEST_F(AnimatorTest, AFlagPlaysItsClipAndHoldsTheLastKey) {
  world.frames(1);  // the animator starts: this is its idle pose
  animator->setBool("run", true);
  // No frame has run since setBool, so the call itself must write the first key to the transform.
  EXPECT_TRUE(near(pose().localPosition(), Vec3(0, 0, 0))) << "the first key shows at once";
  world.advance(0.5);
  EXPECT_TRUE(near(pose().localPosition(), Vec3(0, 0, -2)));
  EXPECT_TRUE(facesLike(pose().localRotation(), Vec3(0, 45, 0)));
  world.advance(1.5);
  EXPECT_TRUE(near(pose().localPosition(), Vec3(0, 0, -4)));
  EXPECT_TRUE(facesLike(pose().localRotation(), Vec3(0, 90, 0)));
}

// Clearing the flag restores position and rotation inside setBool, again without a frame. The idle
// yaw of 30 differs from the 45 reached by then, so a clip that merely stopped would fail.
TEST_F(AnimatorTest, ClearingTheFlagReturnsToTheIdlePose) {
  world.frames(1);
  animator->setBool("run", true);
  world.advance(0.5);
  animator->setBool("run", false);
  EXPECT_TRUE(near(pose().localPosition(), idlePosition));
  EXPECT_TRUE(facesLike(pose().localRotation(), Vec3(0, 30, 0)));
  world.advance(1.0);
  EXPECT_TRUE(near(pose().localPosition(), idlePosition)) << "a stopped clip moves nothing";
}

// Here the flag is set before the animator has had a frame to start in. Off and on with no frame
// between must still reset the clip's clock: 0.25 s gives z = -1, while a clock that ran on to 1 s
// would give -4.
TEST_F(AnimatorTest, SettingTheFlagAgainStartsTheClipOver) {
  animator->setBool("run", true);
  world.advance(0.75);
  animator->setBool("run", false);
  animator->setBool("run", true);
  world.advance(0.25);
  EXPECT_TRUE(near(pose().localPosition(), Vec3(0, 0, -1)));
}

// 1.25 s wraps to 0.25 s, so z = -1; without the loop it would hold at -4. With a time scale of 0
// frames still run but game time does not pass, so the pose stays as it is.
TEST_F(AnimatorTest, ALoopingClipStartsOverAndAFrozenGameHoldsIt) {
  run->loop = true;
  animator->setBool("run", true);
  world.advance(1.25);
  EXPECT_TRUE(near(pose().localPosition(), Vec3(0, 0, -1)));
  Time::setTimeScale(0.f);
  world.advance(1.0);
  EXPECT_TRUE(near(pose().localPosition(), Vec3(0, 0, -1)));
}

// A walker's stride: no flag starts it or stops it, neither another flag's change nor an
// empty name set to false.
TEST_F(AnimatorTest, AClipWithoutAFlagPlaysFromTheStartWhateverIsSet) {
  // Cleared before the first frame, since a clip without a flag begins when the animator starts.
  run->flag.clear();
  run->loop = true;
  world.frames(1);
  EXPECT_TRUE(near(pose().localPosition(), Vec3(0, 0, 0))) << "the first key shows once the animator starts";
  world.advance(0.5);
  EXPECT_TRUE(near(pose().localPosition(), Vec3(0, 0, -2)));
  animator->setBool("jump", true);
  animator->setBool("jump", false);
  // The empty name equals this clip's empty flag, so a plain name comparison would stop the clip
  // here.
  animator->setBool("", false);
  world.advance(1.0);
  // 0.5 s and 1 s make 1.5 s, which wraps to 0.5 s and so to z = -2 again. A restart by any of the
  // calls above would give z = 0.
  EXPECT_TRUE(near(pose().localPosition(), Vec3(0, 0, -2))) << "still looping";
  // Setting a flag that no clip uses is not reported either.
  EXPECT_TRUE(takeLogLines().empty());
}

// Three positions against two times make the clip unusable, so the character keeps its idle
// position. The fault is logged once, not on each frame of the second that follows.
TEST_F(AnimatorTest, AClipWithMismatchedKeysIsReportedAndNotPlayed) {
  run->positions.push_back(Vec3(9, 9, 9));
  animator->setBool("run", true);
  world.advance(1.0);
  EXPECT_TRUE(near(pose().localPosition(), idlePosition));
  const std::vector<std::string> lines = takeLogLines();
  // Fatal on a mismatch, because the checks below index lines[0].
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/character"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("'run'"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("positions has 3 keys for 2 times"), std::string::npos) << lines[0];
}

// The track's barrier: the animator on the gate post, the clip on it turning the arm.
const char* kGateScene = R"({ "objects": [
  { "name": "Barrier", "components": [ { "type": "Animator" } ],
    "children": [
      { "name": "Arm", "position": [0, 1, 0] },
      { "name": "OpenClip", "components": [ { "type": "AnimationClip", "flag": "open",
          "times": [0, 0.5], "rotations": [[0, 0, 0], [0, 0, 80]], "target": "../Arm" } ] } ] } ] })";

// Loads the gate through a real scene file, so the test also covers how the clip's keys and its
// target path are read. The flag is set on Barrier, the clip sits on OpenClip, and "../Arm" leads
// from there to the object that turns.
struct GateTest : ::testing::Test {
  void SetUp() override {
    registerMotionTypes(Registry::instance());
    // The process id keeps test processes that run at the same time from sharing a file.
    file = std::filesystem::temp_directory_path() / ("sd_gate_" + std::to_string(::getpid()) + ".json");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader opens it.
    std::ofstream(file) << kGateScene;
    SceneFileResult loaded = loadSceneFile(file, "gate");
    // A fatal failure here skips the test body, which would otherwise use null pointers; TearDown
    // still runs and removes the file.
    ASSERT_TRUE(loaded.scene) << loaded.error;
    Scene& scene = world.adopt(std::move(loaded.scene));
    gate = scene.find("/Barrier")->getComponent<Animator>();
    arm = &scene.find("/Barrier/Arm")->transform();
  }
  void TearDown() override { std::filesystem::remove(file); }

  World world;
  std::filesystem::path file;
  Animator* gate = nullptr;
  Transform* arm = nullptr;
};

// 0.25 s is half of the 0.5 s clip, so the arm stands at 40 of 80 degrees. Closing does not play
// the clip backwards: the arm is back at its idle rotation as soon as the flag is cleared.
TEST_F(GateTest, OpenRaisesTheArmAndClosingLowersIt) {
  world.frames(1);
  gate->setBool("open", true);
  world.advance(0.25);
  EXPECT_TRUE(facesLike(arm->localRotation(), Vec3(0, 0, 40)));
  world.advance(1.0);
  EXPECT_TRUE(facesLike(arm->localRotation(), Vec3(0, 0, 80)));
  EXPECT_TRUE(near(arm->localPosition(), Vec3(0, 1, 0))) << "a rotation-only clip leaves the position alone";

  gate->setBool("open", false);
  EXPECT_TRUE(facesLike(arm->localRotation(), Vec3(0, 0, 0)));
  gate->setBool("open", true);
  world.advance(0.5);
  EXPECT_TRUE(facesLike(arm->localRotation(), Vec3(0, 0, 80))) << "it opens again";
}

}  // namespace
