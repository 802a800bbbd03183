// The house adverts as the player meets them: banners along the top edge, clear of the
// HUD's corner buttons; a card that opens only on a fresh request, takes every finger while
// open, closes on its button and opens a sibling game's page on a tap.
#include <gtest/gtest.h>

#include "platform/ads/house_ads_view.h"
#include "platform/device/device.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

namespace platform {
namespace {

// The order matters: the left banner opens game 0, while the right banner and play button 1 of the
// card open game 1. The tests tell the two apart by address.
HouseAdLinks twoGames() {
  HouseAdLinks links;
  links.games[0] = {"City Bus Driver", "https://example.com/citybus"};
  links.games[1] = {"Coach Bus Highway", "https://example.com/coachbus"};
  return links;
}

class HouseAdsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerWidgetTypes(Registry::instance());
    scene = &world.emptyScene("hud");
    arrange(1280.f, 720.f);
  }
  // Rebuilds the layout from the scene, then has the view place itself against it. After adding
  // objects a test must come through here, directly or by run(), before it reads a rectangle.
  void arrange(float width, float height, const std::vector<render::Viewport>& minimaps = {}) {
    layout.build(*scene, ui::CanvasFit::forWindow(width, height));
    view.arrange(layout, minimaps);
  }
  // Gives the object an Image but no Button; a caller that needs something to press adds one to
  // the returned object. Anchors count upwards, so an anchor y of 1 is the top edge.
  GameObject& panel(const char* name, Vec3 anchor, Vec3 pivot, Vec3 offset, Vec3 size) {
    GameObject& object = scene->createObject(name);
    auto& rect = object.addComponent<UIRect>();
    rect.anchor = anchor;
    rect.pivot = pivot;
    rect.offset = offset;
    rect.size = size;
    object.addComponent<Image>();
    return object;
  }
  // A button in the top-left corner, as a HUD's cash or pause button sits.
  void cornerButton(Vec3 anchor, Vec3 pivot) {
    // Serves either top corner: the sign of the x offset follows the anchor, so the button always
    // sits 20 units in from its side. At 1280x720 it spans x 20 to 240 on the left or 1040 to 1260
    // on the right, and y 18 to 82.
    GameObject& object = scene->createObject("CornerButton");
    auto& rect = object.addComponent<UIRect>();
    rect.anchor = anchor;
    rect.pivot = pivot;
    rect.offset = {anchor.x > 0.5f ? -20.f : 20.f, -18.f, 0.f};
    rect.size = {220.f, 64.f, 0.f};
    object.addComponent<Button>();
  }
  void tap(const render::Rect& rect) {
    view.fingerDown(0, rect.centre());
    view.fingerUp(0, rect.centre(), false);
  }
  // Real time passing frame by frame on an unchanged screen, as the window runs.
  void run(double seconds) {
    // Steps of 0.02 s, so one second is about 50 frames. Each frame arranges at 1280x720 with no
    // minimaps, which replaces any other window size or minimap a test had set.
    for (double t = 0.0; t < seconds; t += 0.02) {
      view.update(0.02);
      arrange(1280.f, 720.f);
    }
  }
  // A request, and the card once the screen has settled and its tiles take taps.
  void openCard() {
    // The extra 0.05 s carries the clock past the settling limit despite rounding. A failed ASSERT
    // leaves only this helper, not the test that called it.
    ads.requestInterstitial();
    run(HouseAdsView::kSecondsToSettle + 0.05);
    ASSERT_TRUE(view.cardVisible());
    run(HouseAdsView::kSecondsBeforeTilesTakeTaps);
    ASSERT_TRUE(view.tilesTakeTaps());
  }

  testing_support::World world;
  Scene* scene = nullptr;
  HouseAds ads;
  HeadlessDevice device;
  // Declared after ads and device because it is built from both: members are constructed in this
  // order and destroyed in reverse.
  HouseAdsView view{ads, &device, twoGames()};
  ui::UiLayout layout;
};

