/*
 * Counts ad requests and keeps the shown flags, with a do-nothing service standing in while none
 * is set.
 */
#include "platform/ads/ads.h"

#include "platform/core/engine.h"

namespace platform {

AdService& Services::ads() const {
  static NoAds& absent = *new NoAds;  // never destroyed, like the engine that hands it out
  return ads_ ? *ads_ : absent;
}

void requestInterstitial() {
  AdService& ads = services().ads();
  if (ads.isPresent()) ads.requestInterstitial();
}

void AdService::showBannerTopLeft() {
  ++counts_.bannerLeft;
  leftShown_ = true;
}

void AdService::showBannerTopRight() {
  ++counts_.bannerRight;
  rightShown_ = true;
}

void AdService::hideBannerTopLeft() {
  ++counts_.hideLeft;
  leftShown_ = false;
}

void AdService::requestInterstitial() {
  // A second request before closeInterstitial raises the count but still leaves just one card
  // open.
  ++counts_.interstitial;
  interstitialOpen_ = true;
}

}  // namespace platform
