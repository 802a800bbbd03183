/*
 * Damages JSON files in two ways so that a loader can be tried on them. mutateText() works on raw
 * bytes and may leave text that no longer parses, while TreeMutator changes a parsed copy and
 * keeps its syntax except where raw text is put in. Each tree mutation lists the current nodes
 * afresh, picks one that fits, changes it in place and adds a phrase to the summary. Raw text
 * waits in markers_ behind a placeholder string until text() dumps the tree and swaps it in, so
 * text() comes after the mutations. Every choice draws from one Random, so the order of draws
 * decides the result.
 */
#include "robust/mutation.h"

namespace robust {
namespace {

using json = nlohmann::json;

// Strings that have tripped loaders: empty, long (past a file name's 255 bytes), paths out of
// the folder, control characters, text that is not ASCII.
std::vector<std::string> oddStrings() {
  // The string with a zero byte needs its length given: 3 + 1 + 6 = 10 bytes. Built from the
  // literal alone, it would end at "nul".
  return {"",
          std::string(300, 'a'),
          std::string(5000, 'x'),
          "../../../../../../etc/hostname",
          "/etc/hostname",
          "..",
          "../prefabs/cone",
          std::string("nul\0inside", 10),
          "\x01\x02\x7f",
          "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93",
          "\xff\xfe broken utf-8",
          "/Canvas/../..",
          "./../../../..",
          " ",
          "%s%s%n",
          "'; DROP TABLE settings; --"};
}

// Numbers at and past the edges of what the game's ints and floats hold (raw text).
std::vector<std::string> oddNumbers() {
  // 4294967301 is 2^32 + 5, so a reader that keeps only 32 bits would see 5. 18446744073709551616
  // is 2^64, one more than an unsigned 64-bit integer holds. As text, each keeps its exact
  // spelling in the file.
  return {"4294967301", "-2147483649", "2147483647", "-2147483648", "9223372036854775808",
          "18446744073709551616", "-0.0", "1e-320", "3.4e38", "-3.4e38", "0", "-1", "1e9", "0.5"};
}

// False for a number already replaced by a marker, since the marker is a string in the tree.
bool isNumber(const json& j) { return j.is_number(); }

// A value of another JSON type than `j` (numbers of any kind count as one type).
json otherType(const json& j, Random& random) {
  std::vector<json> choices;
  // A value has one type, so at most one of these groups is left out and the list is never empty.
  // Null matches none of the tests and can become any of the choices.
  if (!j.is_string()) {
    choices.push_back("fuzz");
    choices.push_back("");
  }
  if (!j.is_number()) {
    choices.push_back(7);
    choices.push_back(2.5);
  }
  if (!j.is_boolean()) choices.push_back(true);
  if (!j.is_object()) {
    choices.push_back(json::object());
    choices.push_back({{"name", "fuzz"}});
  }
  if (!j.is_array()) {
    choices.push_back(json::array());
    choices.push_back({1, 2, 3});
  }
  return random.pick(choices);
}

std::string describe(const json& j) {
  // Without the replace handler, dump() throws on bytes that are not UTF-8, and oddStrings()
  // supplies some.
  std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return text;
}

}  // namespace

Random::Random(std::uint64_t seed, std::uint64_t index) {
  // seed_seq keeps 32 bits of each item, so both 64-bit values go in as two halves. Passed whole,
  // seeds that differ only in their upper half would give the same numbers.
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                         static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(index >> 32)};
  engine_.seed(sequence);
}

int Random::below(int count) {
  // The distribution needs its lower bound to be no greater than its upper one, which 0 and -1
  // would break. The 0 returned here is no valid index into an empty list, so callers of pick()
  // must have an item to offer.
  if (count <= 0) return 0;
  return static_cast<int>(std::uniform_int_distribution<int>(0, count - 1)(engine_));
}

bool Random::chance(double probability) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < probability; }

