/*
 * Looks up types, fields and operations by exact name, and turns a Value from a scene file or the
 * console back into a C++ member. TypeBuilder's setters pass each fromValue a fresh local and
 * assign the member only when it returns true, so a value of the wrong kind changes nothing.
 * Registry owns each TypeInfo and indexes it by name and by C++ type. A Binding ties the two
 * halves together: it travels as a list of Values and finds its operation through its target's
 * TypeInfo.
 */
#include "platform/core/registry.h"

#include <cmath>

#include "platform/core/object.h"

namespace platform {

// The first match wins if a name was added twice. The pointer leads into the vector, so it holds
// only until fields is added to or cleared.
const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view operationName) const {
  for (const auto& op : operations) {
    if (op.name == operationName) return &op;
  }
  return nullptr;
}

// Strict about kind: an int 1 is refused rather than read as true.
bool FieldTraits<bool>::fromValue(const Value& v, bool& out) {
  if (auto* b = std::get_if<bool>(&v.data)) {
    out = *b;
    return true;
  }
  return false;
}

bool FieldTraits<int>::fromValue(const Value& v, int& out) {
  if (auto* i = std::get_if<int>(&v.data)) {
    out = *i;
    return true;
  }
  // A whole float (e.g. 8.0 typed into the console) is accepted as an integer.
  if (auto* d = std::get_if<double>(&v.data); d && std::floor(*d) == *d && std::abs(*d) < 2147483648.0) {
    // The bound keeps this cast inside int's range, outside which it is undefined. 8.5, NaN and
    // the infinities have already failed the test.
    out = static_cast<int>(*d);
    return true;
  }
  return false;
}

bool FieldTraits<float>::fromValue(const Value& v, float& out) {
  if (auto* d = std::get_if<double>(&v.data)) {
    out = static_cast<float>(*d);
    return true;
  }
  // The variant keeps int and double apart, so a whole number written without a point needs its
  // own branch. Beyond 24 bits it rounds: 16777217 becomes 16777216.
  if (auto* i = std::get_if<int>(&v.data)) {
    out = static_cast<float>(*i);
    return true;
  }
  return false;
}

bool FieldTraits<std::string>::fromValue(const Value& v, std::string& out) {
  if (auto* s = std::get_if<std::string>(&v.data)) {
    out = *s;
    return true;
  }
  return false;
}

bool FieldTraits<Vec3>::fromValue(const Value& v, Vec3& out) {
  if (auto* p = std::get_if<Vec3>(&v.data)) {
    out = *p;
    return true;
  }
  return false;
}

bool FieldTraits<Color>::fromValue(const Value& v, Color& out) {
  if (auto* c = std::get_if<Color>(&v.data)) {
    out = *c;
    return true;
  }
  return false;
}

namespace {

// Sprites and clips travel as their names; none clears them.
template <class Named>
bool nameFromValue(const Value& v, Named& out) {
  if (auto* s = std::get_if<std::string>(&v.data)) {
    out.name = *s;
    return true;
  }
  if (v.isNone()) {
    out.name.clear();
    return true;
  }
  return false;
}

}  // namespace

bool FieldTraits<Sprite>::fromValue(const Value& v, Sprite& out) { return nameFromValue(v, out); }

bool FieldTraits<SoundClip>::fromValue(const Value& v, SoundClip& out) { return nameFromValue(v, out); }

bool FieldTraits<GameObject*>::fromValue(const Value& v, GameObject*& out) {
  if (v.isNone()) {
    out = nullptr;
    return true;
  }
  if (auto* o = std::get_if<GameObject*>(&v.data)) {
    out = *o;
    return true;
  }
  return false;
}

// Storage has no Transform alternative, so a transform travels as its GameObject and fromValue
// takes the transform from that again.
Value FieldTraits<Transform*>::toValue(Transform* v) {
  return v ? Value(&v->gameObject()) : Value();
}

bool FieldTraits<Transform*>::fromValue(const Value& v, Transform*& out) {
  if (v.isNone()) {
    out = nullptr;
    return true;
  }
  if (auto* o = std::get_if<GameObject*>(&v.data)) {
    out = *o ? &(*o)->transform() : nullptr;
    return true;
  }
  return false;
}

// The name is looked up at each call. Both arguments are always passed on, and the wrapper made by
// TypeBuilder uses the one its operation takes, if any.
bool Binding::invoke() const {
  if (!target || target->destroyed()) return false;
  const OperationInfo* op = target->type().operation(operation);
  if (!op) return false;
  op->invoke(*target, intArgument, stringArgument);
  return true;
}

Value FieldTraits<Binding>::toValue(const Binding& b) {
  ValueList list;
  list.push_back(b.target ? Value(b.target) : Value());
  list.push_back(b.operation);
  list.push_back(b.intArgument);
  list.push_back(b.stringArgument);
  return list;
}

bool FieldTraits<Binding>::fromValue(const Value& v, Binding& out) {
  auto* list = std::get_if<ValueList>(&v.data);
  if (!list || list->size() != 4) return false;
  auto* target = std::get_if<Behaviour*>(&(*list)[0].data);
  auto* op = std::get_if<std::string>(&(*list)[1].data);
  auto* i = std::get_if<int>(&(*list)[2].data);
  auto* s = std::get_if<std::string>(&(*list)[3].data);
  // All entries are checked before the first write, so a refused list leaves out untouched. The
  // integer must be an int here: 3.0 is refused, unlike in an int field.
  if (!op || !i || !s) return false;
  out.target = target ? *target : nullptr;
  out.operation = *op;
  out.intArgument = *i;
  out.stringArgument = *s;
  return true;
}

Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

TypeInfo& Registry::addType(std::string name, std::type_index cppType) {
  if (auto it = byName_.find(name); it != byName_.end()) {
    // Registering twice (tests register per process) starts the description afresh.
    TypeInfo& info = *it->second;
    // The TypeInfo object itself is reused, so pointers to it stay good, but pointers to its old
    // fields and operations do not.
    info.fields.clear();
    info.operations.clear();
    return info;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->cppType = cppType;
  TypeInfo& ref = *info;
  byName_[name] = &ref;
  byCppType_[cppType] = &ref;
  // Moving the unique_ptr leaves the TypeInfo where it is on the heap, so ref and both maps stay
  // valid as types_ grows.
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index cppType) const {
  auto it = byCppType_.find(cppType);
  return it == byCppType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::types() const {
  std::vector<const TypeInfo*> all;
  for (const auto& t : types_) all.push_back(t.get());
  return all;
}

}  // namespace platform
