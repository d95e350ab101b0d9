// Named integer values attached to nodes from outside (the coin gates' saved collision layer
// and mask). Entries go with their node: a freed node's values are dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Node;
}

namespace world::meta {

// Stores `value` under `key` for the node (null is ignored).
void set(const engine::Node* node, const std::string& key, std::int64_t value);
// The stored value, or nothing when none was stored.
std::optional<std::int64_t> get(const engine::Node* node, const std::string& key);
// Drops one value of the node.
void erase(const engine::Node* node, const std::string& key);
// How many nodes hold values now (freed nodes are not counted).
std::size_t nodeCount();

}  // namespace world::meta
