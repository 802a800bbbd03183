/*
 * Sets up a race level's screen once, in Awake, from references wired in the scene; an unset label
 * or camera skips just its own step.
 */
#include "game/racing/race_briefing.h"

#include "game/gameplay/scene_actions.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace game {

void RaceBriefing::describe(platform::TypeBuilder<RaceBriefing>& type) {
  type.field("trackName", &RaceBriefing::trackName)
      .field("summary", &RaceBriefing::summary)
      .field("title", &RaceBriefing::title)
      .field("details", &RaceBriefing::details)
      .field("hideInRace", &RaceBriefing::hideInRace)
      .field("followCamera", &RaceBriefing::followCamera)
      .field("raceCar", &RaceBriefing::raceCar);
}

void RaceBriefing::Awake() {
  if (title) title->text = trackName;
  if (details) details->text = summary;
  for (platform::GameObject* object : hideInRace) hide(object);
  // Needs both ends: without a race car the camera keeps the target it already had.
  if (followCamera && raceCar) followCamera->target = raceCar;
}

}  // namespace game
