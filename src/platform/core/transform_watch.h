#pragma once
// Watching many transforms for moves, cheaply while few of them move. A transform's
// version() walks up its chain, so reading hundreds of them every step costs; and what does
// move (a car, a gate) often shares a scene root with what does not. The watched transforms
// hang on a tree of the transforms above them, and a part of it where nothing at or under a
// node moved since the last look is passed over at once.
#include <cstdint>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class TransformWatch {
 public:
  // Watches these, by their index in the list; each counts as moved at the first look.
  // The scene's tree must keep its shape while watched: watch again when it changes.
  void watch(const std::vector<const Transform*>& transforms);
  // The indices, ascending, of the watched transforms that may have moved since the last
  // look: those at or under a transform that changed, or above one that did. Readers check
  // each against what they kept.
  const std::vector<std::uint32_t>& look();

 private:
  struct Node {
    const Transform* transform = nullptr;
    bool looked = false;     // `seen` holds what it showed at the last look
    std::uint64_t seen = 0;  // the latest change at or under it then
    std::vector<std::uint32_t> children;
    std::vector<std::uint32_t> watched;  // indices of the watched transforms that are this one
  };
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> roots_;
  std::vector<std::uint32_t> visit_;  // scratch
  std::vector<std::uint32_t> moved_;
};

}  // namespace platform
