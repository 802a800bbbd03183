#pragma once
// The program: flags, the choice of backends, the start-up scene and the loop.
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
  std::optional<unsigned> seed;
  // The window's picture: multisamples per pixel (-1: 4 on a GPU, none on a software
  // renderer) and the 3D scene's internal render scale.
  int msaa = -1;
  float renderScale = 1.f;
};

// Parses the command line; on a bad flag prints usage and returns the exit code (2).
std::optional<int> parseOptions(int argc, char** argv, Options& options);

// Runs the game; returns the exit code.
int run(const Options& options);

// Every behaviour and component type, by its scene-file and console name.
void registerAllTypes();

// The shipped assets folder (scenes, prefabs, settings).
std::filesystem::path findAssetRoot(const char* argv0);

}  // namespace app
