#pragma once
// Splash and scene loading: the splash holds for 5 s and opens the main menu; the scene
// loader replaces the current scene by another through an asynchronous load, so the
// current one (with its loading panel) keeps drawing meanwhile.
#include <string>

#include "platform/core/core.h"

namespace game {

class SplashCode : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<SplashCode>& type);
  void Start() override;
  platform::Sequence load();
};

class SceneLoader : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<SceneLoader>& type);
  // Starts loading at once and returns; the switch comes when the scene is ready.
  void LoadSceneAsync(std::string sceneName);
  // The load most recently started here (empty before the first, or for a name not in
  // the build): its progress and gate, for the loading panel and tests.
  const std::shared_ptr<platform::AsyncLoad>& lastLoad() const { return lastLoad_; }

 private:
  platform::Sequence loading(std::string sceneName);
  std::shared_ptr<platform::AsyncLoad> lastLoad_;
};

// The loader a caller keeps in its `sceneLoader` field: the one on the caller's own object
// if any, taken once when the caller first runs.
SceneLoader* ownLoader(platform::Behaviour& caller);
// The loader to use now: the kept one while it lives, else a new "SceneLoaderObject".
SceneLoader& loaderFor(platform::Behaviour& caller, SceneLoader*& kept);

}  // namespace game