std::string mutateText(const std::string& original, Random& random, std::string& summary) {
  std::string text = original;
  const int size = static_cast<int>(text.size());
  switch (random.below(6)) {
    case 0: {
      // The cut falls at 0 to size - 1, so text that is not empty loses at least its last byte.
      const int at = random.below(size);
      text.resize(static_cast<std::size_t>(at));
      summary += " cut off at byte " + std::to_string(at);
      break;
    }
    case 1: {
      const int flips = 1 + random.below(8);
      // XOR with a single set bit flips that bit: 1 << 3 is 8, which turns '0' (0x30) into '8'
      // (0x38). The same bit may be drawn twice and so be restored; the summary counts the draws.
      for (int i = 0; i < flips; ++i) text[static_cast<std::size_t>(random.below(size))] ^= static_cast<char>(1 << random.below(8));
      summary += " " + std::to_string(flips) + " flipped bits";
      break;
    }
    case 2: {
      static const std::vector<std::string> stray = {"{", "}", "[", "]", "\"", ",", ":", "\\", "\\u12", "/*", "//",
                                                     "\x00", "nul", "tru", "-", "1e", "\xff"};
      const int at = random.below(size);
      const std::string& insert = random.pick(stray);
      text.insert(static_cast<std::size_t>(at), insert);
      summary += " '" + insert + "' inserted at byte " + std::to_string(at);
      break;
    }
    case 3: {
      const int at = random.below(size);
      // The run is limited to what is left after the start: with 10 bytes and a start at 7, the
      // length is 1 to 3.
      const int length = 1 + random.below(std::min(200, size - at));
      text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
      summary += " " + std::to_string(length) + " bytes cut at " + std::to_string(at);
      break;
    }
    case 4: {
      const int at = random.below(size);
      const int length = 1 + random.below(std::min(400, size - at));
      // substr() makes a copy before the insert moves anything. In "abcd", start 1 and length 2
      // give "abcbcd".
      text.insert(static_cast<std::size_t>(at), text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length)));
      summary += " " + std::to_string(length) + " bytes doubled at " + std::to_string(at);
      break;
    }
    default: {
      for (char& c : text) {
        // Each digit has a chance of one in twenty, inside strings too, so a file with few digits
        // may come out unchanged.
        if (c >= '0' && c <= '9' && random.chance(0.05)) c = static_cast<char>('a' + random.below(26));
      }
      summary += " digits turned to letters";
      break;
    }
  }
  return text;
}

// The document is copied, so the caller's parsed source stays as it was for later cases. The
// generator is held by reference and must outlive the mutator.
TreeMutator::TreeMutator(const json& document, Random& random) : document_(document), random_(random) {}

std::vector<TreeMutator::Node> TreeMutator::nodes() const {
  std::vector<Node> out;
  // nodes() is const, but its nodes carry pointers that the mutations write through, hence the
  // cast. The walk itself changes nothing.
  auto& root = const_cast<json&>(document_);
  // A prefab file's root is a scene object; a scene file's root holds "objects".
  collect(root, "", false, !root.contains("objects"), false, out);
  return out;
}

void TreeMutator::collect(json& value, const std::string& where, bool inAbout, bool objectDesc, bool inBinding,
                          std::vector<Node>& out) const {
  const bool binding = inBinding || (value.is_object() && value.contains("operation"));
  // A parent goes in before its children. Only the reported path of the root is "/"; the recursion
  // passes on the empty string, so a child reads "/objects" and not "//objects". The pointers hold
  // only until the tree changes around them.
  out.push_back({&value, where.empty() ? "/" : where, inAbout, objectDesc, binding});
  if (value.is_object()) {
    for (auto& [key, child] : value.items()) {
      const bool holdsObjects = (key == "objects" || key == "children") && !inAbout;
      if (child.is_array() && holdsObjects) {
        // The list itself is no scene object; its elements are, whatever their type. Under "about"
        // the same keys are walked as plain data.
        out.push_back({&child, where + "/" + key, inAbout, false, binding});
        for (std::size_t i = 0; i < child.size(); ++i) {
          collect(child[i], where + "/" + key + "/" + std::to_string(i), inAbout, true, binding, out);
        }
      } else {
        collect(child, where + "/" + key, inAbout || key == "about", false, binding, out);
      }
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) collect(value[i], where + "/" + std::to_string(i), inAbout, false, binding, out);
  }
}

json TreeMutator::marker(std::string raw) {
  // The index makes each name unique, and the closing @@ keeps marker 1 from matching inside
  // marker 10. The stored form includes the quotes, so the swap removes them too and leaves a bare
  // number or structure.
  std::string name = "@@raw" + std::to_string(markers_.size()) + "@@";
  markers_.emplace_back("\"" + name + "\"", std::move(raw));
  return name;
}

const TreeMutator::Node* TreeMutator::pickNode(bool (*accept)(const Node&)) {
  // The returned pointer leads into this list, so it must outlive the call. The next pickNode() on
  // the same thread overwrites it, and callers must be done with one node before they pick
  // another.
  static thread_local std::vector<Node> all;
  all = nodes();
  std::vector<const Node*> pool;
  for (const Node& n : all) {
    if (accept(n)) pool.push_back(&n);
  }
  if (pool.empty()) return nullptr;
  return random_.pick(pool);
}

