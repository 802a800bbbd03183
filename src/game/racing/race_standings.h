#pragma once
// Where the player's car stands in the race: every car's progress along the racing line,
// shown as "2 / 4" in the race HUD, and the finishing place written on the win or fail
// panel once the judge has decided. It reads the judge and the cars; it changes neither.
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace platform {
class Route;
class TextLabel;
}  // namespace platform

namespace game {

class RacingFailWin;

class RaceStandings : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<RaceStandings>& type);

  platform::Route* line = nullptr;               // the racing line, finish and run-out included
  platform::Transform* finishLine = nullptr;     // where along the line the race ends
  platform::GameObject* playerCar = nullptr;
  std::vector<platform::GameObject*> opponents;
  RacingFailWin* judge = nullptr;
  platform::TextLabel* positionText = nullptr;   // the HUD's "2 / 4"
  platform::TextLabel* winTitle = nullptr;       // the shared win and fail panels' captions,
  platform::TextLabel* winSubtitle = nullptr;    // retitled for a race
  platform::TextLabel* failTitle = nullptr;
  platform::TextLabel* failSubtitle = nullptr;

  // 1 for the lead; fixed once the player's car has crossed.
  int place() const { return place_; }
  int carsInRace() const { return static_cast<int>(opponents.size()) + 1; }
  // Metres along the line: the player's car, and the finish.
  float playerProgress() const;
  float finishDistance() const { return finishDistance_; }
  // Opponents past the finish, and game seconds from the opponents' release to each crossing
  // (-1 while not yet crossed).
  int opponentsFinished() const;
  double playerTime() const { return playerTime_; }
  double slowestOpponentTime() const;

  void Start() override;
  void Update() override;

 private:
  struct Runner {
    platform::GameObject* car = nullptr;
    int segment = 0;
    float progress = 0.f;
    double finishTime = -1.0;
  };
  float progressOf(Runner& runner) const;
  float lastPassOf(const platform::Vec3& at) const;
  void follow(Runner& runner, double now);
  void showPlace();
  void writePanels();
  bool racing() const;

  std::vector<platform::Vec3> points_;
  std::vector<float> distances_;  // along the line to each point
  std::vector<Runner> runners_;   // the player's car first
  float finishDistance_ = 0.f;
  int place_ = 1;
  bool decided_ = false;
  double startTime_ = -1.0;
  double playerTime_ = -1.0;
  int shownPlace_ = 0;  // the place on show; 0 before the first
};

}  // namespace game
