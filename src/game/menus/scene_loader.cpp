#include "game/menus/scene_loader.h"

namespace game {

using platform::Engine;
using platform::Sequence;
using platform::wait;

void SplashCode::describe(platform::TypeBuilder<SplashCode>& type) { type.operation("load", &SplashCode::load); }

void SplashCode::Start() { startSequence(load()); }

Sequence SplashCode::load() {
  co_await wait(5.0);
  Engine::instance().scenes().loadScene(1);
}

void SceneLoader::describe(platform::TypeBuilder<SceneLoader>& type) {
  type.operation("LoadSceneAsync", &SceneLoader::LoadSceneAsync);
}

void SceneLoader::LoadSceneAsync(std::string sceneName) { startSequence(loading(std::move(sceneName))); }

Sequence SceneLoader::loading(std::string sceneName) {
  auto load = Engine::instance().scenes().loadSceneAsync(sceneName);
  lastLoad_ = load;
  if (!load) co_return;  // not in the build: no load, the caller's loading panel stays
  load->setAllowSceneActivation(false);
  for (;;) {
    if (load->isDone()) co_return;
    // The gate opens from a tenth of the way on, so the switch comes as soon as the
    // scene is ready.
    if (load->progress() >= 0.1f) load->setAllowSceneActivation(true);
    co_await wait(0.0);
  }
}

SceneLoader* ownLoader(platform::Behaviour& caller) { return caller.gameObject().getComponent<SceneLoader>(); }

SceneLoader& loaderFor(platform::Behaviour& caller, SceneLoader*& kept) {
  platform::Scene& scene = caller.scene();
  if (!kept || !scene.contains(kept)) {
    platform::GameObject& holder = scene.createObject("SceneLoaderObject");
    kept = &holder.addComponent<SceneLoader>();
  }
  return *kept;
}

}  // namespace game
