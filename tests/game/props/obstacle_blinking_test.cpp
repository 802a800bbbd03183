// The blinking obstacle, frame by frame at 60 fps: 0.05 s = 3 frames, 0.1 s = 6 frames.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "game/props/obstacle_blinking.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/render/scene_components.h"
#include "support/world.h"

using namespace platform;
using testing_support::World;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kOwnColor{0.2f, 0.4f, 0.6f, 1.f};
constexpr int kFlashFrames = 3;
constexpr int kGapFrames = 6;
// The gap after the last flash counts as part of the run, so the blinking flag is expected to drop
// only after frame 45, not when the last red ends at frame 39.
constexpr int kRunFrames = 5 * (kFlashFrames + kGapFrames);  // 45 frames: 0.75 s

struct ObstacleBlinkingTest : ::testing::Test {
  void SetUp() override {
    registerRenderComponentTypes(Registry::instance());
    game::registerGameTypes(Registry::instance());
    // Buzzes are counted only with this on; the test for other devices switches it off again
    // before its hit.
    device.setAndroid(true);
    services().setDevice(&device);
    Scene& scene = world.emptyScene();
    GameObject& obstacle = scene.createObject("cone");
    renderer = &obstacle.addComponent<MeshRenderer>();
    renderer->color = kOwnColor;
    blinker = &obstacle.addComponent<game::ObstacleBlinking>();
    player = &scene.createObject("car");
    player->setTag("Player");
    world.frames(1);  // Start: the obstacle learns its own colour
  }
  // The services hold a plain pointer to the fixture's device, so it is cleared before the fixture
  // and its device are destroyed.
  void TearDown() override { services().setDevice(nullptr); }

  bool isBlinking() const {
    // Goes through the registered type information, so the field must stay registered under this
    // name and hold a bool; std::get throws on another type.
    const Value value = blinker->type().field("isBlinking")->get(blinker);
    return std::get<bool>(value.data);
  }
  // One letter per frame from the hit on: R red, o its own colour.
  std::string colours(int frames) {
    std::string seen;
    for (int i = 0; i < frames; ++i) {
      // The colour is read before the frame is stepped, so the first letter is the state right
      // after the hit. A colour that is neither red nor the obstacle's own becomes '?' and fails
      // the comparison.
      seen += renderer->color == kRed ? 'R' : renderer->color == kOwnColor ? 'o' : '?';
      world.frames(1);
    }
    return seen;
  }
  int vibrations() const { return device.counts().vibrate; }

  World world;
  HeadlessDevice device;
  MeshRenderer* renderer = nullptr;
  game::ObstacleBlinking* blinker = nullptr;
  GameObject* player = nullptr;
};

TEST_F(ObstacleBlinkingTest, FlashesFiveTimesThenShowsItsOwnColour) {
  blinker->OnCollisionEnter(*player);
  EXPECT_TRUE(isBlinking());
  const std::string oneFlash = std::string(kFlashFrames, 'R') + std::string(kGapFrames, 'o');
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += oneFlash;
  EXPECT_EQ(colours(kRunFrames), expected);
  EXPECT_FALSE(isBlinking());
  EXPECT_EQ(colours(30), std::string(30, 'o'));
}

TEST_F(ObstacleBlinkingTest, ASecondHitDuringARunAddsNoFlashesButBuzzesAgain) {
  blinker->OnCollisionEnter(*player);
  EXPECT_EQ(vibrations(), 1);
  // These frames read RRRooooooRRR, so the second hit lands just as the second flash ends, well
  // inside the run.
  const std::string before = colours(12);  // 0.2 s
  blinker->OnCollisionEnter(*player);
  EXPECT_EQ(vibrations(), 2) << "every hit buzzes, even during a run";
  const std::string after = colours(60);

  const std::string seen = before + after;
  // The fifth flash starts at index 4 * 9 = 36 and its last red is 38, which is 45 - 6 - 1. A
  // restarted or extended run would push that index further out.
  EXPECT_EQ(seen.find_last_of('R'), std::string::size_type(kRunFrames - kGapFrames - 1));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 'R'), 5 * kFlashFrames) << seen;
  // The second hit came at frame 12, so its repeat is due 30 frames later, at frame 42, within the
  // 72 frames run so far.
  EXPECT_EQ(vibrations(), 4) << "each hit buzzes again after 0.5 s";
}

TEST_F(ObstacleBlinkingTest, TheSecondBuzzComesAfterTheVibrateDuration) {
  blinker->OnCollisionEnter(*player);
  world.frames(29);
  EXPECT_EQ(vibrations(), 1);
  world.frames(1);  // 0.5 s
  EXPECT_EQ(vibrations(), 2);
}

TEST_F(ObstacleBlinkingTest, ACountOfZeroFlashesNothing) {
  blinker->blinkCount = 0;
  blinker->OnCollisionEnter(*player);
  EXPECT_FALSE(isBlinking());
  // The 30 frames also cover the 0.5 s until the repeat buzz, which is why two are expected next:
  // a count of zero stops the flashes but not the buzzing.
  EXPECT_EQ(colours(30), std::string(30, 'o'));
  EXPECT_EQ(vibrations(), 2);
}

TEST_F(ObstacleBlinkingTest, OffAPhoneItFlashesWithoutBuzzing) {
  device.setAndroid(false);
  blinker->OnCollisionEnter(*player);
  EXPECT_EQ(colours(kRunFrames).substr(0, kFlashFrames), "RRR");
  // The 45 frames above outlast the 0.5 s delay, so zero rules out the repeat as well as the first
  // buzz.
  EXPECT_EQ(vibrations(), 0);
}

TEST_F(ObstacleBlinkingTest, AnythingButThePlayerIsIgnored) {
  GameObject& traffic = world.scene()->createObject("fake car");
  traffic.setTag("Untagged");
  blinker->OnCollisionEnter(traffic);
  EXPECT_FALSE(isBlinking());
  EXPECT_EQ(colours(20), std::string(20, 'o'));
  EXPECT_EQ(vibrations(), 0);
}

TEST(ObstacleBlinkingWithoutRenderer, SaysSoAndStillRunsItsTimer) {
  setLogEcho(false);
  World world;
  game::registerGameTypes(Registry::instance());
  GameObject& obstacle = world.emptyScene().createObject("bare");
  auto& blinker = obstacle.addComponent<game::ObstacleBlinking>();
  GameObject& player = world.scene()->createObject("car");
  player.setTag("Player");
  // Drained just before the first frame, so the one line expected is the complaint made when the
  // component starts.
  takeLogLines();
  world.frames(1);
  const std::vector<std::string> lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/bare"), std::string::npos) << lines[0];
  blinker.OnCollisionEnter(player);
  world.frames(kRunFrames);
  EXPECT_FALSE(std::get<bool>(blinker.type().field("isBlinking")->get(&blinker).data));
  setLogEcho(true);
}

}  // namespace
