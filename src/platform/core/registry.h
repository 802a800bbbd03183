#pragma once
// The name registry: every behaviour type states once, by the names the game uses, its
// fields (wired by scene files, read and written by the console) and its operations
// (called by buttons, sliders, delayed calls and the console). Nothing else reflects.
//
//   void GameManager::describe(TypeBuilder<GameManager>& type) {
//     type.field("loadpane", &GameManager::loadpane)
//         .staticField("clickCounter", &GameManager::clickCounter)
//         .operation("pausebtn", &GameManager::pausebtn);
//   }
//   registry.add<GameManager>("GameManager");
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/core/types.h"

namespace platform {

class Behaviour;
class GameObject;
class Transform;
struct TypeInfo;

// Defined with Behaviour; declared here so that sequence operations can start themselves.
void startSequenceOn(Behaviour& owner, Sequence sequence);

// What a field holds, as scene files and the console see it.
enum class ValueKind { Bool, Int, Float, String, Vec3, Color, Sprite, Clip, Object, Transform, Component, Binding, List };

struct FieldType {
  ValueKind kind = ValueKind::Int;
  ValueKind element = ValueKind::Int;          // for List
  std::type_index componentType = typeid(void); // for Component (or List of Component)
};

// A field's value in transit between a scene file or the console and the code.
struct Value;
using ValueList = std::vector<Value>;
struct Value {
  using Storage = std::variant<std::monostate, bool, int, double, std::string, Vec3, Color, GameObject*,
                               Behaviour*, ValueList>;
  Storage data;

  Value() = default;
  template <class T>
  Value(T v) : data(std::move(v)) {}

  bool isNone() const { return std::holds_alternative<std::monostate>(data); }
};

struct FieldInfo {
  std::string name;
  FieldType type;
  bool isStatic = false;
  bool readOnly = false;
  // `self` is the behaviour (ignored for statics).
  std::function<Value(Behaviour* self)> get;
  std::function<void(Behaviour* self, const Value& value)> set;
};

enum class ArgumentKind { None, Int, String };

struct OperationInfo {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;
  std::function<void(Behaviour& self, int intArg, const std::string& stringArg)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Behaviour>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Is a behaviour of this type also of `other`? (a component field typed as a base)
  std::function<bool(const Behaviour&)> isInstance;
  // Which per-frame hooks the type declares: the scene calls only those, so that the
  // many components with no per-frame work (meshes, colliders, layout) cost nothing.
  bool declaresStart = true;
  bool declaresFixedUpdate = true;
  bool declaresUpdate = true;
  bool declaresLateUpdate = true;
  // Members named by a quoted string rather than declared (an animator's flags).
  std::function<Value(Behaviour& self, const std::string& name)> getNamed;
  std::function<bool(Behaviour& self, const std::string& name, const Value& value)> setNamed;

  const FieldInfo* field(std::string_view fieldName) const;
  const OperationInfo* operation(std::string_view operationName) const;
};

// A button's or slider's call of an operation on a behaviour, wired in the scene.
struct Binding {
  Behaviour* target = nullptr;
  std::string operation;
  int intArgument = 0;
  std::string stringArgument;
  // Calls it; false when the target has no such operation.
  bool invoke() const;
};

// Type traits turning a C++ member type into a field type and back into a Value.
template <class M>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static FieldType type() { return {ValueKind::Bool}; }
  static Value toValue(bool v) { return v; }
  static bool fromValue(const Value& v, bool& out);
};
template <>
struct FieldTraits<int> {
  static FieldType type() { return {ValueKind::Int}; }
  static Value toValue(int v) { return v; }
  static bool fromValue(const Value& v, int& out);
};
template <>
struct FieldTraits<float> {
  static FieldType type() { return {ValueKind::Float}; }
  static Value toValue(float v) { return static_cast<double>(v); }
  static bool fromValue(const Value& v, float& out);
};
template <>
struct FieldTraits<std::string> {
  static FieldType type() { return {ValueKind::String}; }
  static Value toValue(const std::string& v) { return v; }
  static bool fromValue(const Value& v, std::string& out);
};
template <>
struct FieldTraits<Vec3> {
  static FieldType type() { return {ValueKind::Vec3}; }
  static Value toValue(const Vec3& v) { return v; }
  static bool fromValue(const Value& v, Vec3& out);
};
template <>
struct FieldTraits<Color> {
  static FieldType type() { return {ValueKind::Color}; }
  static Value toValue(const Color& v) { return v; }
  static bool fromValue(const Value& v, Color& out);
};
template <>
struct FieldTraits<Sprite> {
  static FieldType type() { return {ValueKind::Sprite}; }
  static Value toValue(const Sprite& v) { return v.name; }
  static bool fromValue(const Value& v, Sprite& out);
};
template <>
struct FieldTraits<SoundClip> {
  static FieldType type() { return {ValueKind::Clip}; }
  static Value toValue(const SoundClip& v) { return v.name; }
  static bool fromValue(const Value& v, SoundClip& out);
};
template <>
struct FieldTraits<GameObject*> {
  static FieldType type() { return {ValueKind::Object}; }
  static Value toValue(GameObject* v) { return v ? Value(v) : Value(); }
  static bool fromValue(const Value& v, GameObject*& out);
};
template <>
struct FieldTraits<Transform*> {
  static FieldType type() { return {ValueKind::Transform}; }
  static Value toValue(Transform* v);
  static bool fromValue(const Value& v, Transform*& out);
};
// A reference to a component of type C (C derives from Behaviour).
template <class C>
  requires std::is_base_of_v<Behaviour, C>
