// The global transform of a Node2D that has collision objects below it, shared by all of them.
// The world keeps one per such node, so before a step each ancestor is compared with its last
// look once, not once per object below it, and an area riding on the tractor takes the
// tractor's global transform as it was multiplied once for every object on it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/math.h"
#include "engine/node2d.h"

namespace engine {

// When frames are compared. Inside the world's per-step loops nothing moves nodes but the world
// itself, which says so, so one stamp serves the whole loop; outside, every question gets a new
// stamp and so a fresh look.
struct FrameClock {
  uint64_t stamp = 0;
  bool sweeping = false;

  uint64_t now() { return sweeping ? stamp : ++stamp; }
  // A node with a frame was written during a loop.
  void nodeMoved() {
    if (sweeping) ++stamp;
  }
};

struct ParentFrame {
  Node2D* node = nullptr;
  // The frame of node's nearest Node2D ancestor, or null at the top.
  ParentFrame* parent = nullptr;
  // Objects and child frames using this one.
  int users = 0;
  // Raised whenever `global` takes new bits; objects compare it with the one they last used.
  uint64_t version = 0;
  // node's global transform, with its rotation's cosine and sine.
  Transform2D global{};
  double cos = 1.0;
  double sin = 0.0;

  // Brings `global` up to date with the node and its ancestors. Within one `stamp` the nodes are
  // known to stay put, so each frame is compared only once per stamp.
  void refresh(uint64_t stamp) {
    if (checked_ != stamp) recheck(stamp);
  }

  // Bit for bit, so that a -0 or a NaN counts as a change.
  static bool sameBits(const Transform2D& a, const Transform2D& b) {
    const double va[5] = {a.origin.x, a.origin.y, a.rotation, a.scale.x, a.scale.y};
    const double vb[5] = {b.origin.x, b.origin.y, b.rotation, b.scale.x, b.scale.y};
    return std::memcmp(va, vb, sizeof va) == 0;
  }

 private:
  void recheck(uint64_t stamp) {
    checked_ = stamp;
    if (parent) parent->refresh(stamp);
    const bool moved = node->position != seen_.origin || node->rotation != seen_.rotation || node->scale != seen_.scale;
    if (!moved && (!parent || parent->version == parentVersion_)) return;
    seen_ = node->transform();
    parentVersion_ = parent ? parent->version : 0;
    // The same products in the same order as walking the ancestors from the outermost down.
    const Transform2D g = parent ? parent->global * seen_ : seen_;
    if (sameBits(g, global) && version > 0) return;
    global = g;
    cos = std::cos(g.rotation);
    sin = std::sin(g.rotation);
    ++version;
  }

  // The node's local transform and the parent's version when `global` was last worked out; a
  // snapshot that matches nothing at first.
  Transform2D seen_{{NAN, NAN}, NAN, {NAN, NAN}};
  uint64_t parentVersion_ = 0;
  uint64_t checked_ = 0;
};

}  // namespace engine
