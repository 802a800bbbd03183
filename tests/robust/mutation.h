#pragma once
// Mutations of JSON scene files, for the scene fuzzer. Plain mutations make files that may
// or may not be valid (a key or element gone, an odd string, a long list, a deep chain of
// children); strict ones make files that the loader must refuse (they return true when they
// found a place to apply). Raw text the JSON library cannot hold (1e400, a 20,000-deep value)
// goes in through markers that text() replaces.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace robust {

// A case's random numbers: from the run's seed and the case's index alone.
class Random {
 public:
  Random(std::uint64_t seed, std::uint64_t index);
  int below(int count);  // 0 .. count-1; 0 when count is 0
  bool chance(double probability);
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }
  std::mt19937_64& engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

// Byte-level damage: truncation, flipped bytes, stray brackets and quotes, cut or doubled runs.
std::string mutateText(const std::string& text, Random& random, std::string& summary);

class TreeMutator {
 public:
  TreeMutator(const nlohmann::json& document, Random& random);

  void mutatePlain(std::string& summary);
  bool wrongType(std::string& summary);
  bool numberBeyondFloat(std::string& summary);
  bool deepWrap(std::string& summary);
  bool prefabOutside(std::string& summary, const std::string& outsideWithoutExtension);
  bool includeItself(std::string& summary, const std::string& prefabName);
  bool includeOther(std::string& summary, const std::string& otherPrefab);

  std::string text() const;

 private:
  struct Node {
    nlohmann::json* value;
    std::string where;    // a JSON pointer, for the summary
    bool inAbout;         // under an "about" note, which nothing reads
    bool objectDesc;      // a scene object: an element of "objects" or "children", or a prefab's root
    bool inBinding;       // a button's { "target", "operation" } or inside one
  };

  std::vector<Node> nodes() const;
  void collect(nlohmann::json& value, const std::string& where, bool inAbout, bool objectDesc, bool inBinding,
               std::vector<Node>& out) const;
  // A marker string standing for raw text in the output.
  nlohmann::json marker(std::string raw);
  const Node* pickNode(bool (*accept)(const Node&));

  nlohmann::json document_;
  Random& random_;
  std::vector<std::pair<std::string, std::string>> markers_;
};

}  // namespace robust
