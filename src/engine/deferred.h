// Calls queued to run at the end of the current frame, in the order they were queued.
#pragma once

#include <functional>

namespace engine {

// Queues fn for the end of the frame. Calls queued while the queue is being run
// run in the same flush, after the ones before them.
void callDeferred(std::function<void()> fn);

// Runs every queued call (the scene tree does this once per frame). Returns how many ran.
size_t flushDeferred();

// Drops every queued call (a new tree starts with an empty queue).
void clearDeferred();

}  // namespace engine
