#pragma once
// Reading scene and prefab JSON that may be malformed in any way: parsing with a nesting limit
// and with errors that say where they are, numbers taken only when they fit what they set,
// and asset names that cannot leave the assets folder. Nothing here throws.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::scenejson {

using json = nlohmann::json;

// The shipped files nest 16 levels at most; a file past this is broken or hostile, and
// everything that walks a value (formatting an error message among them) recurses.
inline constexpr int kMaxNesting = 128;

struct Parsed {
  json value;
  std::string error;  // empty when parsed: "line L, column C, at objects[0].speed: what is wrong"
};

// JSON with comments allowed, as the scene files are written.
Parsed parse(std::string_view text);

// A whole number that fits an int.
std::optional<int> toInt(const json& value);
// A finite number within float's range (the fields it sets are floats).
std::optional<float> toFloat(const json& value);

// The value as JSON text for an error message, cut short past a line's worth.
std::string shortText(const json& value);

// A prefab or scene name as scene data may give it: relative, '/'-separated plain parts, none
// of them "." or "..", no backslash or colon, so that it names a file inside the assets folder.
bool isAssetName(std::string_view name);

}  // namespace platform::scenejson
