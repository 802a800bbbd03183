#pragma once
// Inside the console: what a REF names and how a word becomes a field's value.
#include <functional>
#include <string>

#include "platform/console/console.h"

namespace platform {

// What a REF names: a value, and how to write it back where it is writable.
struct Target {
  Value value;
  std::function<void(const Value&)> assign;  // empty: read-only
  FieldType type;                            // for parsing a value to assign
  bool typed = false;
  Behaviour* operationOwner = nullptr;       // the behaviour an `.op` at the end applies to
};

GameObject* objectOf(const Value& value);
Target resolve(const std::string& ref);
// A REF whose last `.name` is an operation (`call`): the target before it, and the name.
Target resolveOperation(const std::string& ref, std::string& operation);
// The words from `first` on as a value of `type` (a Vec3 takes three words, text the rest).
Value parseForType(const Words& words, std::size_t first, const FieldType& type);

}  // namespace platform
