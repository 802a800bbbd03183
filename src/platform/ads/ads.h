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

// No advertising at all, the absent service: asked anything, it shows nothing and counts
// nothing (--ads none, and the engine's stand-in until the program picks a service).
class NoAds : public AdService {
 public:
  bool isPresent() const override { return false; }
  void showBannerTopLeft() override {}
  void showBannerTopRight() override {}
  void hideBannerTopLeft() override {}
  void requestInterstitial() override {}
};

// The game's one way to ask for an interstitial, from the menus and the levels alike: the
// service in use is asked when it is present; the absent one is asked nothing.
void requestInterstitial();

}  // namespace platform
