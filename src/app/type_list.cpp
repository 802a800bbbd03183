// Every behaviour and component type the scenes and the console name, in one list.
#include "app/program.h"
#include "game/game_types.h"
#include "platform/audio/audio.h"
#include "platform/core/registry.h"
#include "platform/motion/motion.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_components.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace app {

// Fetches the one shared registry and hands it to each module's register function in turn, the
// platform's modules first and the game's own types last. A module missing from this sequence gets
// none of its types registered by this call.
void registerAllTypes() {
  platform::Registry& registry = platform::Registry::instance();
  platform::registerWidgetTypes(registry);
  platform::registerControlTypes(registry);
  platform::registerAudioTypes(registry);
  platform::registerRenderComponentTypes(registry);
  platform::registerMotionTypes(registry);
  platform::registerPhysicsTypes(registry);
  platform::registerVehicleTypes(registry);
  game::registerGameTypes(registry);
}

}  // namespace app
