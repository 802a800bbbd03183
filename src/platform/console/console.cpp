#include "platform/console/console.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"

namespace platform {
namespace {

// A command's failure; its message becomes the "error: ..." line.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void failWith(const std::string& message) { throw CommandError(message); }

// Splits a line into words; double quotes keep spaces inside a word (and stay in it, so
// a REF can hold `:Animator."cam2lvl2 2"`).
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      word += c;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

std::optional<double> parseNumber(const std::string& text) {
  double value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> parseInt(const std::string& text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

float numberArg(const std::string& text, const char* what) {
  auto v = parseNumber(text);
  if (!v) failWith(fmt::format("{} must be a number, got '{}'", what, text));
  return static_cast<float>(*v);
}

Scene& currentScene() {
  Scene* scene = Engine::instance().scene();
  if (!scene) failWith("no scene is loaded");
  return *scene;
}

// What a REF names: a value, and how to write it back where it is writable.
struct Target {
  Value value;
  std::function<void(const Value&)> assign;  // empty: read-only
  FieldType type;                            // for parsing a value to assign
  bool typed = false;
  Behaviour* operationOwner = nullptr;       // the behaviour an `.op` at the end applies to
};

GameObject* objectOf(const Value& value) {
  if (auto* o = std::get_if<GameObject*>(&value.data)) return *o;
  if (auto* b = std::get_if<Behaviour*>(&value.data)) return *b ? &(*b)->gameObject() : nullptr;
  return nullptr;
}

// Walks a REF. With `stopBeforeLast`, the last `.name` is left in `lastMember` (for
// `call`, whose last member is an operation).
class RefWalker {
 public:
  RefWalker(const std::string& ref, bool stopBeforeLast) : ref_(ref), stopBeforeLast_(stopBeforeLast) {}

  Target walk() {
    Target target = start();
    while (pos_ < ref_.size()) {
      const char c = ref_[pos_];
      if (c == '.') {
        ++pos_;
        if (pos_ < ref_.size() && ref_[pos_] == '"') {
          target = namedMember(target, readQuoted());
          continue;
        }
        std::string member = readName();
        if (stopBeforeLast_ && pos_ >= ref_.size()) {
          lastMember_ = member;
          target.operationOwner = behaviourOf(target.value, member);
          return target;
        }
        target = field(target, member);
      } else if (c == '[') {
        target = index(target, readIndex());
      } else if (c == ':') {
        ++pos_;
        target = component(target, readName());
      } else {
        failWith(fmt::format("cannot read '{}' at '{}'", ref_, ref_.substr(pos_)));
      }
    }
    return target;
  }

  const std::string& lastMember() const { return lastMember_; }

 private:
  Target start() {
    Scene* scene = Engine::instance().scene();
    if (!ref_.empty() && ref_.front() == '/') {
      std::size_t end = ref_.find_first_of(".:[", 0);
      std::string path = ref_.substr(0, end);
      pos_ = end == std::string::npos ? ref_.size() : end;
      if (!scene) failWith("no scene is loaded");
      GameObject* object = scene->find(path);
      if (!object) failWith(fmt::format("no object at {}", path));
      return objectTarget(object);
    }
    std::string className = readName();
    const TypeInfo* type = Registry::instance().find(className);
    if (!type) failWith(fmt::format("no behaviour class '{}'", className));
    // A static comes first: it needs no instance.
    if (pos_ < ref_.size() && ref_[pos_] == '.') {
      std::size_t save = pos_;
      ++pos_;
      std::string member = readName();
      const FieldInfo* f = type->field(member);
      if (f && f->isStatic && !(stopBeforeLast_ && pos_ >= ref_.size())) return fieldTarget(nullptr, *f);
      pos_ = save;
    }
    if (!scene) failWith("no scene is loaded");
    Behaviour* instance = scene->findFirst(*type);
    if (!instance) failWith(fmt::format("no {} in scene {}", className, scene->name()));
    return behaviourTarget(instance);
  }

  static Target objectTarget(GameObject* object) {
    Target t;
    t.value = object ? Value(object) : Value();
    return t;
  }
  static Target behaviourTarget(Behaviour* behaviour) {
    Target t;
    t.value = behaviour ? Value(behaviour) : Value();
    return t;
  }

  static Target fieldTarget(Behaviour* self, const FieldInfo& f) {
    Target t;
    // Statics may point at objects of a scene that is gone: never hand those out.
    t.value = f.get(self);
    if (auto* b = std::get_if<Behaviour*>(&t.value.data); b && !liveBehaviour(*b)) t.value = Value();
    if (auto* o = std::get_if<GameObject*>(&t.value.data); o && !liveObject(*o)) t.value = Value();
    t.type = f.type;
    t.typed = true;
    if (!f.readOnly && f.set) {
      t.assign = [self, setter = f.set](const Value& v) { setter(self, v); };
    }
    return t;
  }

  static bool liveBehaviour(Behaviour* b) {
    Scene* scene = Engine::instance().scene();
    return b && scene && scene->contains(b);
  }
  static bool liveObject(GameObject* o) {
    Scene* scene = Engine::instance().scene();
    return o && scene && scene->contains(o);
  }

  Behaviour* behaviourOf(const Value& value, const std::string& operation) const {
    if (auto* b = std::get_if<Behaviour*>(&value.data); b && *b) return *b;
    if (GameObject* o = objectOf(value)) {
      for (const auto& c : o->components()) {
        if (!c->destroyed() && c->type().operation(operation)) return c.get();
      }
    }
    return nullptr;
  }

  Target field(const Target& at, const std::string& member) {
    if (at.value.isNone()) failWith(fmt::format("'{}' is none before .{}", ref_, member));
    if (auto* b = std::get_if<Behaviour*>(&at.value.data)) {
      Behaviour* behaviour = *b;
      if (member == "enabled") {
        Target t;
        t.value = behaviour->enabled();
        t.type = {ValueKind::Bool};
        t.typed = true;
        t.assign = [behaviour](const Value& v) {
          if (auto* on = std::get_if<bool>(&v.data)) behaviour->setEnabled(*on);
        };
        return t;
      }
      if (const FieldInfo* f = behaviour->type().field(member)) return fieldTarget(f->isStatic ? nullptr : behaviour, *f);
      // Object properties read through a behaviour too (`player.active`).
      return objectProperty(&behaviour->gameObject(), member, behaviour->type().name);
    }
    if (auto* o = std::get_if<GameObject*>(&at.value.data)) return objectProperty(*o, member, "object");
    failWith(fmt::format("'{}': .{} of a value that has no members", ref_, member));
  }

  Target objectProperty(GameObject* object, const std::string& member, const std::string& owner) {
    Target t;
    t.typed = true;
    if (member == "active") {
      t.value = object->activeInHierarchy();
      t.type = {ValueKind::Bool};
      t.assign = [object](const Value& v) {
        if (auto* on = std::get_if<bool>(&v.data)) object->setActive(*on);
      };
    } else if (member == "activeSelf") {
      t.value = object->activeSelf();
      t.type = {ValueKind::Bool};
      t.assign = [object](const Value& v) {
        if (auto* on = std::get_if<bool>(&v.data)) object->setActive(*on);
      };
    } else if (member == "tag") {
      t.value = object->tag();
      t.type = {ValueKind::String};
      t.assign = [object](const Value& v) {
        if (auto* s = std::get_if<std::string>(&v.data)) object->setTag(*s);
      };
    } else if (member == "name") {
      t.value = object->name();
      t.type = {ValueKind::String};
    } else if (member == "childCount") {
      t.value = object->transform().childCount();
      t.type = {ValueKind::Int};
    } else if (member == "children") {
      ValueList list;
      for (Transform* child : object->transform().children()) list.push_back(Value(&child->gameObject()));
      t.value = list;
      t.type = {ValueKind::List, ValueKind::Object};
    } else {
      failWith(fmt::format("{} has no member '{}'", owner, member));
    }
    return t;
  }

  Target index(const Target& at, int i) {
    auto* list = std::get_if<ValueList>(&at.value.data);
    if (!list) failWith(fmt::format("'{}': [{}] of a value that is not a list", ref_, i));
    if (i < 0 || i >= static_cast<int>(list->size())) {
      failWith(fmt::format("'{}': index {} is outside 0..{}", ref_, i, static_cast<int>(list->size()) - 1));
    }
    Target t;
    t.value = (*list)[static_cast<std::size_t>(i)];
    if (at.typed) {
      t.type = {at.type.element, ValueKind::Int, at.type.componentType};
      t.typed = true;
      if (at.assign) {
        ValueList copy = *list;
        auto assignList = at.assign;
        t.assign = [copy, assignList, i](const Value& v) mutable {
          copy[static_cast<std::size_t>(i)] = v;
          assignList(Value(copy));
        };
      }
    }
    return t;
  }

  Target component(const Target& at, const std::string& typeName) {
    GameObject* object = objectOf(at.value);
    if (!object) failWith(fmt::format("'{}': :{} needs an object", ref_, typeName));
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) failWith(fmt::format("no component type '{}'", typeName));
    Behaviour* found = object->getComponent(*type);
    if (!found) failWith(fmt::format("{} has no {}", object->path(), typeName));
    return behaviourTarget(found);
  }

  Target namedMember(const Target& at, const std::string& name) {
    auto* b = std::get_if<Behaviour*>(&at.value.data);
    if (!b || !*b || !(*b)->type().getNamed) failWith(fmt::format("'{}': .\"{}\" needs an animator", ref_, name));
    Behaviour* behaviour = *b;
    Target t;
    t.value = behaviour->type().getNamed(*behaviour, name);
    t.type = {ValueKind::Bool};
    t.typed = true;
    t.assign = [behaviour, name](const Value& v) { behaviour->type().setNamed(*behaviour, name, v); };
    return t;
  }

  std::string readName() {
    std::size_t start = pos_;
    while (pos_ < ref_.size() && ref_[pos_] != '.' && ref_[pos_] != '[' && ref_[pos_] != ':') ++pos_;
    if (pos_ == start) failWith(fmt::format("'{}': a name is missing", ref_));
    return ref_.substr(start, pos_ - start);
  }

  std::string readQuoted() {
    std::size_t close = ref_.find('"', pos_ + 1);
    if (close == std::string::npos) failWith(fmt::format("'{}': unclosed quote", ref_));
    std::string name = ref_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    return name;
  }

  int readIndex() {
    std::size_t close = ref_.find(']', pos_);
    if (close == std::string::npos) failWith(fmt::format("'{}': unclosed [", ref_));
    auto i = parseInt(ref_.substr(pos_ + 1, close - pos_ - 1));
    if (!i) failWith(fmt::format("'{}': the index must be a whole number", ref_));
    pos_ = close + 1;
    return *i;
  }

  std::string ref_;
  std::size_t pos_ = 0;
  bool stopBeforeLast_;
  std::string lastMember_;
};

Target resolve(const std::string& ref) { return RefWalker(ref, false).walk(); }

GameObject& resolveObject(const std::string& ref) {
  Target t = resolve(ref);
  GameObject* object = objectOf(t.value);
  if (!object) failWith(fmt::format("'{}' is not an object", ref));
  return *object;
}

Value parseForType(const std::vector<std::string>& words, std::size_t first, const FieldType& type) {
  auto rest = [&] {
    std::string text;
    for (std::size_t i = first; i < words.size(); ++i) text += (i > first ? " " : "") + words[i];
    return text;
  };
  if (first >= words.size()) failWith("a value is missing");
  const std::string& word = words[first];
  switch (type.kind) {
    case ValueKind::Bool:
      if (word == "true" || word == "1") return true;
      if (word == "false" || word == "0") return false;
      failWith(fmt::format("expected true or false, got '{}'", word));
    case ValueKind::Int: {
      auto i = parseInt(word);
      if (!i) failWith(fmt::format("expected a whole number, got '{}'", word));
      return *i;
    }
    case ValueKind::Float:
      return static_cast<double>(numberArg(word, "the value"));
    case ValueKind::String:
    case ValueKind::Sprite:
    case ValueKind::Clip: {
      std::string text = rest();
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
      return text;
    }
    case ValueKind::Vec3: {
      if (words.size() < first + 3) failWith("expected x y z");
      return Vec3(numberArg(words[first], "x"), numberArg(words[first + 1], "y"), numberArg(words[first + 2], "z"));
    }
    case ValueKind::Color: {
      if (words.size() < first + 3) failWith("expected r g b [a]");
      Color c(numberArg(words[first], "r"), numberArg(words[first + 1], "g"), numberArg(words[first + 2], "b"), 1.f);
      if (words.size() > first + 3) c.a = numberArg(words[first + 3], "a");
      return c;
    }
    case ValueKind::Object:
    case ValueKind::Transform:
    case ValueKind::Component: {
      if (word == "none") return Value();
      Target t = resolve(word);
      if (type.kind == ValueKind::Component) {
        GameObject* o = objectOf(t.value);
        Behaviour* c = o ? o->getComponent(type.componentType) : nullptr;
        if (!c) failWith(fmt::format("'{}' has no component of the field's type", word));
        return Value(c);
      }
      GameObject* o = objectOf(t.value);
      if (!o) failWith(fmt::format("'{}' is not an object", word));
      return Value(o);
    }
    case ValueKind::Binding:
    case ValueKind::List:
      failWith("lists and bindings are set in scene files, not from the console");
  }
  failWith("cannot set this value");
}

SettingsStore& store() {
  SettingsStore* s = services().settings;
  if (!s) failWith("no settings store");
  return *s;
}

}  // namespace

std::string formatValue(const Value& value) {
  struct Printer {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    // Fields are floats: print the float's shortest form (0.35, not 0.3499999940395355).
    std::string operator()(double d) const { return fmt::format("{}", static_cast<float>(d)); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Vec3& v) const { return fmt::format("{} {} {}", v.x, v.y, v.z); }
    std::string operator()(const Color& c) const { return fmt::format("{} {} {} {}", c.r, c.g, c.b, c.a); }
    std::string operator()(GameObject* o) const { return o ? o->path() : "none"; }
    std::string operator()(Behaviour* b) const { return b ? b->gameObject().path() : "none"; }
    std::string operator()(const ValueList& list) const {
      std::string text;
      for (const Value& v : list) text += (text.empty() ? "" : " ") + formatValue(v);
      return text;
    }
  };
  return std::visit(Printer{}, value.data);
}

bool Console::execute(std::string_view rawLine, std::vector<std::string>& out) {
  std::string_view line = rawLine;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  const std::vector<std::string> w = splitWords(line);
  if (w.empty() || w[0].front() == '#') return true;
  const std::string& command = w[0];
  auto need = [&](std::size_t count, const char* usage) {
    if (w.size() < count + 1) failWith(fmt::format("usage: {}", usage));
  };
  auto vec3Text = [](const Vec3& v) { return fmt::format("{} {} {}", v.x, v.y, v.z); };

  try {
    if (command == "frames") {
      need(1, "frames N");
      auto n = parseInt(w[1]);
      if (!n || *n < 0) failWith("frames takes a whole number of frames");
      if (!hooks_.runFrame) failWith("no frame loop");
      for (int i = 0; i < *n && !Engine::instance().quitRequested(); ++i) hooks_.runFrame(hooks_.frameSeconds);
    } else if (command == "advance") {
      need(1, "advance SECONDS");
      const double seconds = numberArg(w[1], "advance");
      if (seconds < 0) failWith("advance takes a time of 0 or more");
      if (!hooks_.runFrame) failWith("no frame loop");
      const double until = Time::unscaledTime() + seconds - 1e-9;
      while (Time::unscaledTime() < until && !Engine::instance().quitRequested()) hooks_.runFrame(hooks_.frameSeconds);
    } else if (command == "scene") {
      out.push_back(currentScene().name());
    } else if (command == "load") {
      need(1, "load NAME");
      SceneManager& scenes = Engine::instance().scenes();
      if (scenes.buildIndexOf(w[1]) >= 0) {
        scenes.loadScene(w[1]);
      } else if (!hooks_.loadShipped || !hooks_.loadShipped(w[1])) {
        failWith(fmt::format("no scene '{}'", w[1]));
      }
    } else if (command == "get") {
      need(1, "get REF");
      out.push_back(formatValue(resolve(w[1]).value));
    } else if (command == "set") {
      need(2, "set REF VALUE");
      Target t = resolve(w[1]);
      if (!t.assign) failWith(fmt::format("'{}' is read-only", w[1]));
      t.assign(parseForType(w, 2, t.type));
    } else if (command == "call") {
      need(1, "call REF [ARG]");
      RefWalker walker(w[1], true);
      Target t = walker.walk();
      const std::string& opName = walker.lastMember();
      if (opName.empty() || !t.operationOwner) failWith(fmt::format("'{}' names no operation", w[1]));
      Behaviour& owner = *t.operationOwner;
      const OperationInfo* op = owner.type().operation(opName);
      if (!op) failWith(fmt::format("{} has no operation '{}'", owner.type().name, opName));
      int intArg = 0;
      std::string stringArg;
      if (op->argument == ArgumentKind::Int) {
        need(2, "call REF INT");
        auto i = parseInt(w[2]);
        if (!i) failWith(fmt::format("'{}' takes a whole number", opName));
        intArg = *i;
      } else if (op->argument == ArgumentKind::String) {
        need(2, "call REF TEXT");
        stringArg = w[2];
      }
      op->invoke(owner, intArg, stringArg);
    } else if (command == "tap") {
      need(1, "tap REF");
      GameObject& object = resolveObject(w[1]);
      Button* button = object.getComponent<Button>();
      if (!button) failWith(fmt::format("{} has no Button", object.path()));
      out.push_back(button->tap() ? "tapped" : "ignored");
    } else if (command == "slide") {
      need(2, "slide REF VALUE");
      GameObject& object = resolveObject(w[1]);
      Slider* slider = object.getComponent<Slider>();
      if (!slider) failWith(fmt::format("{} has no Slider", object.path()));
      if (!slider->slide(numberArg(w[2], "the slider value"))) failWith(fmt::format("{} is not shown", object.path()));
    } else if (command == "active") {
      need(1, "active REF");
      out.push_back(resolveObject(w[1]).activeInHierarchy() ? "true" : "false");
    } else if (command == "pos") {
      need(1, "pos REF");
      out.push_back(vec3Text(resolveObject(w[1]).transform().position()));
    } else if (command == "rot") {
      need(1, "rot REF");
      out.push_back(vec3Text(resolveObject(w[1]).transform().eulerAngles()));
    } else if (command == "teleport") {
      need(4, "teleport REF X Y Z [YAW]");
      GameObject& object = resolveObject(w[1]);
      object.transform().setPosition({numberArg(w[2], "x"), numberArg(w[3], "y"), numberArg(w[4], "z")});
      if (w.size() > 5) object.transform().setRotation(quatFromEulerDegrees({0.f, numberArg(w[5], "yaw"), 0.f}));
      if (hooks_.teleported) hooks_.teleported(object);
    } else if (command == "tagged") {
      need(1, "tagged TAG");
      for (GameObject* o : currentScene().findAllWithTag(w[1])) {
        out.push_back(o->path() + " " + vec3Text(o->transform().position()));
      }
    } else if (command == "drive") {
      need(3, "drive THROTTLE STEER BRAKE");
      const float throttle = numberArg(w[1], "throttle");
      const float steer = numberArg(w[2], "steer");
      const float brake = numberArg(w[3], "brake");
      if (std::abs(throttle) > 1.f || std::abs(steer) > 1.f || brake < 0.f || brake > 1.f) {
        failWith("throttle and steer run from -1 to 1, brake from 0 to 1");
      }
      std::string error = "no car to drive";
      if (!hooks_.drive || !hooks_.drive(throttle, steer, brake, error)) failWith(error);
    } else if (command == "autopilot") {
      need(1, "autopilot on|off");
      if (w[1] != "on" && w[1] != "off") failWith("usage: autopilot on|off");
      std::string error = "no autopilot";
      if (!hooks_.autopilot || !hooks_.autopilot(w[1] == "on", error)) failWith(error);
    } else if (command == "scheme") {
      if (!hooks_.scheme) failWith("no control schemes");
      out.push_back(hooks_.scheme());
    } else if (command == "prefs") {
      need(1, "prefs KEY [VALUE]");
      if (w.size() == 2) {
        auto value = store().get(w[1]);
        if (!value) out.push_back("absent");
        else if (auto* i = std::get_if<int>(&*value)) out.push_back(std::to_string(*i));
        else out.push_back(fmt::format("{}", std::get<float>(*value)));
      } else if (w[2].find('.') != std::string::npos) {
        store().setFloat(w[1], numberArg(w[2], "the value"));
      } else {
        auto i = parseInt(w[2]);
        if (!i) failWith(fmt::format("expected a number, got '{}'", w[2]));
        store().setInt(w[1], *i);
      }
    } else if (command == "timescale") {
      out.push_back(fmt::format("{}", Time::timeScale()));
    } else if (command == "volume") {
      out.push_back(fmt::format("{}", AudioListener::volume()));
    } else if (command == "ads") {
      AdService* ads = services().ads;
      if (!ads) failWith("no advertising service");
      const AdCounts& c = ads->counts();
      out.push_back(fmt::format("present={} banner_left={} banner_right={} hide_left={} interstitial={}",
                                ads->isPresent() ? 1 : 0, c.bannerLeft, c.bannerRight, c.hideLeft, c.interstitial));
    } else if (command == "device") {
      DeviceService* device = services().device;
      if (!device) failWith("no device service");
      const DeviceCounts& c = device->counts();
      out.push_back(fmt::format("vibrate={} open_url={} keep_awake={} quit={}", c.vibrate, c.openUrl, c.keepAwake, c.quit));
    } else if (command == "log") {
      for (std::string& l : takeLogLines()) out.push_back(std::move(l));
    } else if (command == "screenshot") {
      need(1, "screenshot FILE");
      std::string error = "no renderer";
      if (!hooks_.screenshot || !hooks_.screenshot(w[1], error)) failWith(error);
    } else if (command == "quit") {
      quit_ = true;
    } else {
      failWith(fmt::format("unknown command '{}'", command));
    }
  } catch (const CommandError& e) {
    out.push_back(std::string("error: ") + e.what());
    return false;
  }
  return true;
}

}  // namespace platform
