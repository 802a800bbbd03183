/*
 * Turns a list of transforms into a tree that follows their parent chains, then walks it from the
 * roots to find which list entries may have moved. watch() builds the nodes, and look() goes down
 * only where a node shows a newer change than it did last time. The nodes keep plain pointers, so
 * the transforms must outlive every look().
 */
#include "platform/core/transform_watch.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

void TransformWatch::watch(const std::vector<const Transform*>& transforms) {
  nodes_.clear();
  roots_.clear();
  std::unordered_map<const Transform*, std::uint32_t> nodeOf;
  // The node of a transform, made with those of its ancestors the first time it is met.
  const auto node = [&](const Transform* transform, const auto& self) -> std::uint32_t {
    if (auto found = nodeOf.find(transform); found != nodeOf.end()) return found->second;
    const Transform* parent = transform->parent();
    // The recursion can grow nodes_ and move its storage, so the parent is held by index and
    // `made` is read only afterwards.
    const std::uint32_t above = parent ? self(parent, self) : 0;
    const auto made = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(Node{transform, false, 0, {}, {}});
    if (parent) {
      nodes_[above].children.push_back(made);
    } else {
      roots_.push_back(made);
    }
    nodeOf.emplace(transform, made);
    return made;
  };
  for (std::size_t i = 0; i < transforms.size(); ++i) {
    // Null entries are skipped but still use up an index.
    if (transforms[i]) nodes_[node(transforms[i], node)].watched.push_back(static_cast<std::uint32_t>(i));
  }
}

const std::vector<std::uint32_t>& TransformWatch::look() {
  moved_.clear();
  visit_.assign(roots_.begin(), roots_.end());
  while (!visit_.empty()) {
    Node& node = nodes_[visit_.back()];
    visit_.pop_back();
    const std::uint64_t latest = std::max(node.transform->version(), node.transform->subtreeVersion());
    // Skipping a node skips everything under it; `looked` forces the first visit, when `seen`
    // means nothing yet.
    if (node.looked && latest == node.seen) continue;
    node.looked = true;
    node.seen = latest;
    moved_.insert(moved_.end(), node.watched.begin(), node.watched.end());
    visit_.insert(visit_.end(), node.children.begin(), node.children.end());
  }
  // The walk yields tree order, so the list order is restored here.
  std::sort(moved_.begin(), moved_.end());
  return moved_;
}

}  // namespace platform
