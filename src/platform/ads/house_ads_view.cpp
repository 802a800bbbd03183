/*
 * Turns the ad service's interstitial requests and banner flags into rectangles on screen and taps
 * on them. update sees a new request as a rise in the service's counter, holds it until the screen
 * has been still for a while, then has placeCard look for room. arrange supplies what that
 * decision rests on: the canvas fit, the button rectangles and the time of the last change,
 * stamped with the clock that update advances. Finger events are tested against the same stored
 * geometry, and dropping a request or closing the card hands the interstitial back to the service.
 */
#include "platform/ads/house_ads_view.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/assets/assets.h"

namespace platform {
namespace {

constexpr const char* kLinksAsset = "settings/links.json";

// Inside the card, in reference pixels from its top-left corner.
constexpr float kCloseSize = 60.0f;
constexpr float kCloseInset = 16.0f;
constexpr float kTileTop = 108.0f;
constexpr float kTileWidth = 330.0f;
constexpr float kTileHeight = 300.0f;
constexpr float kTileGap = 30.0f;
constexpr float kPlayWidth = 200.0f;
constexpr float kPlayHeight = 60.0f;
constexpr float kPlayBottomInset = 22.0f;

// A value of another type counts as missing: the number 5 gives an empty string, where
// get<std::string> alone would throw.
std::string textOf(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

bool parseHouseAdLinks(std::string_view json, HouseAdLinks& links, std::string& error) {
  // The flags turn exceptions off and let comments in the file pass, so broken text comes back as
  // a discarded value to test for.
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false, true);
  if (parsed.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!parsed.is_object()) {
    error = "expected an object of names and pages";
    return false;
  }
  // Written only after both checks, so a failed parse leaves the caller's links as they were.
  links.games[0] = {textOf(parsed, "siblingGame1Name"), textOf(parsed, "siblingGame1StorePage")};
  links.games[1] = {textOf(parsed, "siblingGame2Name"), textOf(parsed, "siblingGame2StorePage")};
  return true;
}

HouseAdLinks loadHouseAdLinks() {
  HouseAdLinks links;
  const std::optional<std::string> text = readAsset(assetRoot() / kLinksAsset);
  if (!text) {
    debugLog(std::string("ads: no ") + kLinksAsset + "; the house adverts show without names");
    return links;
  }
  std::string error;
  if (!parseHouseAdLinks(*text, links, error)) {
    debugLog(std::string("ads: ") + kLinksAsset + ": " + error + "; the house adverts show without names");
    return HouseAdLinks{};
  }
  return links;
}

// Starting from the current count means requests made before the view existed are not taken for
// new ones.
HouseAdsView::HouseAdsView(AdService& ads, DeviceService* device, HouseAdLinks links)
    : ads_(ads), device_(device), links_(std::move(links)), requestsSeen_(ads.counts().interstitial) {}

void HouseAdsView::update(double realSeconds) {
  now_ += realSeconds;
  const int requests = ads_.counts().interstitial;
  const bool fresh = requests > requestsSeen_;
  // Recorded before the early return below, so a request made while a card is open is used up and
  // cannot bring up a second card once the first closes.
  requestsSeen_ = requests;
  if (cardOpen_ || !ads_.interstitialOpen()) return;
  // The first card is exempt, as lastClosed_ starts at 0 and would otherwise block the first
  // minute. After a card closed at 100 s, a request at 150 s is refused and one at 160 s is taken.
  const bool rested = !cardEverShown_ || now_ - lastClosed_ >= kSecondsBetweenCards;
  // A repeated request does not restart the wait of the one already pending.
  if (fresh && rested && !pending_) {
    pending_ = true;
    pendingSince_ = now_;
  }
  if (!pending_) {
    ads_.closeInterstitial();  // unfilled: this request shows nothing, ever
    return;
  }
  // Moves the time of change along while a scene loads, so the settling time counts from the end
  // of loading.
  if (sceneChanging_) screenChangedAt_ = now_;
  // Both times matter: a screen that was still long before the request may be about to change
  // because of it. A request at 10.0 s with the last change at 10.5 s settles at 11.7 s.
  const bool settled = now_ - pendingSince_ >= kSecondsToSettle && now_ - screenChangedAt_ >= kSecondsToSettle;
  if (settled && placeCard()) {
    pending_ = false;
    cardOpen_ = true;
    cardEverShown_ = true;
    openedAt_ = now_;
    // A finger already down when the card opens loses what it pressed, so its release does
    // nothing.
    pressed_.fill(Spot::None);
    return;
  }
  // Settled here means placeCard found no room, and the request goes at once instead of trying
  // again next frame.
  if (settled || now_ - pendingSince_ > kLongestWait) dropRequest();
}

// Leaves lastClosed_ alone: a request that showed nothing does not start the rest between cards.
void HouseAdsView::dropRequest() {
  pending_ = false;
  ads_.closeInterstitial();
}

void HouseAdsView::sceneEnded() {
  if (pending_) dropRequest();
  close();
}

// The guard keeps a second call from moving lastClosed_ and so lengthening the rest.
void HouseAdsView::close() {
  if (!cardOpen_) return;
  cardOpen_ = false;
  lastClosed_ = now_;
  ads_.closeInterstitial();
}

namespace {

// Covering a button costs far more than covering a panel, a text or the minimap.
constexpr float kButtonWeight = 1000.0f;
// A widget this much of the window is a backdrop or a dimming layer, not part of the HUD.
constexpr float kBackdropShare = 0.5f;

// Both signs are tested before multiplying, since two negative gaps would give a positive area.
// Rectangles that only touch overlap by 0.
float overlapArea(const render::Rect& a, const render::Rect& b) {
  const float width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return width > 0.0f && height > 0.0f ? width * height : 0.0f;
}

float coverCost(const render::Rect& spot, const ui::UiLayout& layout, const std::vector<render::Viewport>& minimaps) {
  const render::Rect window = layout.fit().rootRect();
  // In a window of 1000 by 600 the limit is 300000, so a panel of 1000 by 300 just reaches it and
  // is left out. Widgets that take fingers count at any size.
  const float backdrop = kBackdropShare * window.width * window.height;
  float cost = 0.0f;
  for (const ui::UiNode& node : layout.nodes()) {
    if (node.takesFingers()) {
      cost += kButtonWeight * overlapArea(spot, node.rect);
    } else if ((node.image || node.label) && node.rect.width * node.rect.height < backdrop) {
      cost += overlapArea(spot, node.rect);
    }
  }
  for (const render::Viewport& map : minimaps) {
    cost += overlapArea(spot, {float(map.x), float(map.y), float(map.width), float(map.height)});
  }
  return cost;
}

// What is on screen, as far as the card cares: which widgets show where.
std::uint64_t signatureOf(const ui::UiLayout& layout) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
  mix(std::uint64_t(layout.fit().windowWidth) << 20 | std::uint64_t(layout.fit().windowHeight));
  for (const ui::UiNode& node : layout.nodes()) {
    // The object's address tells apart two widgets that swap in the same place. New text in an
    // unchanged rectangle is not a change.
    mix(reinterpret_cast<std::uintptr_t>(node.object));
    // Whole pixels, so a drift from 100.2 to 100.4 does not keep the screen from settling.
    for (float v : {node.rect.x, node.rect.y, node.rect.width, node.rect.height}) mix(std::uint64_t(std::lround(v)));
  }
  return hash;
}

}  // namespace

void HouseAdsView::arrange(const ui::UiLayout& layout, const std::vector<render::Viewport>& minimaps) {
  // Compared before fit_ is replaced. The banner search below scales through fit_, so it has to
  // follow the assignment.
  const bool resized = layout.fit().windowWidth != fit_.windowWidth || layout.fit().windowHeight != fit_.windowHeight;
  fit_ = layout.fit();
  bannerLeft_ = clearestSpot(true, layout, minimaps);
  bannerRight_ = clearestSpot(false, layout, minimaps);
  const std::uint64_t signature = signatureOf(layout);
  if (signature != screenSignature_) {
    screenSignature_ = signature;
    screenChangedAt_ = now_;
  }
  // Refilled before placeCard runs below, which tests the tiles against this list.
  buttons_.clear();
  for (const ui::UiNode& node : layout.nodes()) {
    if (node.takesFingers()) buttons_.push_back(node.rect);
  }
  // An open card on a window that changed its size finds its place again (in the middle, at
  // full size, where there is none).
  if (cardOpen_ && resized) placeCard();
}

// Judges the card at the current cardScale_ and cardTop_, so placeCard sets both before asking.
// Only the tiles count; the rest of the card may lie over a button.
bool HouseAdsView::tilesClearOfButtons() const {
  for (const render::Rect& button : buttons_) {
    for (int game : {0, 1}) {
      if (overlapArea(button, gameTileRect(game)) > 0.0f) return false;
    }
  }
  return true;
}

// Full size in the middle if it can; else the full-size place nearest the middle, then the
// same at smaller sizes.
bool HouseAdsView::placeCard() {
  // Size goes before position: a full-size place near an edge beats a smaller one in the middle.
  constexpr float kScales[] = {1.0f, 0.85f, 0.7f, kSmallestCardScale};
  for (float scale : kScales) {
    cardScale_ = scale;
    cardTop_ = -1.0f;
    if (tilesClearOfButtons()) return true;
    const float height = cardPx(kCardHeight);
    const float middle = (fit_.windowHeight - height) / 2.0f;
    float bestTop = -1.0f;
    // With a window 720 high at scale 1, the middle is 140 and the tops tried run 6, 16 and on to
    // 276; if all are clear of buttons, 136 is nearest. At a fit scale of 0 the tiles have no
    // area, so the check above returns before this loop could stand still.
    for (float top = px(kBannerEdgeMargin); top + height <= fit_.windowHeight; top += px(kBannerStep)) {
      cardTop_ = top;
      if (!tilesClearOfButtons()) continue;
      if (bestTop < 0.0f || std::abs(top - middle) < std::abs(bestTop - middle)) bestTop = top;
    }
    // The loop leaves cardTop_ at the last place tried, so the best one is put back.
    cardTop_ = bestTop;
    if (bestTop >= 0.0f) return true;
  }
  cardScale_ = 1.0f;
  cardTop_ = -1.0f;
  return false;
}

// From the corner inwards to the middle of the top edge; the first spot that covers nothing
// wins, else the one that covers least (the nearer the corner on a tie).
render::Rect HouseAdsView::clearestSpot(bool left, const ui::UiLayout& layout,
                                        const std::vector<render::Viewport>& minimaps) const {
  if (fit_.scale <= 0.0f) return {};  // a minimised window has no room for anything
  // In a window 1280 wide at scale 1 this is 340, where the left banner ends at the middle, 640.
  // In one 500 wide the margin wins and only the corner is tried.
  const float farthest = std::max(fit_.windowWidth / 2.0f - px(kBannerWidth), px(kBannerEdgeMargin));
  render::Rect best = bannerSpot(left, px(kBannerEdgeMargin));
  float bestCost = coverCost(best, layout, minimaps);
  for (float fromSide = px(kBannerEdgeMargin + kBannerStep); bestCost > 0.0f && fromSide <= farthest;
       fromSide += px(kBannerStep)) {
    const render::Rect spot = bannerSpot(left, fromSide);
    const float cost = coverCost(spot, layout, minimaps);
    if (cost < bestCost) {
      best = spot;
      bestCost = cost;
    }
  }
  return best;
}

render::Rect HouseAdsView::bannerSpot(bool left, float fromSide) const {
  const float width = px(kBannerWidth);
  const float x = left ? fromSide : fit_.windowWidth - fromSide - width;
  return {x, px(kBannerEdgeMargin), width, px(kBannerHeight)};
}

render::Rect HouseAdsView::cardRect() const {
  const float width = cardPx(kCardWidth);
  const float height = cardPx(kCardHeight);
  const float top = cardTop_ >= 0.0f ? cardTop_ : (fit_.windowHeight - height) / 2.0f;
  return {(fit_.windowWidth - width) / 2.0f, top, width, height};
}

render::Rect HouseAdsView::closeButtonRect() const {
  const render::Rect card = cardRect();
  return {card.x + card.width - cardPx(kCloseInset + kCloseSize), card.y + cardPx(kCloseInset), cardPx(kCloseSize),
          cardPx(kCloseSize)};
}

render::Rect HouseAdsView::gameTileRect(int game) const {
  const render::Rect card = cardRect();
  // The tiles and their gap are centred: at full size the first starts at 35 and the second at
  // 395, ending 35 short of the card's right edge.
  const float left = (kCardWidth - 2.0f * kTileWidth - kTileGap) / 2.0f + float(game) * (kTileWidth + kTileGap);
  return {card.x + cardPx(left), card.y + cardPx(kTileTop), cardPx(kTileWidth), cardPx(kTileHeight)};
}

// Lies inside its tile and has no spot of its own in spotAt, so a tap on it counts as a tap on the
// tile.
render::Rect HouseAdsView::playButtonRect(int game) const {
  const render::Rect tile = gameTileRect(game);
  return {tile.x + (tile.width - cardPx(kPlayWidth)) / 2.0f,
          tile.y + tile.height - cardPx(kPlayBottomInset + kPlayHeight), cardPx(kPlayWidth), cardPx(kPlayHeight)};
}

HouseAdsView::Spot HouseAdsView::spotAt(glm::vec2 position) const {
  if (cardOpen_) {
    // Tested before the delay on the tiles, so the card can be closed from its first moment.
    if (closeButtonRect().contains(position)) return Spot::Close;
    // A tap in the card's first moment was aimed at what lay there before it.
    if (!tilesTakeTaps()) return Spot::Card;
    if (gameTileRect(0).contains(position)) return Spot::Game0;
    if (gameTileRect(1).contains(position)) return Spot::Game1;
    return Spot::Card;  // the card is modal: anywhere else on screen is still its
  }
  if (bannerLeftVisible() && bannerLeftRect().contains(position)) return Spot::BannerLeft;
  if (bannerRightVisible() && bannerRightRect().contains(position)) return Spot::BannerRight;
  return Spot::None;
}

bool HouseAdsView::fingerDown(int finger, glm::vec2 position) {
  const Spot spot = spotAt(position);
  if (spot == Spot::None) return false;
  // A finger number outside the array is still kept from the game, but its press is not remembered
  // and its release does nothing.
  if (finger >= 0 && finger < int(pressed_.size())) pressed_[std::size_t(finger)] = spot;
  return true;
}

void HouseAdsView::fingerUp(int finger, glm::vec2 position, bool cancelled) {
  if (finger < 0 || finger >= int(pressed_.size())) return;
  const Spot pressed = pressed_[std::size_t(finger)];
  pressed_[std::size_t(finger)] = Spot::None;
  // Like a button: only a release over what the finger pressed counts.
  if (cancelled || pressed != spotAt(position)) return;
  // A finger that went down on a tile too early holds Card, so lifting it there after the delay
  // does not match Game0 or Game1 and opens nothing.
  switch (pressed) {
    case Spot::Close: close(); break;
    case Spot::Game0: openGame(0); close(); break;
    case Spot::Game1: openGame(1); close(); break;
    case Spot::BannerLeft: openGame(0); break;
    case Spot::BannerRight: openGame(1); break;
    case Spot::None:
    case Spot::Card: break;
  }
}

// Without an address or a device nothing opens, yet a tap on a tile still closes the card.
void HouseAdsView::openGame(int game) {
  const std::string& address = links_.games[std::size_t(game)].address;
  if (address.empty() || !device_) return;
  device_->openUrl(address);
}

}  // namespace platform
