#pragma once
// The desktop's house adverts: what HouseAds shows on screen and how a finger uses it.
//   Banners   a strip at the top edge for each banner the game shows: the left one promotes
//             the first sibling game, the right one the second. Each keeps to its half of the
//             top edge, in the spot nearest its corner that covers nothing of the HUD; where
//             every spot covers something, the one that covers the least, buttons counting far
//             more than panels, text and the minimap. A tap opens the game's store page.
//   The card  an interstitial promoting both games with a close button, over a dimmed screen.
//             It must never catch a tap meant for the game. A request waits until the screen it
//             interrupts has settled (nothing on it moved or changed for kSecondsToSettle, and
//             no next scene loading), so
//             the player sees the new screen first and then the card; a request whose screen
//             does not settle soon (kLongestWait), or whose screen ends, goes unfilled, so it
//             never comes up later over a level being played. No game's tile may lie over a
//             button of the screen below, where a tap aimed at the button would open a store
//             page: the card moves up or down the screen and, if it must, shrinks (to
//             kSmallestCardScale) to keep its tiles off the buttons; where no place does, the
//             request goes unfilled. Requests that come too soon after a card (kSecondsBetweenCards) go
//             unfilled too, as an ad network's would; every request is still counted. While it
//             is open it takes every finger; for its first moment (kSecondsBeforeTilesTakeTaps)
//             its game tiles take no tap, after that a tap on a game opens its page and closes
//             the card; the close button just closes it. The end of its scene closes it.
// The names and pages come from assets/settings/links.json (the menus' links); without the
// file the adverts still show, without text, and open nothing.
// Geometry is in window pixels, from the UI's canvas fit, so tests need no window.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ads/ads.h"
#include "platform/device/device.h"
#include "platform/render/ui_types.h"
#include "platform/render/viewport.h"
#include "platform/ui/ui.h"

namespace platform {

struct SiblingGame {
  std::string name;
  std::string address;
};

struct HouseAdLinks {
  std::array<SiblingGame, 2> games;
};

// From the JSON of links.json; false with `error` when it is not JSON or not an object. Keys
// that are missing leave their text empty.
bool parseHouseAdLinks(std::string_view json, HouseAdLinks& links, std::string& error);
// Reads settings/links.json through the asset reader; logs one line and returns empty links
// when it is absent or broken.
HouseAdLinks loadHouseAdLinks();

class HouseAdsView : public ui::PointerLayer {
 public:
  // Real seconds that must pass after a card is closed before another request is filled.
  static constexpr double kSecondsBetweenCards = 60.0;
  // Real seconds the screen must stay unchanged before a requested card shows over it.
  static constexpr double kSecondsToSettle = 1.2;  // past the game's one-second loading covers
  // A request still waiting after this long is dropped.
  static constexpr double kLongestWait = 4.0;
  // Real seconds after the card opens in which its game tiles ignore taps.
  static constexpr double kSecondsBeforeTilesTakeTaps = 1.0;
  // Reference pixels.
  static constexpr float kBannerWidth = 300.0f;
  static constexpr float kBannerHeight = 48.0f;
  static constexpr float kBannerEdgeMargin = 6.0f;  // from the screen's edges
  static constexpr float kBannerStep = 10.0f;       // between the spots tried along the edge
  static constexpr float kCardWidth = 760.0f;
  static constexpr float kCardHeight = 440.0f;
  static constexpr float kSmallestCardScale = 0.6f;

  // `device` may be null (nothing opens). Both must outlive the view.
  HouseAdsView(AdService& ads, DeviceService* device, HouseAdLinks links);

  // Once a frame, before input, with real time: takes new interstitial requests and opens the
  // card once its screen has settled, or drops them.
  void update(double realSeconds);
  // The scene the card or its request belonged to is gone: the card closes, a request is dropped.
  void sceneEnded();
  // While the next scene loads, the screen is on its way out: a request waits (and goes with it).
  void setSceneChanging(bool changing) { sceneChanging_ = changing; }
  // The window's fit and what lies under the adverts (the UI, and the minimaps' corners in
  // window pixels), for the geometry below: once a frame, before drawing. Input uses the
  // geometry of the frame last drawn, which is what the player saw.
  void arrange(const ui::UiLayout& layout, const std::vector<render::Viewport>& minimaps = {});
  const ui::CanvasFit& fit() const { return fit_; }

  bool bannerLeftVisible() const { return ads_.bannerLeftShown(); }
  bool bannerRightVisible() const { return ads_.bannerRightShown(); }
  bool cardVisible() const { return cardOpen_; }
  // A request taken and waiting for its screen to settle.
  bool cardPending() const { return pending_; }
  // The game tiles take taps (the card has been open long enough).
  bool tilesTakeTaps() const { return cardOpen_ && now_ - openedAt_ >= kSecondsBeforeTilesTakeTaps; }
  render::Rect bannerLeftRect() const { return bannerLeft_; }
  render::Rect bannerRightRect() const { return bannerRight_; }
  render::Rect cardRect() const;
  // The card's size against its full size (1 unless it shrank to keep clear of buttons).
  float cardScale() const { return cardScale_; }
  render::Rect closeButtonRect() const;
  render::Rect gameTileRect(int game) const;  // 0 or 1
  render::Rect playButtonRect(int game) const;

  const HouseAdLinks& links() const { return links_; }
  // The card's close button, as a finger would press it.
  void close();

  bool fingerDown(int finger, glm::vec2 position) override;
  void fingerUp(int finger, glm::vec2 position, bool cancelled) override;

 private:
  enum class Spot { None, Card, Close, Game0, Game1, BannerLeft, BannerRight };
  Spot spotAt(glm::vec2 position) const;
  void dropRequest();
  // Where the card's tiles cover none of the screen's buttons: sets its place and size and
  // returns true, or false when there is no such place.
  bool placeCard();
  bool tilesClearOfButtons() const;
  void openGame(int game);
  float px(float referencePixels) const { return referencePixels * fit_.scale; }
  float cardPx(float referencePixels) const { return referencePixels * fit_.scale * cardScale_; }
  render::Rect bannerSpot(bool left, float fromSide) const;
  render::Rect clearestSpot(bool left, const ui::UiLayout& layout, const std::vector<render::Viewport>& minimaps) const;

  AdService& ads_;
  DeviceService* device_;
  HouseAdLinks links_;
  ui::CanvasFit fit_;
  render::Rect bannerLeft_;
  render::Rect bannerRight_;
  bool cardOpen_ = false;
  bool cardEverShown_ = false;
  bool pending_ = false;
  double pendingSince_ = 0.0;
  double openedAt_ = 0.0;
  std::uint64_t screenSignature_ = 0;  // of the frame last arranged
  double screenChangedAt_ = 0.0;
  std::vector<render::Rect> buttons_;  // of the frame last arranged: what a finger could press
  float cardScale_ = 1.0f;
  float cardTop_ = -1.0f;  // window pixels; below 0 the card sits in the middle
  bool sceneChanging_ = false;
  int requestsSeen_ = 0;
  double now_ = 0.0;
  double lastClosed_ = 0.0;
  std::array<Spot, ui::UiInput::kMaxFingers> pressed_{};
};

}  // namespace platform