bool overlaps(const render::Rect& a, const render::Rect& b) {
  // Strict comparisons, so rectangles that only share an edge do not overlap: one ending at x 240
  // is clear of one starting at 240.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(HouseAdsViewTest, BannersShowOnlyWhenTheGameShowsThem) {
  EXPECT_FALSE(view.bannerLeftVisible());
  EXPECT_FALSE(view.bannerRightVisible());
  // No frame runs between these calls and the checks, so the view has to reflect a show or hide at
  // once.
  ads.showBannerTopRight();
  EXPECT_FALSE(view.bannerLeftVisible());
  EXPECT_TRUE(view.bannerRightVisible());
  ads.showBannerTopLeft();
  ads.hideBannerTopLeft();
  EXPECT_FALSE(view.bannerLeftVisible());
}

TEST_F(HouseAdsViewTest, BannersLieAlongTheTopEdgeOnTheirOwnSide) {
  for (const glm::vec2 window : {glm::vec2(1280, 720), glm::vec2(2560, 1440), glm::vec2(2340, 1080)}) {
    SCOPED_TRACE(window.x);
    arrange(window.x, window.y);
    // The banner constants are in canvas units and the rectangles in window pixels, hence the
    // scale. The third window is wider in shape than the other two, so it also tries a different
    // aspect ratio.
    const float scale = view.fit().scale;
    for (const render::Rect& banner : {view.bannerLeftRect(), view.bannerRightRect()}) {
      EXPECT_NEAR(banner.y, HouseAdsView::kBannerEdgeMargin * scale, 0.01f);
      EXPECT_NEAR(banner.height, HouseAdsView::kBannerHeight * scale, 0.01f);
      EXPECT_GE(banner.x, 0.f);
      EXPECT_LE(banner.x + banner.width, window.x);
    }
    EXPECT_LT(view.bannerLeftRect().x + view.bannerLeftRect().width, window.x / 2.f);
    EXPECT_GT(view.bannerRightRect().x, window.x / 2.f);
  }
}

TEST_F(HouseAdsViewTest, ABannerMovesInwardsClearOfAButtonInItsCorner) {
  const render::Rect freeCorner = view.bannerLeftRect();
  EXPECT_NEAR(freeCorner.x, HouseAdsView::kBannerEdgeMargin, 0.01f) << "a free corner holds the banner";
  cornerButton({0.f, 1.f, 0.f}, {0.f, 1.f, 0.f});
  cornerButton({1.f, 1.f, 0.f}, {1.f, 1.f, 0.f});
  arrange(1280.f, 720.f);
  for (const ui::UiNode& node : layout.nodes()) {
    EXPECT_FALSE(overlaps(node.rect, view.bannerLeftRect()));
    EXPECT_FALSE(overlaps(node.rect, view.bannerRightRect()));
  }
  EXPECT_NEAR(view.bannerLeftRect().y, freeCorner.y, 0.01f) << "still at the top edge";
  // The button ends at x 240, so a banner starting before 300 has moved at most 60 pixels further
  // than it had to.
  EXPECT_LT(view.bannerLeftRect().x, 300.f) << "as near its corner as it can be";
}

TEST_F(HouseAdsViewTest, AMinimapInTheCornerPushesTheBannerInwards) {
  // A minimap is a viewport, not a node of the layout, so it reaches the view only through the
  // second argument of arrange. This one spans x 1010 to 1260 and y 20 to 200.
  const render::Viewport minimap{1010, 20, 250, 180};
  arrange(1280.f, 720.f, {minimap});
  const render::Rect right = view.bannerRightRect();
  EXPECT_FALSE(overlaps(right, {1010, 20, 250, 180}));
  EXPECT_GT(right.x, 640.f);
}

TEST_F(HouseAdsViewTest, WhereEverySpotCoversSomethingButtonsAreSparedFirst) {
  // A HUD whose top band is full: a strip of panels along it, and a button in the corner.
  panel("TopStrip", {0.5f, 1.f, 0.f}, {0.5f, 1.f, 0.f}, {0.f, -4.f, 0.f}, {1280.f, 40.f, 0.f});
  cornerButton({1.f, 1.f, 0.f}, {1.f, 1.f, 0.f});
  arrange(1280.f, 720.f);
  for (const ui::UiNode& node : layout.nodes()) {
    // Only nodes that take fingers are checked. The strip spans the full width from y 4 to 44, so
    // no sideways move could clear it, and covering it is the accepted cost.
    if (node.takesFingers()) {
      EXPECT_FALSE(overlaps(node.rect, view.bannerRightRect()));
    }
  }
  EXPECT_GT(view.bannerRightRect().x, 640.f);
}