void TreeMutator::mutatePlain(std::string& summary) {
  // A kind that finds no fitting node returns with the tree and the summary unchanged, so a call
  // may do nothing. Nodes under "about" can be picked here, unlike in wrongType(),
  // numberBeyondFloat() and deepWrap().
  switch (random_.below(9)) {
    case 0: {
      const Node* n = pickNode([](const Node& n) { return n.value->is_object() && !n.value->empty(); });
      if (!n) return;
      auto it = n->value->begin();
      std::advance(it, random_.below(static_cast<int>(n->value->size())));
      // The key is read before erase(), which invalidates the iterator.
      summary += " key " + n->where + "/" + it.key() + " removed;";
      n->value->erase(it);
      return;
    }
    case 1: {
      const Node* n = pickNode([](const Node& n) { return n.value->is_array() && !n.value->empty(); });
      if (!n) return;
      const int i = random_.below(static_cast<int>(n->value->size()));
      if (random_.chance(0.5)) {
        n->value->erase(static_cast<std::size_t>(i));
        summary += " element " + n->where + "/" + std::to_string(i) + " removed;";
      } else {
        json copy = (*n->value)[static_cast<std::size_t>(i)];
        // The copy lands just before its original: index 1 of [a, b] gives [a, b, b].
        n->value->insert(n->value->begin() + i, std::move(copy));
        summary += " element " + n->where + "/" + std::to_string(i) + " doubled;";
      }
      return;
    }
    case 2: {
      const Node* n = pickNode([](const Node& n) { return n.value->is_string(); });
      if (!n) return;
      // oddStrings() returns a temporary and pick() a reference into it, so the string must be
      // copied in this statement. The same holds for oddNumbers() below.
      const std::string odd = random_.pick(oddStrings());
      summary += " string " + n->where + " set to " + describe(odd) + ";";
      *n->value = odd;
      return;
    }
    case 3: {
      const Node* n = pickNode([](const Node& n) { return isNumber(*n.value); });
      if (!n) return;
      const std::string raw = random_.pick(oddNumbers());
      summary += " number " + n->where + " set to " + raw + ";";
      *n->value = marker(raw);
      return;
    }
    case 4: {
      // The root is left out, so the file never turns into a bare null.
      const Node* n = pickNode([](const Node& n) { return n.where != "/"; });
      if (!n) return;
      summary += " " + n->where + " set to null;";
      *n->value = nullptr;
      return;
    }
    case 5: {
      // The source comes from a list of its own, because pickNode() refills the shared one. Its
      // value is copied before the write, since either node may lie inside the other.
      std::vector<Node> all = nodes();
      const Node& from = random_.pick(all);
      json copy = *from.value;
      const Node* to = pickNode([](const Node& n) { return n.where != "/"; });
      if (!to) return;
      summary += " " + to->where + " replaced by a copy of " + from.where + ";";
      *to->value = std::move(copy);
      return;
    }
    case 6: {
      const Node* n = pickNode([](const Node& n) { return n.value->is_object() && !n.value->empty(); });
      if (!n) return;
      auto it = n->value->begin();
      std::advance(it, random_.below(static_cast<int>(n->value->size())));
      const std::string key = it.key();
      // The value is copied out before the erase destroys it. "name" becomes "namex", and a key
      // already called that is overwritten.
      json moved = *it;
      n->value->erase(it);
      (*n->value)[key + "x"] = std::move(moved);
      summary += " key " + n->where + "/" + key + " misspelt;";
      return;
    }
    case 7: {
      // A long chain of children: loading time must grow with the object count, no faster.
      const Node* n = pickNode([](const Node& n) { return n.objectDesc && n.value->is_object(); });
      if (!n) return;
      static const int depths[] = {50, 1000, 12000};
      const int depth = depths[random_.below(3)];
      std::string chain;
      // Depth 50 gives 50 openings, a leaf and 50 closings, 51 objects in all. Kept as raw text,
      // the chain is one string to later walks, so collect() does not recurse through 12000
      // levels.
      for (int i = 0; i < depth; ++i) chain += "{\"name\":\"d\",\"children\":[";
      chain += "{\"name\":\"leaf\"}";
      for (int i = 0; i < depth; ++i) chain += "]}";
      (*n->value)["children"] = json::array({marker(chain)});
      summary += " a chain of " + std::to_string(depth) + " children under " + n->where + ";";
      return;
    }
    default: {
      const Node* n = pickNode([](const Node& n) { return n.objectDesc && n.value->is_object(); });
      if (!n) return;
      // Between 500 and 4999 children. They are real nodes in the tree, so later mutations can
      // pick them, and they replace the children that were there.
      const int count = 500 + random_.below(4500);
      json children = json::array();
      for (int i = 0; i < count; ++i) children.push_back({{"name", "m" + std::to_string(i)}});
      (*n->value)["children"] = std::move(children);
      summary += " " + std::to_string(count) + " children under " + n->where + ";";
      return;
    }
  }
}

// A marker stands for raw text of another type (an odd number): not a string to retype.
static bool isMarker(const nlohmann::json& j) { return j.is_string() && j.get_ref<const std::string&>().rfind("@@raw", 0) == 0; }

