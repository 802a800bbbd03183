#pragma once
// Scene files: JSON descriptions of a scene's objects, with prefabs, read into a Scene
// that is not yet live. Loading validates everything it reads: an unknown type or field,
// a reference that resolves to nothing, or a value of the wrong kind is an error naming
// the file, the object path and the field, and no scene comes out.
//
//   { "objects": [
//       { "name": "Car", "tag": "Player", "active": true,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "prefab": "car",                               // start from prefabs/car.json
//         "components": [ { "type": "player", "i": 8, "playercar": "/Car",
//                           "WHEELS": ["./WheelFL", "./WheelFR"] } ],
//         "children": [ ... ] } ] }
//
// References are object paths: "/Root/Child" from the scene root, "." for the object that
// holds the component, "./Child" and "../Sibling" relative to it. A reference resolves to
// the object, its transform, or the component of the field's type on it. A button's
// binding is { "target": PATH, "operation": NAME, "arg": 3 } (arg optional, int or string).
// A prefab instance's component of a type the prefab already has overrides its fields;
// `"add": true` adds another one instead. A child of an instance named like a child the
// prefab made overrides that child (its pose, tag, active flag, components, children) in
// the same way; any other child is added.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/assets.h"
#include "platform/core/scene.h"

namespace platform {

struct SceneFileResult {
  std::unique_ptr<Scene> scene;
  std::string error;  // "file: /Object/Path: Type.field: what is wrong" lines
};

// Reads and builds a scene; safe on a loader thread. `progress` may be null.
SceneFileResult loadSceneFile(const std::filesystem::path& file, const std::string& sceneName,
                              LoadProgress* progress = nullptr);

// A SceneBuilder for the SceneManager.
SceneBuilder sceneFileBuilder();

}  // namespace platform