TEST_F(HouseAdsViewTest, ABackdropBehindEverythingDoesNotCount) {
  // It fills the whole canvas. Counted as an obstacle, it would make every spot equally covered
  // and could push the banner out of a corner that is really free.
  panel("Backdrop", {0.5f, 0.5f, 0.f}, {0.5f, 0.5f, 0.f}, {0.f, 0.f, 0.f}, {1280.f, 720.f, 0.f});
  arrange(1280.f, 720.f);
  EXPECT_NEAR(view.bannerLeftRect().x, HouseAdsView::kBannerEdgeMargin, 0.01f);
}

TEST_F(HouseAdsViewTest, TheCardOpensOnARequestAndClosesOnItsButton) {
  openCard();
  const render::Rect card = view.cardRect();
  EXPECT_NEAR(card.x + card.width / 2.f, 640.f, 0.01f);
  EXPECT_NEAR(card.y + card.height / 2.f, 360.f, 0.01f);
  // The point is near the bottom left of the window, far from the card's centre. The press is
  // swallowed, so nothing below gets it, and it does not dismiss the card either.
  EXPECT_TRUE(view.fingerDown(1, {10.f, 700.f})) << "an open card takes every finger";
  view.fingerUp(1, {10.f, 700.f}, false);
  EXPECT_TRUE(view.cardVisible());
  tap(view.closeButtonRect());
  EXPECT_FALSE(view.cardVisible());
  // The view and the ads object both know about the open card, so closing it in one has to clear
  // it in the other.
  EXPECT_FALSE(ads.interstitialOpen());
  EXPECT_EQ(device.counts().openUrl, 0);
}

TEST_F(HouseAdsViewTest, ATapOnAGameOpensItsPageAndClosesTheCard) {
  openCard();
  tap(view.playButtonRect(1));
  EXPECT_FALSE(view.cardVisible());
  ASSERT_EQ(device.openedUrls().size(), 1u);
  EXPECT_EQ(device.openedUrls()[0], "https://example.com/coachbus");
}

TEST_F(HouseAdsViewTest, APressThatSlidesOffTheCloseButtonDoesNotClose) {
  openCard();
  view.fingerDown(0, view.closeButtonRect().centre());
  // The release lands on the card's centre, not on the button: a press counts only when it starts
  // and ends on the same control.
  view.fingerUp(0, view.cardRect().centre(), false);
  EXPECT_TRUE(view.cardVisible());
}

TEST_F(HouseAdsViewTest, RequestsTooSoonAfterACardGoUnfilledAndLateOnesNever) {
  openCard();
  view.close();
  ads.requestInterstitial();
  run(1.0);
  EXPECT_FALSE(view.cardVisible()) << "a second card a second later would nag";
  EXPECT_FALSE(ads.interstitialOpen());
  // By now more than the whole gap has passed since the card closed, so the refused request would
  // show here if it had been kept. The openCard below then proves that a fresh request is filled
  // again.
  run(HouseAdsView::kSecondsBetweenCards);
  EXPECT_FALSE(view.cardVisible()) << "an old request never comes up later, over a level";
  openCard();
  // The first openCard, the refused request and the second openCard make three.
  EXPECT_EQ(ads.counts().interstitial, 3) << "every request is counted, filled or not";
}

