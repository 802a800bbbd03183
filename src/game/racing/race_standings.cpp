#include "game/racing/race_standings.h"

#include <algorithm>
#include <limits>

#include "game/racing/racing_fail_win.h"
#include "platform/clock/clock.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace game {

using platform::Vec3;

namespace {

// How many waypoints either side of a car's last one it may have moved on to in a frame.
constexpr int kSearchBack = 2;
constexpr int kSearchAhead = 6;
// A car is over the line when the finish trigger sees it: its nose (2.1 m ahead of its
// middle) in the trigger, which reaches a metre short of the line.
constexpr float kNoseAhead = 3.2f;

Vec3 flat(Vec3 v) {
  v.y = 0.f;
  return v;
}

std::string ordinal(int n) {
  const int lastTwo = n % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

void write(platform::TextLabel* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

void RaceStandings::describe(platform::TypeBuilder<RaceStandings>& type) {
  type.field("line", &RaceStandings::line)
      .field("finishLine", &RaceStandings::finishLine)
      .field("playerCar", &RaceStandings::playerCar)
      .field("opponents", &RaceStandings::opponents)
      .field("judge", &RaceStandings::judge)
      .field("positionText", &RaceStandings::positionText)
      .field("winTitle", &RaceStandings::winTitle)
      .field("winSubtitle", &RaceStandings::winSubtitle)
      .field("failTitle", &RaceStandings::failTitle)
      .field("failSubtitle", &RaceStandings::failSubtitle)
      .property<int>("place", [](const RaceStandings& s) { return s.place(); })
      .property<int>("carsInRace", [](const RaceStandings& s) { return s.carsInRace(); })
      .property<float>("playerProgress", [](const RaceStandings& s) { return s.playerProgress(); })
      .property<float>("finishDistance", [](const RaceStandings& s) { return s.finishDistance(); })
      .property<int>("opponentsFinished", [](const RaceStandings& s) { return s.opponentsFinished(); })
      .property<float>("playerTime", [](const RaceStandings& s) { return static_cast<float>(s.playerTime()); })
      .property<float>("slowestOpponentTime", [](const RaceStandings& s) { return static_cast<float>(s.slowestOpponentTime()); });
}

void RaceStandings::Start() {
  points_.clear();
  distances_.clear();
  if (line) {
    for (const platform::Transform* waypoint : line->waypoints) {
      if (waypoint) points_.push_back(flat(waypoint->position()));
    }
  }
  float covered = 0.f;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) covered += glm::length(points_[i] - points_[i - 1]);
    distances_.push_back(covered);
  }
  runners_.clear();
  runners_.push_back({playerCar});
  for (platform::GameObject* opponent : opponents) runners_.push_back({opponent});
  finishDistance_ = covered;
  if (finishLine) finishDistance_ = lastPassOf(flat(finishLine->position()));
  showPlace();
}

// Where the line passes a point last: a lap's line starts just past its finish, and it is
// the end of the lap that finishes the race.
float RaceStandings::lastPassOf(const Vec3& at) const {
  constexpr float kOnTheLine = 1.5f;  // metres
  float best = distances_.empty() ? 0.f : distances_.back();
  float bestGap = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    const Vec3 leg = points_[i + 1] - points_[i];
    const float length = std::max(glm::length(leg), 1e-4f);
    const float along = std::clamp(glm::dot(at - points_[i], leg) / length, 0.f, length);
    const float gap = glm::length(at - (points_[i] + leg * (along / length)));
    if (gap < bestGap || gap < kOnTheLine) {
      bestGap = std::min(gap, bestGap);
      best = distances_[i] + along;
    }
  }
  return best;
}

// The nearest place on the line to the car, searched near where it was last; before the
// first point the first leg runs on backwards, so the grid's back rows read below zero.
float RaceStandings::progressOf(Runner& runner) const {
  if (points_.size() < 2 || !runner.car) return runner.progress;
  const Vec3 at = flat(runner.car->transform().position());
  const int last = static_cast<int>(points_.size()) - 2;
  const int from = std::max(0, runner.segment - kSearchBack);
  const int to = std::min(last, runner.segment + kSearchAhead);
  float bestGap = std::numeric_limits<float>::max();
  for (int i = from; i <= to; ++i) {
    const Vec3 a = points_[static_cast<std::size_t>(i)];
    const Vec3 leg = points_[static_cast<std::size_t>(i) + 1] - a;
    const float length = std::max(glm::length(leg), 1e-4f);
    float along = glm::dot(at - a, leg) / length;
    if (i > 0) along = std::max(along, 0.f);
    if (i < last) along = std::min(along, length);
    const float gap = glm::length(at - (a + leg * (std::min(along, length) / length)));
    if (gap < bestGap) {
      bestGap = gap;
      runner.segment = i;
      runner.progress = distances_[static_cast<std::size_t>(i)] + along;
    }
  }
  return runner.progress;
}

bool RaceStandings::racing() const {
  for (const Runner& runner : runners_) {
    if (runner.car == playerCar || !runner.car) continue;
    if (const auto* driver = runner.car->getComponent<platform::AIDriver>(); driver && driver->enabled()) return true;
  }
  return false;
}

void RaceStandings::follow(Runner& runner, double now) {
  progressOf(runner);
  if (runner.finishTime < 0.0 && startTime_ >= 0.0 && runner.progress >= finishDistance_ - kNoseAhead) {
    runner.finishTime = now - startTime_;
  }
}

void RaceStandings::Update() {
  if (runners_.empty()) return;
  const double now = platform::Time::time();
  if (startTime_ < 0.0 && racing()) startTime_ = now;
  for (Runner& runner : runners_) follow(runner, now);
  if (playerTime_ < 0.0 && runners_[0].finishTime >= 0.0) playerTime_ = runners_[0].finishTime;

  if (!decided_) {
    int ahead = 0;
    for (std::size_t i = 1; i < runners_.size(); ++i) {
      if (runners_[i].progress > runners_[0].progress) ++ahead;
    }
    place_ = ahead + 1;
    // The judge has the last word: first over the line wins, whatever the line's geometry
    // says about a close finish.
    if (judge && judge->win) {
      if (!judge->lose) place_ = 1;
      if (judge->lose) place_ = std::max(place_, 2);
      decided_ = true;
      writePanels();
    }
  }
  showPlace();
}

// Written only when the place changes: no text is built in a frame that changes nothing.
void RaceStandings::showPlace() {
  if (place_ == shownPlace_) return;
  shownPlace_ = place_;
  write(positionText, std::to_string(place_) + " / " + std::to_string(carsInRace()));
}

void RaceStandings::writePanels() {
  const std::string of = ordinal(place_) + " of " + std::to_string(carsInRace());
  write(winTitle, "YOU WIN!");
  write(winSubtitle, "Finished " + of);
  write(failTitle, "RACE LOST");
  write(failSubtitle, "Finished " + of);
}

float RaceStandings::playerProgress() const { return runners_.empty() ? 0.f : runners_[0].progress; }

int RaceStandings::opponentsFinished() const {
  int count = 0;
  for (std::size_t i = 1; i < runners_.size(); ++i) count += runners_[i].finishTime >= 0.0 ? 1 : 0;
  return count;
}

double RaceStandings::slowestOpponentTime() const {
  double slowest = -1.0;
  for (std::size_t i = 1; i < runners_.size(); ++i) {
    if (runners_[i].finishTime < 0.0) return -1.0;
    slowest = std::max(slowest, runners_[i].finishTime);
  }
  return slowest;
}

}  // namespace game
