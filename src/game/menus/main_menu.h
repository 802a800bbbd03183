#pragma once
// The main menu's behaviour. It owns the selected game mode, which every scene reads, and
// moves the player between the main panel, the mode panel and the four level panels. Every
// panel change covers the screen with the loading panel for a second while an interstitial
// is asked for, then swaps the panels; what shows is nothing but the panels' active flags.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"

namespace platform {
class TextLabel;
}

namespace game {

class MainMenu : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<MainMenu>& type);

  platform::TextLabel* totalcoins = nullptr;
  // 0 career, 1 parking, 2 pro parking, 3 racing; lives for the whole process.
  static inline int ModeNo = 0;
  platform::GameObject* loading = nullptr;
  platform::GameObject* mainmenu = nullptr;
  platform::GameObject* modeselection = nullptr;
  // Indexed by mode: 0 career, 1 parking, 2 pro parking, 3 racing.
  std::vector<platform::GameObject*> levelselection;

  // Time scale back to normal (the player may come from a paused level), screen kept
  // awake, the cash total shown, and the two banners.
  void Start() override;

  // Panel operations: each starts its panel-change sequence below.
  void startbtn();
  void career();
  void parking();
  void proparking();
  void race();
  void careerBack();
  void parkingBack();
  void proparkingback();
  void raceBack();
  void modeback();

  platform::Sequence Startb();
  platform::Sequence careerm();
  platform::Sequence parkingm();
  platform::Sequence proparkingm();
  platform::Sequence racem();
  platform::Sequence careermBack();
  platform::Sequence parkingmback();
  platform::Sequence proparkingmback();
  platform::Sequence racemBack();
  platform::Sequence modebak();

  // The only writer of ModeNo; each mode button calls it before opening its level panel.
  void mode(int modeno);
  // Open the mode's level panel 2 s later, when ModeNo holds that button's mode.
  void modebtn1();
  void modebtn2();
  void modebtn3();
  void modebtn4();

  void GoToScene(std::string scenename);
  void Quitapp();

  // Web pages; their addresses live in assets/settings/links.json.
  void RateUs();
  void Moregames();
  void busAD();
  void busAd2();
  void privacypolicy();

  // Touch control schemes of the car.
  void Steering();
  void Buttens();
  void Tilt();

 private:
  enum class Change { Show, Hide };
  struct PanelChange {
    platform::GameObject* panel;
    Change change;
  };
  static PanelChange show(platform::GameObject* panel) { return {panel, Change::Show}; }
  static PanelChange hide(platform::GameObject* panel) { return {panel, Change::Hide}; }

  platform::Sequence changePanels(PanelChange first, PanelChange second);
  void apply(const PanelChange& change) const;
  platform::GameObject* levelPanel(int modeIndex) const;
  void openAfterDelayInMode(int wantedMode, const char* panelOperation);
  void openLink(std::string_view key) const;
  void tellIfProgressIsNotSaved();
};

}  // namespace game