// A tap right after a pause tap is meant for the pause menu, not for a card that came up
// under the finger: the card waits for the screen, and its tiles wait a moment more.
TEST_F(HouseAdsViewTest, TheCardShowsOnceTheScreenHasSettledAndItsTilesIgnoreTheFirstMoment) {
  ads.requestInterstitial();
  run(HouseAdsView::kSecondsToSettle / 2);
  EXPECT_FALSE(view.cardVisible());
  EXPECT_TRUE(view.cardPending());
  // The screen changes under the waiting request (a panel opens): the wait starts again.
  panel("NewPanel", {0.5f, 0.2f, 0.f}, {0.5f, 0.5f, 0.f}, {}, {300.f, 80.f, 0.f});
  // Since the request, 0.5 + 0.8 = 1.3 settling times have passed, but only 0.8 since the panel
  // appeared. The next run brings that to 1.2, and the card shows.
  run(HouseAdsView::kSecondsToSettle * 0.8);
  EXPECT_FALSE(view.cardVisible()) << "the new screen had not settled yet";
  run(HouseAdsView::kSecondsToSettle * 0.4);
  ASSERT_TRUE(view.cardVisible());

  // Taps take no time on the view's clock, so both fall in the moment just after the card
  // appeared.
  tap(view.playButtonRect(0));
  tap(view.gameTileRect(1));
  EXPECT_EQ(device.counts().openUrl, 0) << "its tiles take no tap in the first moment";
  EXPECT_TRUE(view.cardVisible());
  run(HouseAdsView::kSecondsBeforeTilesTakeTaps);
  tap(view.playButtonRect(0));
  EXPECT_EQ(device.counts().openUrl, 1);
  EXPECT_FALSE(view.cardVisible());
}

bool tilesClear(const HouseAdsView& view, const render::Rect& button) {
  // Only the two tiles count; the rest of the card may lie over a button, as a tap there opens no
  // game.
  return !overlaps(view.gameTileRect(0), button) && !overlaps(view.gameTileRect(1), button);
}

// A tap aimed at a menu's button must never land on a game's tile: the card moves, or
// shrinks, to keep its tiles off the buttons, and where it cannot, it does not come.
TEST_F(HouseAdsViewTest, TheCardKeepsItsTilesOffTheButtonsOfTheScreenBelow) {
  struct Case {
    const char* what;
    Vec3 anchor;
    Vec3 size;
    bool centred;
  };
  // At 1280x720 RESUME spans x 340 to 530 and y 318 to 402, so a centred card has to move up or
  // down. In the last case the rows span y 246 to 330 and 570 to 654, leaving 240 pixels between
  // them.
  const Case cases[] = {
      {"a button in a corner", {0.95f, 0.1f, 0.f}, {80.f, 80.f, 0.f}, true},
      {"RESUME in the middle", {0.34f, 0.5f, 0.f}, {190.f, 84.f, 0.f}, false},
      {"a row of buttons low on a panel", {0.5f, 0.28f, 0.f}, {700.f, 84.f, 0.f}, false},
      {"two rows, the card shrinks between", {0.5f, 0.15f, 0.f}, {700.f, 84.f, 0.f}, false},
  };
  for (const Case& c : cases) {
    // A new scene for each case keeps the buttons of earlier cases out; panel() adds to whatever
    // scene points at.
    scene = &world.emptyScene(c.what);
    GameObject& button = panel("Button", c.anchor, {0.5f, 0.5f, 0.f}, {}, c.size);
    button.addComponent<Button>();
    // True when the label starts with "two rows", so rewording that label would drop the second
    // button from its case.
    if (std::string(c.what).rfind("two rows", 0) == 0) {
      panel("Upper", {0.5f, 0.6f, 0.f}, {0.5f, 0.5f, 0.f}, {}, {700.f, 84.f, 0.f}).addComponent<Button>();
    }
    HouseAds fresh;
    // A new view has shown no card yet, so the gap between cards cannot hold this one back.
    HouseAdsView placed(fresh, &device, twoGames());
    layout.build(*scene, ui::CanvasFit::forWindow(1280.f, 720.f));
    fresh.requestInterstitial();
    // At most 100 frames of 0.02 s, two seconds in all. The layout is built once, since nothing in
    // the scene changes while the card waits.
    for (int frame = 0; frame < 100 && !placed.cardVisible(); ++frame) {
      placed.update(0.02);
      placed.arrange(layout);
    }
    ASSERT_TRUE(placed.cardVisible()) << c.what;
    for (const ui::UiNode& node : layout.nodes()) {
      if (node.takesFingers()) EXPECT_TRUE(tilesClear(placed, node.rect)) << c.what;
    }
    const render::Rect card = placed.cardRect();
    // Checked both ways: a card that should stay must be within half a pixel of the middle, and
    // one that should move must not be.
    EXPECT_EQ(std::abs(card.y + card.height / 2.f - 360.f) < 0.5f, c.centred) << c.what;
    EXPECT_GE(card.y, 0.f) << c.what;
    EXPECT_LE(card.y + card.height, 720.f) << c.what;
    EXPECT_GE(placed.cardScale(), HouseAdsView::kSmallestCardScale) << c.what;
  }
}

