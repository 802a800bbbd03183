#pragma once
// The console commands of the services the program wires, each added where its service is
// picked: the settings store, sound, adverts, device, scenes by name or file, the cars, and
// the screen's taps.
#include <filesystem>
#include <string>

#include "app/screen_taps.h"
#include "platform/console/console.h"

namespace app {

// The --scene and `load` argument: a build-list name, a shipped scene, or a scene file.
// False when it is none of them.
bool resolveSceneArgument(const std::string& argument, std::filesystem::path& file, std::string& name);

// load NAME|FILE
void addSceneCommands(platform::Console& console);
// prefs KEY [VALUE], volume, ads, device
void addServiceCommands(platform::Console& console);
// drive THROTTLE STEER BRAKE, autopilot on|off, scheme; a teleported body comes to rest.
void addCarCommands(platform::Console& console);
// touch X Y, adcard [close]. `fit` gives the screen's canvas fit at the time of the tap.
void addTouchCommands(platform::Console& console, ScreenTaps& taps, std::function<platform::ui::CanvasFit()> fit);

}  // namespace app
