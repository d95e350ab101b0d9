// Signals: a node announces an event, listeners run at once or at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/deferred.h"
#include "engine/node.h"

namespace engine {

enum ConnectFlags : unsigned {
  CONNECT_DEFAULT = 0,
  CONNECT_ONESHOT = 1,   // disconnected at its first announcement
  CONNECT_DEFERRED = 2,  // runs at the end of the frame, in connection order
};

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Connects fn. With an owner, the listener is dropped once that node is freed and is never
  // called after it (also when a deferred call is already queued). Returns a connection id.
  int connect(Fn fn, unsigned flags = CONNECT_DEFAULT, Node* owner = nullptr) {
    auto c = std::make_shared<Connection>();
    c->id = nextId_++;
    c->fn = std::move(fn);
    c->flags = flags;
    c->hasOwner = owner != nullptr;
    c->owner = Weak<Node>(owner);
    connections_.push_back(c);
    return c->id;
  }

  void disconnect(int id) {
    for (auto& c : connections_)
      if (c->id == id) c->alive = false;
    if (emitting_ == 0) prune();
  }

  void disconnectAll() {
    for (auto& c : connections_) c->alive = false;
    if (emitting_ == 0) connections_.clear();
  }

  bool isConnected(int id) const {
    for (auto& c : connections_)
      if (c->id == id && c->alive && !c->ownerGone()) return true;
    return false;
  }

  // Live listeners (those whose owner was freed do not count).
  size_t connectionCount() const {
    size_t n = 0;
    for (auto& c : connections_)
      if (c->alive && !c->ownerGone()) ++n;
    return n;
  }

  void emit(Args... args) {
    // Listeners may connect or disconnect while we run: those connected now run, in order, and
    // the list drops nobody until the outermost emit is over, so no copy of it is needed (a
    // copy cost an allocation per announcement, several per frame).
    const size_t count = connections_.size();
    ++emitting_;
    for (size_t i = 0; i < count && i < connections_.size(); ++i) {
      // The list may grow and move while a listener runs; the connection itself stays put.
      Connection* c = connections_[i].get();
      if (!c->alive) continue;
      if (c->ownerGone()) {
        c->alive = false;
        continue;
      }
      if (c->flags & CONNECT_ONESHOT) c->alive = false;
      if (c->flags & CONNECT_DEFERRED) {
        callDeferred([c = connections_[i], tup = std::make_tuple(args...)]() mutable {
          if (c->ownerGone()) return;
          std::apply(c->fn, tup);
        });
      } else {
        c->fn(args...);
      }
    }
    if (--emitting_ == 0) prune();
  }

 private:
  struct Connection {
    int id = 0;
    Fn fn;
    unsigned flags = 0;
    bool alive = true;
    bool hasOwner = false;
    Weak<Node> owner;
    bool ownerGone() const { return hasOwner && !owner; }
  };

  void prune() {
    std::erase_if(connections_, [](const auto& c) { return !c->alive || c->ownerGone(); });
  }

  std::vector<std::shared_ptr<Connection>> connections_;
  // Emits running now (a listener may announce again): while any runs, nothing is erased.
  int emitting_ = 0;
  int nextId_ = 1;
};

}  // namespace engine
