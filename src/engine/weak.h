// Weak handles to nodes: they answer "gone" (null) once the node is freed.
#pragma once

#include <memory>

namespace engine {

class Node;

// The shared cell every handle of one node reads; the node clears it in its destructor.
struct NodeLife {
  Node* node = nullptr;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  // Made from a live node (nullptr gives an empty handle).
  Weak(T* node);

  // The node, or nullptr when it was freed or never set.
  T* get() const { return life_ && life_->node ? static_cast<T*>(life_->node) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Weak& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { life_.reset(); }

  template <class U>
  Weak(const Weak<U>& other) : life_(other.life()) {
    static_assert(std::is_base_of_v<T, U>, "Weak<T> from Weak<U> needs U derived from T");
  }
  const std::shared_ptr<NodeLife>& life() const { return life_; }

 private:
  std::shared_ptr<NodeLife> life_;
};

}  // namespace engine