struct FieldTraits<C*> {
  static FieldType type() { return {ValueKind::Component, ValueKind::Int, typeid(C)}; }
  static Value toValue(C* v) { return v ? Value(static_cast<Behaviour*>(v)) : Value(); }
  static bool fromValue(const Value& v, C*& out) {
    if (std::holds_alternative<std::monostate>(v.data)) {
      out = nullptr;
      return true;
    }
    auto* b = std::get_if<Behaviour*>(&v.data);
    if (!b) return false;
    out = dynamic_cast<C*>(*b);
    return out != nullptr || *b == nullptr;
  }
};
// A binding travels as [target, operation, int argument, string argument].
template <>
struct FieldTraits<Binding> {
  static FieldType type() { return {ValueKind::Binding}; }
  static Value toValue(const Binding& b);
  static bool fromValue(const Value& v, Binding& out);
};
template <class E>
struct FieldTraits<std::vector<E>> {
  static FieldType type() {
    FieldType element = FieldTraits<E>::type();
    return {ValueKind::List, element.kind, element.componentType};
  }
  static Value toValue(const std::vector<E>& v) {
    ValueList list;
    list.reserve(v.size());
    for (const auto& e : v) list.push_back(FieldTraits<E>::toValue(e));
    return list;
  }
  static bool fromValue(const Value& v, std::vector<E>& out) {
    auto* list = std::get_if<ValueList>(&v.data);
    if (!list) return false;
    std::vector<E> result(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (!FieldTraits<E>::fromValue((*list)[i], result[i])) return false;
    }
    out = std::move(result);
    return true;
  }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<M>::type();
    f.get = [member](Behaviour* self) { return FieldTraits<M>::toValue(static_cast<T*>(self)->*member); };
    f.set = [member](Behaviour* self, const Value& value) {
      M parsed{};
      if (!FieldTraits<M>::fromValue(value, parsed)) return;
      static_cast<T*>(self)->*member = std::move(parsed);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class M>
  TypeBuilder& staticField(std::string name, M* variable) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<M>::type();
    f.isStatic = true;
    f.get = [variable](Behaviour*) { return FieldTraits<M>::toValue(*variable); };
    f.set = [variable](Behaviour*, const Value& value) {
      M parsed{};
      if (FieldTraits<M>::fromValue(value, parsed)) *variable = std::move(parsed);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A value computed by the type (e.g. a body's speed); read-only without a setter.
  template <class M>
  TypeBuilder& property(std::string name, std::function<M(const T&)> getter,
                        std::function<void(T&, const M&)> setter = nullptr) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<M>::type();
    f.readOnly = !setter;
    f.get = [getter](Behaviour* self) { return FieldTraits<M>::toValue(getter(*static_cast<T*>(self))); };
    if (setter) {
      f.set = [setter](Behaviour* self, const Value& value) {
        M parsed{};
        if (FieldTraits<M>::fromValue(value, parsed)) setter(*static_cast<T*>(self), parsed);
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& operation(std::string name, void (T::*fn)()) {
    return add(std::move(name), ArgumentKind::None,
               [fn](Behaviour& self, int, const std::string&) { (static_cast<T&>(self).*fn)(); });
  }
  TypeBuilder& operation(std::string name, void (T::*fn)(int)) {
    return add(std::move(name), ArgumentKind::Int,
               [fn](Behaviour& self, int arg, const std::string&) { (static_cast<T&>(self).*fn)(arg); });
  }
  TypeBuilder& operation(std::string name, void (T::*fn)(std::string)) {
    return add(std::move(name), ArgumentKind::String,
               [fn](Behaviour& self, int, const std::string& arg) { (static_cast<T&>(self).*fn)(arg); });
  }
  // Members reached by a quoted name (`:Animator."cam2"`) instead of declared fields.
  TypeBuilder& namedMembers(std::function<Value(T&, const std::string&)> get,
                            std::function<bool(T&, const std::string&, const Value&)> set) {
    info_.getNamed = [get](Behaviour& self, const std::string& name) { return get(static_cast<T&>(self), name); };
    info_.setNamed = [set](Behaviour& self, const std::string& name, const Value& value) {
      return set(static_cast<T&>(self), name, value);
    };
    return *this;
  }

  // A timed sequence: calling it by name starts it on the behaviour.
  TypeBuilder& operation(std::string name, Sequence (T::*fn)()) {
    return add(std::move(name), ArgumentKind::None, [fn](Behaviour& self, int, const std::string&) {
      startSequenceOn(self, (static_cast<T&>(self).*fn)());
    });
  }

 private:
  TypeBuilder& add(std::string name, ArgumentKind argument,
                   std::function<void(Behaviour&, int, const std::string&)> invoke) {
    info_.operations.push_back({std::move(name), argument, std::move(invoke)});
    return *this;
  }
  TypeInfo& info_;
};

class Registry {
 public:
  static Registry& instance();

  // T has `static void describe(TypeBuilder<T>&)` and a default constructor.
  template <class T>
  TypeInfo& add(std::string name) {
    TypeInfo& info = addType(std::move(name), typeid(T));
    info.create = [] { return std::unique_ptr<Behaviour>(new T()); };
    info.isInstance = [](const Behaviour& b) { return dynamic_cast<const T*>(&b) != nullptr; };
    // `&T::Update` names the class that declares the hook nearest to T: still Behaviour's
    // when no class on the way overrides it.
    info.declaresStart = !std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>;
    info.declaresFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
    info.declaresUpdate = !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    info.declaresLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    TypeBuilder<T> builder(info);
    T::describe(builder);
    return info;
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index cppType) const;
  template <class T>
  const TypeInfo* find() const {
    return find(typeid(T));
  }
  std::vector<const TypeInfo*> types() const;

 private:
  TypeInfo& addType(std::string name, std::type_index cppType);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byCppType_;
};

}  // namespace platform