TEST_F(HouseAdsViewTest, NoCardWhereEveryPlaceWouldPutATileOverAButton) {
  // A tall column of buttons where both tiles would go, whatever the card's height.
  for (float x : {0.35f, 0.65f}) {
    // The columns span x 418 to 478 and 802 to 862 over the full height, so moving the card up or
    // down cannot free its tiles.
    panel("Column", {x, 0.5f, 0.f}, {0.5f, 0.5f, 0.f}, {}, {60.f, 720.f, 0.f}).addComponent<Button>();
  }
  arrange(1280.f, 720.f);
  ads.requestInterstitial();
  // Runs past the longest wait, after which the request is given up rather than left pending.
  run(HouseAdsView::kLongestWait + 1.0);
  EXPECT_FALSE(view.cardVisible());
  EXPECT_FALSE(view.cardPending());
  EXPECT_FALSE(ads.interstitialOpen()) << "the request goes unfilled";
  EXPECT_EQ(ads.counts().interstitial, 1);
}

TEST_F(HouseAdsViewTest, ARequestWaitsWhileTheNextSceneLoads) {
  ads.requestInterstitial();
  view.setSceneChanging(true);  // a restart's loading cover, the level loading behind it
  run(HouseAdsView::kLongestWait / 2);
  EXPECT_FALSE(view.cardVisible());
  EXPECT_TRUE(view.cardPending());
  // The scene ends while the request is still held back, so lifting the hold afterwards finds
  // nothing to show.
  view.sceneEnded();
  view.setSceneChanging(false);
  run(HouseAdsView::kSecondsToSettle * 2);
  EXPECT_FALSE(view.cardVisible()) << "it went with the scene it was asked in";
}

TEST_F(HouseAdsViewTest, TheEndOfItsSceneClosesTheCardAndDropsARequest) {
  openCard();
  view.sceneEnded();
  EXPECT_FALSE(view.cardVisible());
  EXPECT_FALSE(ads.interstitialOpen());
  // Waits out the gap between cards, so that the missing card below can only be due to the scene's
  // end.
  run(HouseAdsView::kSecondsBetweenCards + 1.0);
  ads.requestInterstitial();
  run(0.1);
  view.sceneEnded();
  run(HouseAdsView::kSecondsToSettle * 2);
  EXPECT_FALSE(view.cardVisible()) << "a request of the scene that ended shows nothing in the next";
}

TEST_F(HouseAdsViewTest, BannerTapsOpenTheirGameAndFingersElsewherePassThrough) {
  ads.showBannerTopLeft();
  ads.showBannerTopRight();
  tap(view.bannerLeftRect());
  tap(view.bannerRightRect());
  ASSERT_EQ(device.openedUrls().size(), 2u);
  EXPECT_EQ(device.openedUrls()[0], "https://example.com/citybus");
  EXPECT_EQ(device.openedUrls()[1], "https://example.com/coachbus");
  // With no card open, a finger away from the banners is not taken and stays free for the screen
  // below.
  EXPECT_FALSE(view.fingerDown(0, {640.f, 600.f}));
}

TEST(HouseAdLinksTest, NamesAndPagesComeFromTheLinksFile) {
  HouseAdLinks links;
  std::string error;
  ASSERT_TRUE(parseHouseAdLinks(R"({"siblingGame1Name": "A", "siblingGame1StorePage": "https://a",
                                    // the menus' file may carry comments
                                    "siblingGame2Name": "B"})",
                                links, error))
      << error;
  EXPECT_EQ(links.games[0].name, "A");
  EXPECT_EQ(links.games[0].address, "https://a");
  EXPECT_EQ(links.games[1].name, "B");
  EXPECT_EQ(links.games[1].address, "") << "a missing page opens nothing";
  EXPECT_FALSE(parseHouseAdLinks("{ not json", links, error));
  EXPECT_FALSE(error.empty());
  // This is valid JSON, but a list rather than an object with named entries, so it is refused too.
  EXPECT_FALSE(parseHouseAdLinks("[1, 2]", links, error));
}

}  // namespace
}  // namespace platform
