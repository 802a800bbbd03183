// The frame's order and the wait rules that every timed sequence of the game relies on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/world.h"

using namespace platform;
using testing_support::kFrame;
using testing_support::World;

namespace {

// Points at the running test's lines. Callbacks that arrive while it is null are dropped.
std::vector<std::string>* journal = nullptr;
void note(const std::string& line) {
  if (journal) journal->push_back(line);
}

class Recorder : public Behaviour {
 public:
  // Registering `ping` by name is what lets invoke("ping", ...) find it.
  static void describe(TypeBuilder<Recorder>& type) { type.operation("ping", &Recorder::ping); }
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void FixedUpdate() override { note("FixedUpdate"); }
  void Update() override {
    note("Update");
    lastDelta = Time::deltaTime();
  }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void ping() { note("ping"); }
  // Starts at a value no frame delta has, so a zero read later must come from an Update.
  float lastDelta = -1.f;
};

class Waiter : public Behaviour {
 public:
  static void describe(TypeBuilder<Waiter>&) {}
  // `steps` tells how far the sequence got: 1 once it has started, 2 once the wait is over. Frame
  // and time are noted at the moment it resumes, since a test reads them only after the frame has
  // ended.
  Sequence waitThenMark(double seconds) {
    ++steps;
    co_await wait(seconds);
    resumedFrame = Time::frameCount();
    resumedUnscaled = Time::unscaledTime();
    ++steps;
  }
  int steps = 0;
  std::uint64_t resumedFrame = 0;
  double resumedUnscaled = -1.0;
};

struct FrameTest : ::testing::Test {
  void SetUp() override {
    Registry::instance().add<Recorder>("Recorder");
    Registry::instance().add<Waiter>("Waiter");
    journal = &lines;
  }
  // `lines` is declared after `world` and so destroyed before it. Clearing the pointer first keeps
  // an OnDisable during the world's destruction from writing into a dead vector.
  void TearDown() override { journal = nullptr; }
  World world;
  std::vector<std::string> lines;
};

TEST_F(FrameTest, LifecycleRunsInFrameOrder) {
  Scene& scene = world.emptyScene();
  auto& recorder = scene.createObject("r").addComponent<Recorder>();
  // Adding the component wakes it at once, before any frame has run; Start is left for the first
  // frame.
  ASSERT_EQ(lines, (std::vector<std::string>{"Awake", "OnEnable"}));
  lines.clear();
  // Even with no delay the call waits for its place in the next frame.
  recorder.invoke("ping", 0.0);
  // 0.02 s frames: exactly one fixed step each.
  world.frames(1, 0.02);
  EXPECT_EQ(lines, (std::vector<std::string>{"Start", "Update", "ping", "LateUpdate"}))
      << "FixedUpdate waits for Start; delayed calls fire after Update, before LateUpdate";
  lines.clear();
  world.frames(1, 0.02);
  EXPECT_EQ(lines, (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(FrameTest, HidingAndShowingRunsDisableAndEnableOnly) {
  Scene& scene = world.emptyScene();
  GameObject& parent = scene.createObject("parent");
  GameObject& child = scene.createObject("child", &parent.transform());
  child.addComponent<Recorder>();
  world.frames(1);
  lines.clear();
  parent.setActive(false);
  // The parent's state counts towards activeInHierarchy, while the child's own flag stays set,
  // which is why showing the parent is enough to bring it back.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  // An Update on the hidden child would show up in the journal during this frame.
  world.frames(1);
  parent.setActive(true);
  EXPECT_EQ(lines, (std::vector<std::string>{"OnDisable", "OnEnable"})) << "no Update while hidden, no second Awake";
}

TEST_F(FrameTest, ZeroWaitResumesOnTheNextFrameNotTheSame) {
  Scene& scene = world.emptyScene();
  auto& waiter = scene.createObject("w").addComponent<Waiter>();
  world.frames(1);
  const std::uint64_t startFrame = Time::frameCount();
  waiter.startSequence(waiter.waitThenMark(0.0));
  EXPECT_EQ(waiter.steps, 1) << "starting runs at once up to the first wait";
  world.frames(1);
  EXPECT_EQ(waiter.steps, 2);
  EXPECT_EQ(waiter.resumedFrame, startFrame + 1);
}

TEST_F(FrameTest, WaitsCountScaledTime) {
  Scene& scene = world.emptyScene();
  auto& waiter = scene.createObject("w").addComponent<Waiter>();
  Time::setTimeScale(0.5f);
  waiter.startSequence(waiter.waitThenMark(1.5));
  // At half speed 1.5 s of game time takes 3 s of real time, which is 180 frames of 1/60 s; 179 is
  // one short.
  world.frames(179);
  EXPECT_EQ(waiter.steps, 1) << "1.5 s at half speed is not over after 179 frames";
  world.frames(1);
  EXPECT_EQ(waiter.steps, 2);
  EXPECT_NEAR(waiter.resumedUnscaled, 3.0, 1e-9) << "it resumes after 3 s of real frames";
}

TEST_F(FrameTest, NothingResumesWhileTimeIsFrozenAndUpdateSeesZeroDelta) {
  Scene& scene = world.emptyScene();
  GameObject& object = scene.createObject("w");
  auto& waiter = object.addComponent<Waiter>();
  auto& recorder = object.addComponent<Recorder>();
  // The call and the sequence are both due with no delay, so frozen time is the one thing that can
  // hold them back for the 120 frames.
  recorder.invoke("ping", 0.0);
  waiter.startSequence(waiter.waitThenMark(0.0));
  Time::setTimeScale(0.f);
  lines.clear();
  world.frames(120);
  EXPECT_EQ(waiter.steps, 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ping"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FixedUpdate"), 0) << "no fixed steps at time scale 0";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Update"), 120);
  EXPECT_EQ(recorder.lastDelta, 0.f);
  Time::setTimeScale(1.f);
  // A single frame at normal speed releases both, and the call runs once despite the long hold.
  world.frames(1);
  EXPECT_EQ(waiter.steps, 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ping"), 1);
}

TEST_F(FrameTest, FixedStepsFollowScaledTime) {
  Scene& scene = world.emptyScene();
  scene.createObject("r").addComponent<Recorder>();
  // Fixed steps begin after Start, so this frame is spent before counting.
  world.frames(1, 0.02);  // Start
  lines.clear();
  Time::setTimeScale(2.f);
  world.frames(10, 0.02);  // 0.4 s of game time: 20 steps
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FixedUpdate"), 20);
}

TEST_F(FrameTest, SceneChangeEndsSequencesAndDelayedCalls) {
  Scene& scene = world.emptyScene();
  auto& waiter = scene.createObject("w").addComponent<Waiter>();
  waiter.startSequence(waiter.waitThenMark(1.0));
  waiter.invoke("ping", 1.0);
  // Confirms that the sequence is pending, so that the zero after the scene change means it was
  // ended.
  EXPECT_EQ(Scheduler::instance().sequenceCount(), 1u);
  world.emptyScene("next");
  // The waiter belonged to the scene that was replaced, so the test asks the scheduler and leaves
  // the old reference alone.
  EXPECT_EQ(Scheduler::instance().sequenceCount(), 0u);
  EXPECT_EQ(Scheduler::instance().delayedCallCount(), 0u);
  world.frames(120);
  EXPECT_TRUE(lines.empty());
}

TEST_F(FrameTest, RemovedBehaviourStopsAndItsSequencesEnd) {
  Scene& scene = world.emptyScene();
  GameObject& object = scene.createObject("w");
  auto& waiter = object.addComponent<Waiter>();
  waiter.startSequence(waiter.waitThenMark(0.5));
  waiter.removeSelf();
  // 60 frames are about 1 s, twice the wait, so a sequence that had survived the removal would
  // have resumed by now. The checks go through the object and the scheduler, not the removed
  // behaviour.
  world.frames(60);
  EXPECT_EQ(object.getComponent<Waiter>(), nullptr);
  EXPECT_EQ(Scheduler::instance().sequenceCount(), 0u);
}

TEST_F(FrameTest, DelayedCallOfAnUnknownNameCallsNothing) {
  Scene& scene = world.emptyScene();
  auto& recorder = scene.createObject("r").addComponent<Recorder>();
  recorder.invoke("driving", 2.0);
  // No frame has run and the delay is 2 s, so the name must have been looked up and turned down at
  // the time of the request.
  EXPECT_EQ(Scheduler::instance().delayedCallCount(), 0u);
}

}  // namespace
