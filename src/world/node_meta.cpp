#include "world/node_meta.h"

#include <map>
#include <memory>

#include "engine/node.h"

namespace world::meta {
namespace {

struct Entry {
  std::weak_ptr<engine::NodeLife> life;
  std::map<std::string, std::int64_t> values;
};

// Keyed by the node's life cell, which outlives the node only as long as handles hold it, so
// entries are checked against the cell's node before use and pruned when it is gone.
std::map<const engine::NodeLife*, Entry>& table() {
  static std::map<const engine::NodeLife*, Entry> t;
  return t;
}

void prune() {
  auto& t = table();
  for (auto it = t.begin(); it != t.end();) {
    auto life = it->second.life.lock();
    if (!life || !life->node)
      it = t.erase(it);
    else
      ++it;
  }
}

Entry* find(const engine::Node* node) {
  if (!node) return nullptr;
  auto it = table().find(node->life().get());
  if (it == table().end()) return nullptr;
  auto life = it->second.life.lock();
  if (!life || life->node != node) {
    table().erase(it);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

void set(const engine::Node* node, const std::string& key, std::int64_t value) {
  if (!node) return;
  prune();
  Entry& e = table()[node->life().get()];
  e.life = node->life();
  e.values[key] = value;
}

std::optional<std::int64_t> get(const engine::Node* node, const std::string& key) {
  Entry* e = find(node);
  if (!e) return std::nullopt;
  auto it = e->values.find(key);
  if (it == e->values.end()) return std::nullopt;
  return it->second;
}

void erase(const engine::Node* node, const std::string& key) {
  if (Entry* e = find(node)) e->values.erase(key);
}

std::size_t nodeCount() {
  prune();
  return table().size();
}

}  // namespace world::meta
