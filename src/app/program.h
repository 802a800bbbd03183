#pragma once
// The program: flags, the choice of backends, the start-up scene and the loop.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string scene;      // build-list name, shipped scene name, or file path
  std::string script;     // file, "-" for standard input, empty for none
  double dt = 1.0 / 60.0;
  // The game's random numbers start from it; without it the window picks one at random and
  // headless runs start from the same one every time.
  std::optional<std::uint32_t> seed;
  bool verbose = false;  // the debug log on standard error too
  bool houseAds = true;  // --ads house|none
  bool android = false;  // --platform desktop|android: what the device service reports
  // The window's picture: multisamples per pixel (-1: 4 on a GPU, none on a software
  // renderer) and the 3D scene's internal render scale.
  int msaa = -1;
  float renderScale = 1.f;
};

// Parses the command line; on a bad flag or value prints a short error and the usage and
// returns the exit code (2); after --help, 0.
std::optional<int> parseOptions(int argc, char** argv, Options& options);

// Runs the game; returns the exit code.
int run(const Options& options);

// Every behaviour and component type, by its scene-file and console name.
void registerAllTypes();

// The shipped assets folder (scenes, prefabs, settings).
std::filesystem::path findAssetRoot(const char* argv0);

}  // namespace app
