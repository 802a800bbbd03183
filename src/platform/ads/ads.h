#pragma once
// The advertising service as the game asks for it. Every request is counted, so a test
// and the console can tell what the game asked for; the desktop house-ad service draws
// its own banners and card on top of that (ui), and "none" is the absent service.
#include <string>

namespace platform {

struct AdCounts {
  int bannerLeft = 0;
  int bannerRight = 0;
  int hideLeft = 0;
  int interstitial = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual bool isPresent() const = 0;
  virtual void showBannerTopLeft();
  virtual void showBannerTopRight();
  virtual void hideBannerTopLeft();
  virtual void requestInterstitial();

  const AdCounts& counts() const { return counts_; }
  bool bannerLeftShown() const { return leftShown_; }
  bool bannerRightShown() const { return rightShown_; }
  // An interstitial card waiting to be shown or showing; the house-ad view closes it.
  bool interstitialOpen() const { return interstitialOpen_; }
  void closeInterstitial() { interstitialOpen_ = false; }

 protected:
  AdCounts counts_;
  bool leftShown_ = false;
  bool rightShown_ = false;
  bool interstitialOpen_ = false;
};

// Banners and interstitials that the game draws itself, promoting the sibling games.
class HouseAds : public AdService {
 public:
  bool isPresent() const override { return true; }
};

// No advertising at all: requests are still counted (the game's own bookkeeping), but
// nothing is ever shown.
class NoAds : public AdService {
 public:
  bool isPresent() const override { return false; }
  void showBannerTopLeft() override { ++counts_.bannerLeft; }
  void showBannerTopRight() override { ++counts_.bannerRight; }
  void hideBannerTopLeft() override { ++counts_.hideLeft; }
  void requestInterstitial() override { ++counts_.interstitial; }
};

}  // namespace platform
