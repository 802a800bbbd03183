#include "platform/scenefile/scenefile.h"

#include <map>
#include <set>
#include <memory>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/scenefile/json_reading.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Past a few dozen the rest of a broken file's errors are noise.
constexpr std::size_t kMaxErrors = 25;
// Prefabs within prefabs; one that includes itself is caught before this.
constexpr int kMaxPrefabDepth = 8;
// Objects within objects, prefabs counted in: the shipped scenes go 10 deep.
constexpr int kMaxObjectDepth = 64;
// The whole scene with every prefab expanded: the gameplay scene builds about 17,000 (all its
// levels); a scene past this is a runaway, such as prefabs that each use the next ten times.
constexpr std::size_t kMaxObjects = 100000;
// A prefab file up to this size stays parsed for the rest of the load from its second use on,
// since small ones (a cone, a block of houses) are used hundreds of times. On its first use, and
// on every use of a larger one (a whole level), its parsed tree, several times its text, is let
// go as soon as its objects are built: most small prefabs of the gameplay scene are levels used
// once, and keeping their trees to the end of the load made a quarter of its peak memory.
constexpr std::size_t kKeptPrefabText = 24 * 1024;

const char* const kIntRange = " from -2147483648 to 2147483647";

bool isReferenceKind(ValueKind kind) {
  return kind == ValueKind::Object || kind == ValueKind::Transform || kind == ValueKind::Component ||
         kind == ValueKind::Binding;
}

bool holdsReferences(const FieldType& type) {
  return isReferenceKind(type.kind) || (type.kind == ValueKind::List && isReferenceKind(type.element));
}

std::string describeKind(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool: return "true or false";
    case ValueKind::Int: return std::string("a whole number") + kIntRange;
    case ValueKind::Float: return "a number within float range (-3.4e38 to 3.4e38)";
    case ValueKind::String: return "a string";
    case ValueKind::Vec3: return "[x, y, z]";
    case ValueKind::Color: return "[r, g, b] or [r, g, b, a]";
    case ValueKind::Sprite: return "a sprite name";
    case ValueKind::Clip: return "a sound clip name";
    case ValueKind::Object:
    case ValueKind::Transform: return "an object path";
    case ValueKind::Component: return "an object path";
    case ValueKind::Binding: return "{\"target\": PATH, \"operation\": NAME}";
    case ValueKind::List: return "a list";
  }
  return "a value";
}

class SceneFileBuilder {
 public:
  SceneFileBuilder(Scene& scene, LoadProgress* progress) : scene_(scene), progress_(progress) {}

  // `root` is used up: each top-level object's description is let go once its objects are
  // built (references keep copies of what they still need).
  void build(json& root, const fs::path& file) {
    sceneFile_ = file;
    if (!root.is_object()) {
      fail(file, "", "a scene file holds one JSON object with \"objects\"");
      return;
    }
    for (const auto& [key, value] : root.items()) {
      if (key != "objects" && key != "name" && key != "about") fail(file, "", "unknown key \"" + key + "\"");
      if ((key == "name" || key == "about") && !value.is_string()) {
        fail(file, "", "\"" + key + "\" must be a string, got " + scenejson::shortText(value));
      }
    }
    json* objects = root.contains("objects") ? &root["objects"] : nullptr;
    if (!objects || !objects->is_array()) {
      fail(file, "", "\"objects\" must be a list of objects");
      return;
    }
    const std::size_t count = objects->size();
    for (std::size_t i = 0; i < count && !tooManyObjects_; ++i) {
      buildObject((*objects)[i], nullptr, "", file, 0, 0, nullptr, true);
      (*objects)[i] = nullptr;
      report(0.3f + 0.5f * static_cast<float>(i + 1) / static_cast<float>(count));
    }
    resolveReferences();
    report(0.9f);
  }

  std::string errors() const {
    std::string text;
    for (const auto& e : errors_) {
      if (!text.empty()) text += "\n";
      text += e;
    }
    if (errors_.size() >= kMaxErrors) text += "\n(further errors not shown)";
    return text;
  }
  bool ok() const { return errors_.empty(); }

 private:
  struct PendingReference {
    Behaviour* component;
    const FieldInfo* field;
    json value;  // a copy: the tree it came from may be let go before references resolve
    fs::path file;
    std::string where;  // the component's object path
  };

  void report(float fraction) {
    if (progress_) progress_->report(fraction);
  }

  void fail(const fs::path& file, const std::string& where, const std::string& what) {
    if (errors_.size() >= kMaxErrors) return;
    std::string line = file.string() + ": ";
    if (!where.empty()) line += oneLine(where) + ": ";
    errors_.push_back(line + oneLine(what));
  }

