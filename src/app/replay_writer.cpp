/*
 * Writes replay files on one background thread, started by the first submit. Jobs and results pass
 * through queues guarded by mutex_, and the destructor waits until the queued jobs are written.
 */
#include "app/replay_writer.h"

#include "state/replay_store.h"

namespace app {

ReplayWriter::~ReplayWriter() {
  {
    // Set under the lock, or the worker could miss the wake-up between its check and its sleep,
    // and join would never return.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ReplayWriter::submit(std::string path, std::function<std::string()> text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.emplace_back(std::move(path), std::move(text));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void ReplayWriter::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough, as the last job leaves it before being written.
  idle_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

std::vector<std::pair<std::string, state::SaveError>> ReplayWriter::takeResults() {
  std::lock_guard<std::mutex> lock(mutex_);
  hasResults_.store(false, std::memory_order_release);
  return std::exchange(results_, {});
}

void ReplayWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Stopping still writes what is queued.
    if (jobs_.empty()) return;
    std::pair<std::string, std::function<std::string()>> job = std::move(jobs_.front());
    jobs_.pop_front();
    writing_ = true;
    // Unlocked while the text is built and written, so submit and takeResults need not wait for
    // the disk.
    lock.unlock();
    const state::SaveError e = state::writeReplayFile(job.first, job.second());
    lock.lock();
    writing_ = false;
    results_.emplace_back(std::move(job.first), e);
    hasResults_.store(true, std::memory_order_release);
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace app
