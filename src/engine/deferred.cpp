#include "engine/deferred.h"

#include <deque>

namespace engine {
namespace {
std::deque<std::function<void()>>& queue() {
  static std::deque<std::function<void()>> q;
  return q;
}
}  // namespace

void callDeferred(std::function<void()> fn) { queue().push_back(std::move(fn)); }

size_t flushDeferred() {
  size_t ran = 0;
  // A bound keeps a call that re-queues itself every time from hanging the frame.
  constexpr size_t MAX_CALLS_PER_FLUSH = 1000000;
  while (!queue().empty() && ran < MAX_CALLS_PER_FLUSH) {
    auto fn = std::move(queue().front());
    queue().pop_front();
    ++ran;
    if (fn) fn();
  }
  return ran;
}

void clearDeferred() { queue().clear(); }

}  // namespace engine
