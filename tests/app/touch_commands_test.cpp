// `touch` and `adcard` on a small screen: a tap fires the topmost button at the point, a
// panel over a button takes the tap, the house-ad card takes every tap while it is open and
// `adcard close` frees the screen again, as the card's close button does.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "platform/ads/ads.h"
#include "platform/device/device.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

namespace {

using platform::GameObject;
using platform::Output;
using platform::Vec3;

// Counts the taps its button gives it.
class Bell : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<Bell>& type) { type.operation("ring", &Bell::ring); }
  void ring() { ++rings; }
  int rings = 0;
};

class TouchCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Registry& registry = platform::Registry::instance();
    platform::registerWidgetTypes(registry);
    if (!registry.find("Bell")) registry.add<Bell>("Bell");
    scene = &world.emptyScene("screen");
    GameObject& canvas = scene->createObject("Canvas");
    canvas.addComponent<platform::UIRect>().stretch = true;
    // A button in the top-left corner, clear of where the card's game tiles lie.
    GameObject& corner = scene->createObject("Bell", &canvas.transform());
    auto& rect = corner.addComponent<platform::UIRect>();
    rect.anchor = {0.f, 1.f, 0.f};
    rect.pivot = {0.f, 1.f, 0.f};
    rect.size = {200.f, 100.f, 0.f};
    corner.addComponent<platform::Image>();
    bell = &corner.addComponent<Bell>();
    auto& button = corner.addComponent<platform::Button>();
    button.onClick.push_back({bell, "ring", 0, {}});
    // A panel that can cover it.
    cover = &scene->createObject("Cover", &canvas.transform());
    cover->addComponent<platform::UIRect>().stretch = true;
    cover->addComponent<platform::Image>();
    cover->setActive(false);
    app::addTouchCommands(console, taps, app::HeadlessScreen::fit);
  }

  Output run(const std::string& line, bool expectSuccess = true) {
    Output out;
    EXPECT_EQ(console.execute(line, out), expectSuccess) << line;
    return out;
  }
  void frames(double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
      world.frames(1);
      screen.afterFrame(1.0 / 60.0);
    }
  }

  testing_support::World world;
  platform::Scene* scene = nullptr;
  Bell* bell = nullptr;
  GameObject* cover = nullptr;
  platform::HouseAds ads;
  platform::HeadlessDevice device;
  app::HeadlessScreen screen{ads, &device};
  app::ScreenTaps taps{screen.input(), screen.ads()};
  platform::Console console;
};

TEST_F(TouchCommands, ATapFiresTheButtonAtThePointAndNothingElsewhere) {
  EXPECT_EQ(run("touch 100 50"), Output{"/Canvas/Bell"});
  EXPECT_EQ(bell->rings, 1);
  EXPECT_EQ(run("touch 640 600"), Output{"nothing"});
  EXPECT_EQ(bell->rings, 1);
}

TEST_F(TouchCommands, APanelOverTheButtonTakesTheTap) {
  cover->setActive(true);
  EXPECT_EQ(run("touch 100 50"), Output{"/Canvas/Cover"});
  EXPECT_EQ(bell->rings, 0);
}

TEST_F(TouchCommands, TheOpenCardTakesEveryTapUntilItIsClosed) {
  EXPECT_EQ(run("adcard"), Output{"closed"});
  ads.requestInterstitial();
  frames(platform::HouseAdsView::kSecondsToSettle + 0.1);
  ASSERT_EQ(run("adcard"), Output{"open"});
  EXPECT_EQ(run("touch 100 50"), Output{"adcard"});
  EXPECT_EQ(bell->rings, 0) << "the button under the card does not fire";
  EXPECT_TRUE(run("adcard close").empty());
  EXPECT_EQ(run("adcard"), Output{"closed"});
  EXPECT_EQ(run("touch 100 50"), Output{"/Canvas/Bell"});
  EXPECT_EQ(bell->rings, 1);
  EXPECT_EQ(run("adcard close", false), Output{"error: the advert card is not open"});
}

TEST_F(TouchCommands, PointsOffTheScreenAndWordsAreRefused) {
  EXPECT_EQ(run("touch 1281 10", false), Output{"error: touch takes a point of the 1280x720 screen: x 0..1280, y 0..720"});
  EXPECT_EQ(run("touch left 10", false), Output{"error: x must be a number, got 'left'"});
  EXPECT_EQ(run("touch 10", false), Output{"error: usage: touch X Y"});
  EXPECT_EQ(run("adcard open", false), Output{"error: usage: adcard [close]"});
}

}  // namespace
