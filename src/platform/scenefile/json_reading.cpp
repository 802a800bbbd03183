#include "platform/scenefile/json_reading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace platform::scenejson {
namespace {

constexpr std::size_t kShortTextLength = 80;

// Builds the value as nlohmann's own parser does, while keeping where in the document it is
// (for messages) and how deep (to stop before the nesting limit).
class LimitedParser {
 public:
  LimitedParser(json& result, std::string_view text) : builder_(result, false), text_(text) {}

  bool null() { return value() && builder_.null(); }
  bool boolean(bool v) { return value() && builder_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return value() && builder_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value() && builder_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return value() && builder_.number_float(v, s); }
  bool string(json::string_t& v) {
    // An object's name and a component's type, remembered to name the place of an error.
    if (!frames_.empty() && !frames_.back().isList) {
      Frame& owner = frames_.back();
      if (owner.key == "name") owner.name = v;
      if (owner.key == "type") owner.type = v;
    }
    return value() && builder_.string(v);
  }
  bool binary(json::binary_t& v) { return value() && builder_.binary(v); }

  bool start_object(std::size_t size) { return open(false) && builder_.start_object(size); }
  bool key(json::string_t& name) {
    Frame& object = frames_.back();
    // JSON keeps the last of two equal keys without a word: the first would be lost silently.
    if (std::find(object.keys.begin(), object.keys.end(), name) != object.keys.end()) {
      object.key = name;
      fail(std::nullopt, "\"" + name + "\" is given twice");
      return false;
    }
    object.keys.push_back(name);
    object.key = name;
    return builder_.key(name);
  }
  bool end_object() {
    frames_.pop_back();
    return builder_.end_object();
  }
  bool start_array(std::size_t size) { return open(true) && builder_.start_array(size); }
  bool end_array() {
    frames_.pop_back();
    return builder_.end_array();
  }

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& exception) {
    // The value that failed was never begun: it is the next element of a list.
    if (!frames_.empty() && frames_.back().isList) ++frames_.back().index;
    std::string what = exception.what();
    if (const std::size_t close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos) {
      what.erase(0, close + 2);
    }
    if (exception.id == 406) what = "the number " + token + " is out of range";
    fail(position, what);
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  struct Frame {
    bool isList;
    long index;       // of the element being read, in a list
    std::string key;  // of the member being read, in an object
    std::string name;  // an object's "name" and a component's "type", once read
    std::string type;
    std::vector<std::string> keys;  // an object's keys so far (a handful each)
  };

  // The scene's own words for the place: "/Car/Wheel: Probe.speed", from the names and types
  // read so far (a scene's objects sit in "objects" and "children", components in "components").
  std::string sceneWhere() const {
    std::string objectPath;
    std::string component;
    std::size_t owner = frames_.size();
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const Frame& frame = frames_[i];
      if (frame.isList) continue;
      const bool isPrefabRoot = i == 0 && !frame.name.empty() && frame.key != "objects";
      const bool inList = i >= 2 && frames_[i - 1].isList && !frames_[i - 2].isList;
      const std::string& list = inList ? frames_[i - 2].key : frame.key;
      if (isPrefabRoot || (inList && (list == "objects" || list == "children"))) {
        objectPath += "/" + (frame.name.empty() ? std::string("?") : frame.name);
        component.clear();
        owner = i;
      } else if (inList && list == "components") {
        component = frame.type.empty() ? "?" : frame.type;
        owner = i;
      }
    }
    if (objectPath.empty() || owner >= frames_.size()) return {};
    const std::string& field = frames_[owner].key;
    if (field.empty()) return objectPath;
    return objectPath + ": " + (component.empty() ? "\"" + field + "\"" : component + "." + field);
  }

  bool value() {
    if (!frames_.empty() && frames_.back().isList) ++frames_.back().index;
    return true;
  }

  bool open(bool isList) {
    value();
    if (static_cast<int>(frames_.size()) >= kMaxNesting) {
      fail(positionHint(), "lists and objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
      return false;
    }
    frames_.push_back({isList, -1, {}});
    return true;
  }

  // SAX events carry no position; the depth error names the place by its path and the line of
  // the first bracket past the limit.
  std::size_t positionHint() const {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == '[' || text_[i] == '{') {
        if (++depth > static_cast<std::size_t>(kMaxNesting)) return i;
      } else if (text_[i] == ']' || text_[i] == '}') {
        if (depth > 0) --depth;
      }
    }
    return text_.size();
  }

  // Deep places keep their first and last steps: enough to find them, short enough to read.
  std::string where() const {
    constexpr std::size_t kStepsShown = 10;
    std::string path;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (frames_.size() > kStepsShown && i == kStepsShown / 2) {
        path += "...";
        i = frames_.size() - kStepsShown / 2;
      }
      const Frame& frame = frames_[i];
      if (frame.isList) {
        path += "[" + std::to_string(frame.index < 0 ? 0 : frame.index) + "]";
      } else if (!frame.key.empty()) {
        if (!path.empty()) path += ".";
        path += frame.key;
      }
    }
    return path;
  }

  // Without a position (SAX events carry none) the place is named by its path alone.
  void fail(std::optional<std::size_t> position, const std::string& what) {
    if (!error_.empty()) return;
    if (position) {
      int line = 1;
      std::size_t lineStart = 0;
      const std::size_t end = std::min(*position, text_.size());
      for (std::size_t i = 0; i < end; ++i) {
        if (text_[i] == '\n') {
          ++line;
          lineStart = i + 1;
        }
      }
      error_ = "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
    }
    const std::string path = where();
    if (!path.empty()) error_ += (error_.empty() ? "at " : ", at ") + path;
    if (const std::string place = sceneWhere(); !place.empty()) error_ += " (" + place + ")";
    error_ += ": " + what;
  }

  nlohmann::detail::json_sax_dom_parser<json> builder_;
  std::string_view text_;
  std::vector<Frame> frames_;
  std::string error_;
};

bool isPlainNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ' ';
}

}  // namespace

Parsed parse(std::string_view text) {
  Parsed parsed;
  LimitedParser parser(parsed.value, text);
  const bool strict = true;
  const bool ignoreComments = true;
  const bool ok = json::sax_parse(text, &parser, json::input_format_t::json, strict, ignoreComments);
  if (!ok) {
    parsed.error = parser.error().empty() ? "not valid JSON" : parser.error();
    parsed.value = json();
  }
  return parsed;
}

std::optional<int> toInt(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<json::number_unsigned_t>();
    if (number > static_cast<json::number_unsigned_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(number);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<json::number_integer_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(number);
}

std::optional<float> toFloat(const json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  return static_cast<float>(number);
}

std::string shortText(const json& value) {
  std::string text = value.dump();
  if (text.size() > kShortTextLength) text = text.substr(0, kShortTextLength) + "...";
  return text;
}

bool isAssetName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (const char c : part) {
      if (!isPlainNameCharacter(c)) return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace platform::scenejson