bool TreeMutator::wrongType(std::string& summary) {
  // Null is left out along with the notes and the markers. The root may be picked, which replaces
  // the whole document.
  const Node* n = pickNode([](const Node& n) { return !n.inAbout && !n.value->is_null() && !isMarker(*n.value); });
  if (!n) return false;
  json replacement = otherType(*n->value, random_);
  // The old value is described before the assignment overwrites it.
  summary += " " + n->where + " of the wrong type: " + describe(replacement) + " for " + describe(*n->value);
  *n->value = std::move(replacement);
  return true;
}

bool TreeMutator::numberBeyondFloat(std::string& summary) {
  const Node* n = pickNode([](const Node& n) { return !n.inAbout && isNumber(*n.value); });
  if (!n) return false;
  // The largest float is about 3.4028e38, so 3.5e38 is just past it. 1e39 and 1e308 still fit a
  // double, while 1e400 fits neither.
  static const std::vector<std::string> beyond = {"1e39", "-1e39", "3.5e38", "1e400", "-1e400", "1e308"};
  const std::string raw = random_.pick(beyond);
  summary += " number " + n->where + " set to " + raw;
  *n->value = marker(raw);
  return true;
}

bool TreeMutator::deepWrap(std::string& summary) {
  const Node* n = pickNode([](const Node& n) { return !n.inAbout; });
  if (!n) return false;
  static const int depths[] = {3, 300, 5000, 20000};
  const int depth = depths[random_.below(4)];
  const bool objects = random_.chance(0.5);
  std::string open;
  std::string close;
  // Both halves grow together, so the brackets balance: depth 3 around 2 gives [[[2]]] or
  // {"a":{"a":{"a":2}}}.
  for (int i = 0; i < depth; ++i) {
    open += objects ? "{\"a\":" : "[";
    close += objects ? "}" : "]";
  }
  summary += " " + n->where + " wrapped in " + std::to_string(depth) + (objects ? " objects" : " lists");
  *n->value = marker(open + n->value->dump() + close);
  return true;
}

bool TreeMutator::prefabOutside(std::string& summary, const std::string& outside) {
  const Node* n = pickNode([](const Node& n) { return n.objectDesc && n.value->is_object(); });
  if (!n) return false;
  // The names reach out by relative path, by absolute path, and by climbing first and then going
  // down. From assets/prefabs, "../../outside" leads to the folder that holds assets.
  const std::vector<std::string> names = {"../../outside", outside, "../../../../../../../../.." + outside,
                                          "../../../../../../../../../etc/hostname"};
  const std::string name = random_.pick(names);
  (*n->value)["prefab"] = name;
  summary += " " + n->where + " uses the prefab " + name;
  return true;
}

bool TreeMutator::includeItself(std::string& summary, const std::string& prefabName) {
  const Node* n = pickNode([](const Node& n) { return n.objectDesc && n.value->is_object(); });
  if (!n) return false;
  // With more than one use, a loader that followed the includes would meet a growing tree: 2 uses
  // give 2, 4, then 8 instances at successive levels.
  const int uses = 1 + random_.below(5);
  json& at = *n->value;
  // push_back() throws on a value such as a string or number, so anything but a list is replaced
  // by an empty one. An existing list keeps its elements.
  if (!at.contains("children") || !at["children"].is_array()) at["children"] = json::array();
  for (int i = 0; i < uses; ++i) at["children"].push_back({{"name", "Self" + std::to_string(i)}, {"prefab", prefabName}});
  summary += " " + n->where + " includes its own prefab " + std::to_string(uses) + " times";
  return true;
}

// Makes only half of the loop: the caller must also write the other prefab with an include back to
// this one. The entry goes on the root, and a root that is not an object is refused with false.
bool TreeMutator::includeOther(std::string& summary, const std::string& otherPrefab) {
  json& root = document_;
  if (!root.is_object()) return false;
  if (!root.contains("children") || !root["children"].is_array()) root["children"] = json::array();
  root["children"].push_back({{"name", "Loop"}, {"prefab", otherPrefab}});
  summary += " includes " + otherPrefab;
  return true;
}

std::string TreeMutator::text() const {
  // The dump comes first, as the library could not hold the raw text. Bytes that are not UTF-8
  // come out as the replacement character instead of making dump() throw.
  std::string text = document_.dump(-1, ' ', false, json::error_handler_t::replace);
  for (const auto& [name, raw] : markers_) {
    // A marker can occur several times, because mutations copy nodes, or not at all if it was
    // overwritten. The search goes on after the inserted text, so that text is not scanned again
    // for the same name.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + raw.size())) {
      text.replace(at, name.size(), raw);
    }
  }
  return text;
}

}  // namespace robust
