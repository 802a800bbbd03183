// REFs: walking `Class.member`, `/Path`, `[i]`, `:Type[i]` and `."name"` to a value, and
// parsing console words into a value of a field's type.
#include "platform/console/refs.h"

#include <fmt/format.h>

namespace platform {
namespace {

// Reads a REF from left to right with one cursor, `pos_`: start() settles the first target, then
// each separator swaps it for a new one built from the value before it. A writable Target carries
// the closure that writes back to where its value came from, so assigning needs no second walk.
// resolve() and resolveOperation() each run a fresh walker, while parseForType() turns words into
// a value fit for that closure and calls resolve() itself when the field refers to an object. Bad
// input ends in failWith(), which does not return, so callers never see a half-walked Target.
[[noreturn]] void failWith(const std::string& message) { fail(message); }
float numberArg(const std::string& text, const char* what) { return args::number(text, what); }
using args::parseInt;

// Walks a REF. With `stopBeforeLast`, the last `.name` is left in `lastMember` (for
// `call`, whose last member is an operation).
class RefWalker {
 public:
  RefWalker(const std::string& ref, bool stopBeforeLast) : ref_(ref), stopBeforeLast_(stopBeforeLast) {}

  // Each pass consumes one step and must move `pos_` on. `/Car.lamps[1]` takes three: start()
  // stops at the dot, field() takes `lamps`, index() takes `[1]`.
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
        // Only a name that ends the REF is held back: in `/Car.door.Open`, `door` is still walked
        // as a field and `Open` is left for the caller. The target returned is the one before that
        // name.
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
        // Names stop at a separator or the end, so this is reached just after a `]` or a closing
        // quote, as at the `x` of `list[0]x`.
        failWith(fmt::format("cannot read '{}' at '{}'", ref_, ref_.substr(pos_)));
      }
    }
    return target;
  }

  // Filled by walk(), and still empty when the REF does not end in a plain `.name`, as with `/Car`
  // or `/Car:Door[0]`.
  const std::string& lastMember() const { return lastMember_; }

 private:
  Target start() {
    Scene* scene = Engine::instance().scene();
    if (!ref_.empty() && ref_.front() == '/') {
      // The path runs to the first `.`, `:` or `[`, so an object whose name holds one of these
      // cannot be reached by path.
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
      // Reading the member here is a trial. Unless it turns out to be a usable static, the cursor
      // goes back to the dot so that walk() reads the same member again on the instance.
      std::size_t save = pos_;
      ++pos_;
      std::string member = readName();
      const FieldInfo* f = type->field(member);
      // When the name ends a `call` REF it is taken as an operation, even if a static field shares
      // it.
      if (f && f->isStatic && !(stopBeforeLast_ && pos_ >= ref_.size())) return fieldTarget(nullptr, *f);
      pos_ = save;
    }
    // Checked this late so that statics can be read and set with no scene loaded.
    if (!scene) failWith("no scene is loaded");
    Behaviour* instance = scene->findFirst(*type);
    if (!instance) failWith(fmt::format("no {} in scene {}", className, scene->name()));
    return behaviourTarget(instance);
  }

  // A null pointer becomes an empty Value, so later steps have one kind of "none" to test for.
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

  // `self` is null for a static field. The setter is copied into the closure but `self` stays a
  // raw pointer, so the assignment must happen while that behaviour still exists.
  static Target fieldTarget(Behaviour* self, const FieldInfo& f) {
    Target t;
    // Statics may point at objects of a scene that is gone: never hand those out.
    t.value = f.get(self);
    // Just the value is blanked: type and setter are kept, so a field whose object is gone reads
    // as none and can still be given a new one.
    if (auto* b = std::get_if<Behaviour*>(&t.value.data); b && !liveBehaviour(*b)) t.value = Value();
    if (auto* o = std::get_if<GameObject*>(&t.value.data); o && !liveObject(*o)) t.value = Value();
    t.type = f.type;
    t.typed = true;
    // An empty `assign` is how callers learn that the field cannot be written.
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

  // A behaviour is returned as it is, without asking whether it knows the operation. For an
  // object, the first undestroyed component whose type has the operation wins; null means nothing
  // there answers to it.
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
      // Tested before the class's own fields, so a registered field called `enabled` would be
      // hidden by this one.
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
      // The class's fields come before the object's properties: a behaviour with its own `name`
      // field yields that, not the object's name. A static reached through an instance gets a null
      // self, just as in start().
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
    // `active` and `activeSelf` read different states but write through the same setActive(), so a
    // value written to `active` need not be the one read back.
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
      // No `assign` from here down: name, childCount and children are read-only, and so is
      // `children[i]`, since index() builds a writer only from the list's own.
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

  // Counts from 0 and refuses negative numbers. For an empty list the message reads "outside
  // 0..-1".
  Target index(const Target& at, int i) {
    auto* list = std::get_if<ValueList>(&at.value.data);
    if (!list) failWith(fmt::format("'{}': [{}] of a value that is not a list", ref_, i));
    if (i < 0 || i >= static_cast<int>(list->size())) {
      failWith(fmt::format("'{}': index {} is outside 0..{}", ref_, i, static_cast<int>(list->size()) - 1));
    }
    Target t;
    t.value = (*list)[static_cast<std::size_t>(i)];
    if (at.typed) {
      // The list's element kind becomes the value's own kind: `children`, typed {List, Object},
      // gives an Object at `[0]`. The Int merely fills the element slot, which has a meaning for
      // lists alone.
      t.type = {at.type.element, ValueKind::Int, at.type.componentType};
      t.typed = true;
      if (at.assign) {
        // The setter takes a whole list, so writing one element means writing all of them: with 5
        // 7 9, setting `[1]` to 8 assigns 5 8 9. The copy dates from the walk, so a change made to
        // the list between walk and assignment would be overwritten.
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
    // A bracket right after the type is consumed here, so it picks among components and never
    // reaches index().
    if (pos_ < ref_.size() && ref_[pos_] == '[') return nthComponent(*object, *type, readIndex());
    Behaviour* found = object->getComponent(*type);
    if (!found) failWith(fmt::format("{} has no {}", object->path(), typeName));
    return behaviourTarget(found);
  }

  // `:Type[i]`: the i-th component of that type on the object, in the order they were added.
  Target nthComponent(const GameObject& object, const TypeInfo& type, int i) {
    std::vector<Behaviour*> matching;
    for (const auto& c : object.components()) {
      if (c->destroyed()) continue;
      // An exact type match is enough; otherwise the type's optional `isInstance` test decides,
      // and it must be checked for being set before it is called.
      if (&c->type() == &type || (type.isInstance && type.isInstance(*c))) matching.push_back(c.get());
    }
    if (matching.empty()) failWith(fmt::format("{} has no {}", object.path(), type.name));
    if (i < 0 || i >= static_cast<int>(matching.size())) {
      failWith(fmt::format("'{}': index {} is outside 0..{}", ref_, i, static_cast<int>(matching.size()) - 1));
    }
    return behaviourTarget(matching[static_cast<std::size_t>(i)]);
  }

  // Support is a matter of the type having `getNamed`, not of its class name. The value is typed
  // Bool, so parseForType() accepts true, false, 1 or 0 for it.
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

  // Stops only at `.`, `[` or `:`; spaces and quotes count as part of the name. An empty name
  // fails, which catches `A..b` and a trailing dot.
  std::string readName() {
    std::size_t start = pos_;
    while (pos_ < ref_.size() && ref_[pos_] != '.' && ref_[pos_] != '[' && ref_[pos_] != ':') ++pos_;
    if (pos_ == start) failWith(fmt::format("'{}': a name is missing", ref_));
    return ref_.substr(start, pos_ - start);
  }

  // Expects the cursor on the opening quote and ends at the next one, with no escapes. Separators
  // inside are plain text: `."is.open"` names `is.open`.
  std::string readQuoted() {
    std::size_t close = ref_.find('"', pos_ + 1);
    if (close == std::string::npos) failWith(fmt::format("'{}': unclosed quote", ref_));
    std::string name = ref_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    return name;
  }

  // Expects the cursor on `[`. For `[12]` the bracket closes three places on, and the two
  // characters between are parsed. A negative number passes here and is refused by the range
  // checks of the callers.
  int readIndex() {
    std::size_t close = ref_.find(']', pos_);
    if (close == std::string::npos) failWith(fmt::format("'{}': unclosed [", ref_));
    auto i = parseInt(ref_.substr(pos_ + 1, close - pos_ - 1));
    if (!i) failWith(fmt::format("'{}': the index must be a whole number", ref_));
    pos_ = close + 1;
    return *i;
  }

  std::string ref_;
  // The next unread character. Between steps it stands on a separator or at the end of the REF.
  std::size_t pos_ = 0;
  bool stopBeforeLast_;
  std::string lastMember_;
};

}  // namespace

// Lets a behaviour stand for the object it sits on. Null covers an empty value, a null pointer and
// kinds such as numbers or text, so callers need one test.
GameObject* objectOf(const Value& value) {
  if (auto* o = std::get_if<GameObject*>(&value.data)) return *o;
  if (auto* b = std::get_if<Behaviour*>(&value.data)) return *b ? &(*b)->gameObject() : nullptr;
  return nullptr;
}

Target resolve(const std::string& ref) { return RefWalker(ref, false).walk(); }

Target resolveOperation(const std::string& ref, std::string& operation) {
  RefWalker walker(ref, true);
  Target target = walker.walk();
  // Must follow walk(), which sets the name. It comes back empty, with a null `operationOwner`,
  // when the REF has no operation at its end.
  operation = walker.lastMember();
  return target;
}

Value parseForType(const std::vector<std::string>& words, std::size_t first, const FieldType& type) {
  auto rest = [&] {
    std::string text;
    for (std::size_t i = first; i < words.size(); ++i) text += (i > first ? " " : "") + words[i];
    return text;
  };
  // Has to come before `word` is bound, since words[first] would be out of range.
  if (first >= words.size()) failWith("a value is missing");
  const std::string& word = words[first];
  // Text takes the rest of the line; every other kind takes its own number of words.
  auto takesWords = [&](std::size_t least, std::size_t most, const char* expected) {
    const std::size_t given = words.size() - first;
    if (given < least || given > most) failWith(fmt::format("expected {}, got {} words", expected, given));
  };
  switch (type.kind) {
    case ValueKind::Bool:
    case ValueKind::Int:
    case ValueKind::Float:
    case ValueKind::Object:
    case ValueKind::Transform:
    case ValueKind::Component: takesWords(1, 1, "one value"); break;
    case ValueKind::Vec3: takesWords(3, 3, "x y z"); break;
    case ValueKind::Color: takesWords(3, 4, "r g b [a]"); break;
    default: break;
  }
  switch (type.kind) {
    case ValueKind::Bool:
      if (word == "true" || word == "1") return true;
      if (word == "false" || word == "0") return false;
      // failWith() does not return, so control cannot fall through into the Int case.
      failWith(fmt::format("expected true or false, got '{}'", word));
    case ValueKind::Int: {
      auto i = parseInt(word);
      if (!i) failWith(fmt::format("expected a whole number, got '{}'", word));
      return *i;
    }
    case ValueKind::Float:
      // Parsed as a float, then widened to the double that a Value holds, so 0.1 is stored as
      // about 0.1000000015.
      return static_cast<double>(numberArg(word, "the value"));
    case ValueKind::String:
    case ValueKind::Sprite:
    case ValueKind::Clip: {
      std::string text = rest();
      // One enclosing pair of quotes is dropped after the words are joined: `"Hello` and `world"`
      // give Hello world. The length test keeps a lone quote from counting as both ends, and `""`
      // gives empty text, which a missing value cannot.
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
      return text;
    }
    case ValueKind::Vec3: {
      if (words.size() < first + 3) failWith("expected x y z");
      return Vec3(numberArg(words[first], "x"), numberArg(words[first + 1], "y"), numberArg(words[first + 2], "z"));
    }
    case ValueKind::Color: {
      if (words.size() < first + 3) failWith("expected r g b [a]");
      // Alpha starts at 1, so `1 0 0` is opaque and `1 0 0 0.5` replaces it.
      Color c(numberArg(words[first], "r"), numberArg(words[first + 1], "g"), numberArg(words[first + 2], "b"), 1.f);
      if (words.size() > first + 3) c.a = numberArg(words[first + 3], "a");
      return c;
    }
    case ValueKind::Object:
    case ValueKind::Transform:
    case ValueKind::Component: {
      // Tested before resolving, because `none` would otherwise be looked up as a class name.
      // Anything else is resolved at once against the current scene, so the field receives a
      // pointer and not a path.
      if (word == "none") return Value();
      Target t = resolve(word);
      if (type.kind == ValueKind::Component) {
        GameObject* o = objectOf(t.value);
        Behaviour* c = o ? o->getComponent(type.componentType) : nullptr;
        if (!c) failWith(fmt::format("'{}' has no component of the field's type", word));
        return Value(c);
      }
      // Transform fields come this way too and are handed the object itself.
      GameObject* o = objectOf(t.value);
      if (!o) failWith(fmt::format("'{}' is not an object", word));
      return Value(o);
    }
    case ValueKind::Binding:
    case ValueKind::List:
      // A single element can still be set through `[i]`, because index() hands over the element's
      // kind instead of List.
      failWith("lists and bindings are set in scene files, not from the console");
  }
  failWith("cannot set this value");
}

}  // namespace platform
