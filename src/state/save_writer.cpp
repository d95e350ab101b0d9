/*
 * Passes sealed records through a single slot, pending_, from submit to a worker thread that calls
 * write_ for each job it takes. The mutex guards the slot, the flags and the error list, but is
 * released during the write, so submit does not wait for the disk.
 */
#include "state/save_writer.h"

#include <memory>
#include <utility>

namespace state {

// The pair sits behind a shared_ptr because std::function needs a copyable callable.
SaveWriter::SaveWriter()
    : SaveWriter([pair = std::make_shared<SaveFilePair>()](const SavePaths& paths, std::string_view bytes) {
        return pair->write(paths, bytes);
      }) {}

SaveWriter::SaveWriter(WriteFunction write) : write_(std::move(write)) {}

SaveWriter::~SaveWriter() {
  wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SaveWriter::submit(SavePaths paths, std::string bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = Job{std::move(paths), std::move(bytes)};
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void SaveWriter::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !pending_ && !writing_; });
}

std::vector<SaveError> SaveWriter::takeErrors() {
  std::lock_guard<std::mutex> lock(mutex_);
  hasErrors_.store(false, std::memory_order_release);
  return std::exchange(errors_, {});
}

void SaveWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;
    Job job = std::move(*pending_);
    pending_.reset();
    // Set before unlocking: with the slot already empty, wait() would otherwise return in the
    // middle of the write.
    writing_ = true;
    lock.unlock();
    SaveError error = write_(job.paths, job.bytes);
    lock.lock();
    writing_ = false;
    if (error != SaveError::None) {
      errors_.push_back(error);
      hasErrors_.store(true, std::memory_order_release);
    }
    // A job submitted during the write keeps the waiters asleep until it is done too.
    if (!pending_) idle_.notify_all();
  }
}

}  // namespace state