  // A name from the file may hold a line break or a tab (an escape in a JSON string): shown
  // escaped, so that every error stays one line that starts with its file.
  static std::string oneLine(const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else if (static_cast<unsigned char>(c) < 0x20) out += "?";
      else out += c;
    }
    return out;
  }

  static std::string fieldWhere(const std::string& objectPath, const Behaviour& component,
                                const std::string& fieldName) {
    return objectPath + ": " + component.type().name + "." + fieldName;
  }

  std::shared_ptr<json> prefab(const std::string& name, const fs::path& fromFile, const std::string& where,
                                     fs::path& prefabFile) {
    if (!scenejson::isAssetName(name)) {
      fail(fromFile, where, "prefab name \"" + name + "\" must stay inside the assets folder (plain names, no \"..\", "
                            "no absolute path)");
      return nullptr;
    }
    prefabFile = assetRoot() / "prefabs" / (name + ".json");
    auto cached = prefabs_.find(prefabFile.string());
    if (cached != prefabs_.end()) return cached->second;
    std::optional<std::string> text = readAsset(prefabFile);
    if (!text) {
      fail(fromFile, where, "prefab \"" + name + "\" not found (" + prefabFile.string() + ")");
      return nullptr;
    }
    scenejson::Parsed parsed = scenejson::parse(*text);
    if (!parsed.error.empty()) {
      fail(prefabFile, "", parsed.error);
      return nullptr;
    }
    if (!parsed.value.is_object()) {
      fail(prefabFile, "", "a prefab file holds one object");
      return nullptr;
    }
    auto tree = std::make_shared<json>(std::move(parsed.value));
    if (text->size() <= kKeptPrefabText && !usedOnce_.insert(prefabFile.string()).second) {
      prefabs_[prefabFile.string()] = tree;
    }
    return tree;
  }

  // The prefabs being expanded around the current object, outermost first, as "a > b > a".
  std::string prefabChainTo(const std::string& name) const {
    std::string chain;
    for (const std::string& open : openPrefabs_) chain += open + " > ";
    return chain + name;
  }

  bool isOpenPrefab(const std::string& name) const {
    return std::find(openPrefabs_.begin(), openPrefabs_.end(), name) != openPrefabs_.end();
  }

  GameObject& createObject(const std::string& name, Transform* parent) {
    if (++objectCount_ > kMaxObjects && !tooManyObjects_) {
      tooManyObjects_ = true;
      fail(sceneFile_, "", "the scene holds more than " + std::to_string(kMaxObjects) +
                               " objects with its prefabs expanded; refusing to build more");
    }
    return scene_.createObject(name, parent);
  }

  // `existing`: a child that a prefab made, which this description adds to or overrides.
  // `parentPath` is the parent's object path, handed down rather than built again from the
  // ancestors for every object, so that loading stays linear in the number of objects.
  // `disposable`: `desc` is read only this once (the scene's own tree, or a prefab that is not
  // kept), so each child's description is let go as soon as that child is built.
  GameObject* buildObject(const json& desc, Transform* parent, const std::string& parentPath, const fs::path& file,
                          int prefabDepth, int objectDepth, GameObject* existing = nullptr, bool disposable = false) {
    if (tooManyObjects_) return nullptr;
    if (!desc.is_object()) {
      fail(file, parentPath, "an object must be a JSON object");
      return nullptr;
    }
    std::string name;
    if (desc.contains("name")) {
      if (desc["name"].is_string()) name = desc["name"].get<std::string>();
      else fail(file, parentPath + "/?", "\"name\" must be a string, got " + scenejson::shortText(desc["name"]));
    }
    // Paths are names joined by '/', with "." and ".." for here and up: a name like those
    // would make another object's path, and references would find the wrong one.
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
      fail(file, parentPath + "/?", "the name \"" + name + "\" cannot be an object's name (no '/', not . or ..)");
      name.clear();
    }
    const std::string guessPath = parentPath + "/" + (name.empty() ? "?" : name);
    if (objectDepth >= kMaxObjectDepth) {
      fail(file, guessPath, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return nullptr;
    }
    for (const auto& [key, value] : desc.items()) {
      static const char* known[] = {"name", "tag", "active", "position", "rotation", "scale",
                                    "prefab", "components", "children", "about"};
      if (std::find(std::begin(known), std::end(known), key) == std::end(known)) {
        fail(file, guessPath, "unknown key \"" + key + "\"");
      }
    }

    GameObject* object = nullptr;
    std::vector<Behaviour*> fromPrefab;
    if (existing) {
      object = existing;
      for (const auto& c : object->components()) fromPrefab.push_back(c.get());
    } else if (desc.contains("prefab")) {
      if (!desc["prefab"].is_string() || desc["prefab"].get_ref<const std::string&>().empty()) {
        fail(file, guessPath, "\"prefab\" must be a prefab name");
        return nullptr;
      }
      const std::string prefabName = desc["prefab"].get<std::string>();
      if (isOpenPrefab(prefabName)) {
        fail(file, guessPath, "prefab \"" + prefabName + "\" includes itself (" + prefabChainTo(prefabName) + ")");
        return nullptr;
      }
      if (prefabDepth >= kMaxPrefabDepth) {
        fail(file, guessPath, "prefabs nest too deep (" + prefabChainTo(prefabName) + ")");
        return nullptr;
      }
      fs::path prefabFile;
      const std::shared_ptr<json> prefabDesc = prefab(prefabName, file, guessPath, prefabFile);
      if (!prefabDesc) return nullptr;
      openPrefabs_.push_back(prefabName);
      object = buildObject(*prefabDesc, parent, parentPath, prefabFile, prefabDepth + 1, objectDepth, nullptr,
                           prefabDesc.use_count() == 1);
      openPrefabs_.pop_back();
      if (!object) return nullptr;
      for (const auto& c : object->components()) fromPrefab.push_back(c.get());
      if (!name.empty()) object->setName(name);
    } else {
      if (name.empty()) {
        fail(file, guessPath, "an object needs a \"name\"");
        name = "?";
      }
      object = &createObject(name, parent);
    }
    const std::string where = parentPath + "/" + object->name();

    if (desc.contains("tag")) {
      if (desc["tag"].is_string()) object->setTag(desc["tag"].get<std::string>());
      else fail(file, where, "\"tag\" must be a string");
    }
    if (desc.contains("active")) {
      if (desc["active"].is_boolean()) object->setActive(desc["active"].get<bool>());
      else fail(file, where, "\"active\" must be true or false");
    }
    Vec3 v;
    if (desc.contains("position")) {
      if (readVec3(desc["position"], v)) object->transform().setLocalPosition(v);
      else fail(file, where, "\"position\" must be [x, y, z]");
    }
    if (desc.contains("rotation")) {
      if (readVec3(desc["rotation"], v)) object->transform().setLocalEulerAngles(v);
      else fail(file, where, "\"rotation\" must be [x, y, z] in degrees");
    }
    if (desc.contains("scale")) {
      if (readVec3(desc["scale"], v)) object->transform().setLocalScale(v);
      else fail(file, where, "\"scale\" must be [x, y, z]");
    }

    if (desc.contains("components")) {
      const json& components = desc["components"];
      if (!components.is_array()) {
        fail(file, where, "\"components\" must be a list");
      } else {
        for (const json& c : components) buildComponent(c, *object, where, fromPrefab, file);
      }
    }
    if (desc.contains("children")) {
      const json& children = desc["children"];
      if (!children.is_array()) {
        fail(file, where, "\"children\" must be a list");
      } else {
        // Children the prefab already made are overridden by name (the first of a name);
        // others are added.
        std::unordered_map<std::string, GameObject*> made;
        for (Transform* t : object->transform().children()) made.emplace(t->gameObject().name(), &t->gameObject());
        for (const json& child : children) {
          GameObject* match = nullptr;
          if (!made.empty() && child.is_object() && !child.contains("prefab") && child.contains("name") &&
              child["name"].is_string()) {
            const auto found = made.find(child["name"].get<std::string>());
            if (found != made.end()) match = found->second;
          }
          buildObject(child, &object->transform(), where, file, prefabDepth, objectDepth + 1, match, disposable);
          // Every tree is built mutable (see prefab() and loadSceneFile()); only the reading is const.
          if (disposable) const_cast<json&>(child) = nullptr;
        }
      }
    }
    return object;
  }

  void buildComponent(const json& desc, GameObject& object, const std::string& where,
                      const std::vector<Behaviour*>& fromPrefab, const fs::path& file) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
      fail(file, where, "a component needs a \"type\"");
      return;
    }
    const std::string typeName = desc["type"].get<std::string>();
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) {
      fail(file, where, "unknown component type \"" + typeName + "\"");
      return;
    }
    bool add = false;
    if (desc.contains("add")) {
      if (desc["add"].is_boolean()) add = desc["add"].get<bool>();
      else fail(file, where + ": " + type->name + ".add", "expected true or false, got " + scenejson::shortText(desc["add"]));
    }
    Behaviour* component = nullptr;
    if (!add) {
      for (Behaviour* b : fromPrefab) {
        if (&b->type() == type) {
          component = b;
          break;
        }
      }
    }
    if (!component) component = &object.addComponent(*type);

    for (const auto& [key, value] : desc.items()) {
      if (key == "type" || key == "add") continue;
      if (key == "enabled") {
        if (value.is_boolean()) component->setEnabled(value.get<bool>());
        else fail(file, fieldWhere(where, *component, key), "expected true or false");
        continue;
      }
      const FieldInfo* field = type->field(key);
      if (!field) {
        fail(file, fieldWhere(where, *component, key), "unknown field");
        continue;
      }
      if (field->readOnly || !field->set) {
        fail(file, fieldWhere(where, *component, key), "is read-only");
        continue;
      }
      // Scenes are read on the loader thread while the game reads its statics on the main
      // one; and a static outlives the scene, so a file has no business setting it.
      if (field->isStatic) {
        fail(file, fieldWhere(where, *component, key), "is a static, which the game sets, not a scene file");
        continue;
      }
      if (holdsReferences(field->type)) {
        references_.push_back({component, field, value, file, where});
        continue;
      }
      std::string problem;
      Value converted = toValue(value, field->type, nullptr, problem);
      if (!problem.empty()) {
        fail(file, fieldWhere(where, *component, key), problem);
        continue;
      }
      field->set(component, converted);
    }
  }

  void resolveReferences() {
    for (const PendingReference& ref : references_) {
      std::string problem;
      Value converted = toValue(ref.value, ref.field->type, &ref.component->gameObject(), problem);
      if (!problem.empty()) {
        fail(ref.file, fieldWhere(ref.where, *ref.component, ref.field->name), problem);
        continue;
      }
      ref.field->set(ref.component, converted);
    }
  }

  static bool readVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
      const std::optional<float> number = scenejson::toFloat(j[static_cast<std::size_t>(i)]);
      if (!number) return false;
      out[i] = *number;
    }
    return true;
  }

  GameObject* resolvePath(const std::string& path, GameObject* from) const {
    if (path.empty()) return nullptr;
    if (path.front() == '/') return scene_.find(path);
    if (!from) return nullptr;
    GameObject* at = from;
    std::size_t start = 0;
    while (start < path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      if (part == "..") {
        at = at->parent();
      } else if (part != "." && !part.empty()) {
        at = scene_.findChild(at, part);
      }
      if (!at) return nullptr;
      start = end + 1;
    }
    return at;
  }

  Value toValue(const json& j, const FieldType& type, GameObject* from, std::string& problem) const {
    auto wrong = [&](ValueKind kind) {
      problem = "expected " + describeKind(kind) + ", got " + scenejson::shortText(j);
      return Value();
    };
    switch (type.kind) {
      case ValueKind::Bool:
        return j.is_boolean() ? Value(j.get<bool>()) : wrong(type.kind);
      case ValueKind::Int: {
        const std::optional<int> number = scenejson::toInt(j);
        return number ? Value(*number) : wrong(type.kind);
      }
      case ValueKind::Float: {
        const std::optional<float> number = scenejson::toFloat(j);
        return number ? Value(static_cast<double>(*number)) : wrong(type.kind);
      }
      case ValueKind::String:
      case ValueKind::Sprite:
      case ValueKind::Clip:
        if (j.is_null() && type.kind != ValueKind::String) return Value();
        return j.is_string() ? Value(j.get<std::string>()) : wrong(type.kind);
      case ValueKind::Vec3: {
        Vec3 v;
        return readVec3(j, v) ? Value(v) : wrong(type.kind);
      }
      case ValueKind::Color: {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return wrong(type.kind);
        Color c(1.f);
        for (std::size_t i = 0; i < j.size(); ++i) {
          const std::optional<float> number = scenejson::toFloat(j[i]);
          if (!number) return wrong(type.kind);
          c[static_cast<int>(i)] = *number;
        }
        return c;
      }
      case ValueKind::Object:
      case ValueKind::Transform:
      case ValueKind::Component: {
        if (j.is_null()) return Value();
        if (!j.is_string()) return wrong(type.kind);
        GameObject* target = resolvePath(j.get<std::string>(), from);
        if (!target) {
          problem = "no object at \"" + j.get<std::string>() + "\"";
          return Value();
        }
        if (type.kind != ValueKind::Component) return Value(target);
        Behaviour* component = target->getComponent(type.componentType);
        if (!component) {
          const TypeInfo* wanted = Registry::instance().find(type.componentType);
          problem = target->path() + " has no " + (wanted ? wanted->name : std::string("component of that type"));
          return Value();
        }
        return Value(component);
      }
      case ValueKind::Binding:
        return bindingValue(j, from, problem);
      case ValueKind::List: {
        if (!j.is_array()) return wrong(type.kind);
        ValueList list;
        FieldType element{type.element, ValueKind::Int, type.componentType};
        for (std::size_t i = 0; i < j.size(); ++i) {
          list.push_back(toValue(j[i], element, from, problem));
          if (!problem.empty()) {
            problem = "element " + std::to_string(i) + ": " + problem;
            return Value();
          }
        }
        return list;
      }
    }
    return wrong(type.kind);
  }

  Value bindingValue(const json& j, GameObject* from, std::string& problem) const {
    if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("operation") ||
        !j["operation"].is_string()) {
      problem = "expected " + describeKind(ValueKind::Binding) + ", got " + scenejson::shortText(j);
      return Value();
    }
    const std::string path = j["target"].get<std::string>();
    const std::string operation = j["operation"].get<std::string>();
    GameObject* target = resolvePath(path, from);
    if (!target) {
      problem = "no object at \"" + path + "\"";
      return Value();
    }
    Behaviour* component = nullptr;
    const OperationInfo* op = nullptr;
    if (j.contains("type") && !j["type"].is_string()) {
      problem = "\"type\" must be a component type name, got " + scenejson::shortText(j["type"]);
      return Value();
    }
    const std::string typeName = j.contains("type") ? j["type"].get<std::string>() : std::string();
    for (const auto& c : target->components()) {
      if (!typeName.empty() && c->type().name != typeName) continue;
      if ((op = c->type().operation(operation))) {
        component = c.get();
        break;
      }
    }
    if (!component) {
      problem = "nothing on " + target->path() + " has an operation \"" + operation + "\"";
      return Value();
    }
    int intArg = 0;
    std::string stringArg;
    const bool hasArg = j.contains("arg");
    switch (op->argument) {
      case ArgumentKind::None:
        if (hasArg) {
          problem = "\"" + operation + "\" takes no argument";
          return Value();
        }
        break;
      case ArgumentKind::Int: {
        const std::optional<int> number = hasArg ? scenejson::toInt(j["arg"]) : std::nullopt;
        if (!number) {
          problem = "\"" + operation + "\" takes a whole-number \"arg\"" + kIntRange;
          return Value();
        }
        intArg = *number;
        break;
      }
      case ArgumentKind::String:
        if (!hasArg || !j["arg"].is_string()) {
          problem = "\"" + operation + "\" takes a string \"arg\"";
          return Value();
        }
        stringArg = j["arg"].get<std::string>();
        break;
    }
    Binding binding{component, operation, intArg, stringArg};
    return FieldTraits<Binding>::toValue(binding);
  }

  Scene& scene_;
  LoadProgress* progress_;
  std::vector<std::string> errors_;
  std::vector<PendingReference> references_;
  std::map<std::string, std::shared_ptr<json>> prefabs_;
  std::set<std::string> usedOnce_;  // small prefabs built once, whose trees were let go
  std::vector<std::string> openPrefabs_;
  fs::path sceneFile_;
  std::size_t objectCount_ = 0;
  bool tooManyObjects_ = false;
};

}  // namespace

