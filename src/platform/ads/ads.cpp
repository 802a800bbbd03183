#include "platform/ads/ads.h"

namespace platform {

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
  ++counts_.interstitial;
  interstitialOpen_ = true;
}

}  // namespace platform
