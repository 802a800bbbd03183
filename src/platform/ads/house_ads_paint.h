#pragma once
// Draws the house adverts (house_ads_view.h) through the render layer's 2D pass: banners at
// the top edge, and the interstitial card over a dimmed screen. Call it after the game's UI,
// between UiDraw::begin and UiDraw::end, so the adverts lie over everything.
#include "platform/ads/house_ads_view.h"
#include "platform/render/ui_draw.h"

namespace platform {

void paintHouseAds(render::UiDraw& draw, const HouseAdsView& view);

}  // namespace platform