SceneFileResult loadSceneFile(const std::filesystem::path& file, const std::string& sceneName,
                              LoadProgress* progress) {
  SceneFileResult result;
  std::optional<std::string> text = readAsset(file);
  if (!text) {
    result.error = file.string() + ": cannot read the scene file";
    return result;
  }
  scenejson::Parsed parsed = scenejson::parse(*text);
  if (!parsed.error.empty()) {
    result.error = file.string() + ": " + parsed.error;
    return result;
  }
  text.reset();  // the parsed tree holds all of it from here on
  if (progress) progress->report(0.3f);
  auto scene = std::make_unique<Scene>(sceneName);
  SceneFileBuilder builder(*scene, progress);
  // Every value is checked before it is read; this only keeps a missed case (or running out of
  // memory) from taking the whole game down.
  try {
    builder.build(parsed.value, file);
  } catch (const std::exception& e) {
    result.error = file.string() + ": cannot build the scene: " + e.what();
    return result;
  }
  if (!builder.ok()) {
    result.error = builder.errors();
    return result;
  }
  result.scene = std::move(scene);
  return result;
}

SceneBuilder sceneFileBuilder() {
  return [](const std::filesystem::path& file, const std::string& name, LoadProgress& progress,
            std::string& error) -> std::unique_ptr<Scene> {
    SceneFileResult result = loadSceneFile(file, name, &progress);
    error = std::move(result.error);
    return std::move(result.scene);
  };
}

}  // namespace platform
