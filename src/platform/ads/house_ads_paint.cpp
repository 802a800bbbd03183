/*
 * Paints the house-ad banners and the interstitial card through UiDraw. Visibility, outer
 * rectangles, names and scale come from HouseAdsView, so the code here keeps no state and only
 * lays out what lies inside those rectangles. paintHouseAds draws the banners first and the card
 * last, so the card's dim sheet lies over them. Index 0 is the left banner and the first tile,
 * index 1 the right banner and the second, in the game list and the colour table alike.
 */
#include "platform/ads/house_ads_paint.h"

#include <string>

namespace platform {
namespace {

using render::FontWeight;
using render::Rect;
using render::TextAlign;

// Each sibling game keeps its colour on its banner and its tile, so the two read apart.
const glm::vec4 kGameColours[2] = {{1.0f, 0.56f, 0.14f, 1.0f}, {0.16f, 0.52f, 0.96f, 1.0f}};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kInk{0.14f, 0.17f, 0.26f, 1.0f};
const glm::vec4 kGreen{0.22f, 0.74f, 0.36f, 1.0f};
const glm::vec4 kRed{0.92f, 0.30f, 0.30f, 1.0f};
const glm::vec4 kDim{0.02f, 0.03f, 0.08f, 0.62f};
const glm::vec4 kBadge{1.0f, 0.84f, 0.22f, 1.0f};

void drawAdBadge(render::UiDraw& draw, glm::vec2 topLeft, float scale) {
  const Rect badge{topLeft.x, topLeft.y, 30.0f * scale, 18.0f * scale};
  draw.fillRoundedRect(badge, 5.0f * scale, kBadge);
  draw.drawText("AD", badge.centre(), 12.0f * scale, kInk, TextAlign::Center, FontWeight::Bold);
}

// Text at most `width` wide: smaller than `size` when the name is long. Small type does not
// shrink in proportion (its glyphs snap to whole pixels), so it is measured again at the size
// found and brought down until it fits.
float fittedSize(render::UiDraw& draw, const std::string& text, float size, float width) {
  // Each pass shrinks by the overshoot plus 2% to spare: size 18 measuring 120 against a width of
  // 100 becomes 18 * 0.98 * 100 / 120 = 14.7. Four passes bound the work, so the last size is
  // returned without another measurement.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const float measured = draw.measureText(text, size, FontWeight::Bold).x;
    // Text that measures zero leaves at once, which also keeps the division below away from zero.
    if (measured <= width || measured <= 0.0f) break;
    size *= 0.98f * width / measured;
  }
  return size;
}

void drawBanner(render::UiDraw& draw, const Rect& banner, const SiblingGame& game, const glm::vec4& colour,
                float scale) {
  const float pad = 5.0f * scale;
  draw.fillRoundedRect(banner, 10.0f * scale, kWhite, 2.5f * scale, colour);
  // A square as high as the banner less its padding: 60 high at scale 1 gives 50. The car sprite
  // fills the middle 76% of it, with 12% free on each side.
  const float icon = banner.height - 2.0f * pad;
  const Rect iconBox{banner.x + pad, banner.y + pad, icon, icon};
  draw.fillRoundedRect(iconBox, 8.0f * scale, colour);
  draw.drawSprite("car", {iconBox.x + icon * 0.12f, iconBox.y + icon * 0.12f, icon * 0.76f, icon * 0.76f});
  // Drawn after the icon box so that it overlaps its corner. At scale 1 the badge is 18 * 0.8 =
  // 14.4 high and starts 14 above the banner's bottom edge, so it hangs over by 0.4, and by 2 on
  // the left.
  drawAdBadge(draw, {banner.x - 2.0f * scale, banner.y + banner.height - 14.0f * scale}, scale * 0.8f);

  const float playWidth = 64.0f * scale;
  const Rect play{banner.x + banner.width - pad - playWidth, banner.y + 2.0f * pad, playWidth,
                  banner.height - 4.0f * pad};
  // A radius of half the height gives the button fully round ends.
  draw.fillRoundedRect(play, play.height / 2.0f, kGreen);
  draw.drawText("PLAY", play.centre(), 15.0f * scale, kWhite, TextAlign::Center, FontWeight::Bold);

  const float nameLeft = iconBox.x + icon + 8.0f * scale;
  // The name gets what is left between icon and button, with 8 units of air on both sides. A
  // banner 300 by 60 at x 0 and scale 1 has its icon end at 55 and its button start at 231,
  // leaving 231 - 8 - 63 = 160.
  const float nameWidth = play.x - 8.0f * scale - nameLeft;
  const float size = fittedSize(draw, game.name, 18.0f * scale, nameWidth);
  draw.drawText(game.name, {nameLeft, banner.y + banner.height / 2.0f}, size, kInk, TextAlign::Left, FontWeight::Bold);
}

// `game` must be 0 or 1: it indexes the colours and the game list with no check.
void drawGameTile(render::UiDraw& draw, const HouseAdsView& view, int game, float scale) {
  const Rect tile = view.gameTileRect(game);
  const glm::vec4& colour = kGameColours[game];
  draw.drawSprite("button", tile, colour);
  const float icon = tile.width * 0.42f;
  draw.drawSprite("car", {tile.x + (tile.width - icon) / 2.0f, tile.y + 22.0f * scale, icon, icon});
  const std::string& name = view.links().games[std::size_t(game)].name;
  // The icon starts 22 units down and the name 36 plus the icon's height, so 14 units stay between
  // them at any tile width.
  draw.drawText(name, {tile.x + tile.width / 2.0f, tile.y + 36.0f * scale + icon}, 26.0f * scale, kWhite,
                TextAlign::Top, FontWeight::Bold);
  const Rect play = view.playButtonRect(game);
  draw.drawSprite("button", play, kGreen);
  draw.drawText("PLAY FREE", {play.x + play.width / 2.0f, play.y + play.height * 0.44f}, 24.0f * scale, kWhite,
                TextAlign::Center, FontWeight::Bold);
}

void drawCard(render::UiDraw& draw, const HouseAdsView& view, float scale) {
  const ui::CanvasFit& fit = view.fit();
  // Covers the whole window, not just the card, and has to come first so that the card itself
  // isn't dimmed.
  draw.fillRoundedRect({0.0f, 0.0f, fit.windowWidth, fit.windowHeight}, 0.0f, kDim);
  const Rect card = view.cardRect();
  draw.drawSprite("panel", card);
  draw.drawText("MORE GAMES FOR YOU", {card.x + card.width / 2.0f, card.y + 58.0f * scale}, 34.0f * scale, kInk,
                TextAlign::Center, FontWeight::Bold);
  drawAdBadge(draw, {card.x + 26.0f * scale, card.y + 26.0f * scale}, scale);
  for (int game = 0; game < 2; ++game) drawGameTile(draw, view, game, scale);
  const Rect close = view.closeButtonRect();
  draw.drawSprite("circle", close, kRed);
  // 28% off each side leaves the cross 44% of the button's width.
  const float inset = close.width * 0.28f;
  draw.drawSprite("close", {close.x + inset, close.y + inset, close.width - 2 * inset, close.height - 2 * inset});
}

}  // namespace

void paintHouseAds(render::UiDraw& draw, const HouseAdsView& view) {
  const float scale = view.fit().scale;
  if (view.bannerLeftVisible()) drawBanner(draw, view.bannerLeftRect(), view.links().games[0], kGameColours[0], scale);
  if (view.bannerRightVisible()) drawBanner(draw, view.bannerRightRect(), view.links().games[1], kGameColours[1], scale);
  // cardScale applies to the card's type and spacing alone; the banners keep the plain canvas
  // scale.
  if (view.cardVisible()) drawCard(draw, view, scale * view.cardScale());
}

}  // namespace platform
