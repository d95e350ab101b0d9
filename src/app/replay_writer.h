// Writes kept replays on a thread of its own, in the order they were handed over, so that keeping
// the best run costs the frame nothing: the text of a long run takes a millisecond to make, and
// the durable write (a sibling file, flushed, renamed) milliseconds on a disk.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "state/save_files.h"

namespace app {

class ReplayWriter {
 public:
  ReplayWriter() = default;
  // Writes everything still handed over, then stops the thread: quitting never drops a replay.
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  // Hands over the making of the text for the file at `path` and returns at once; every one is
  // made and written. `text` runs on the writer's thread, so it must own all it reads.
  void submit(std::string path, std::function<std::string()> text);
  // Returns once everything handed over is written (or has failed); at once when nothing is.
  void wait();
  // Whether finished writes wait to be taken, without a lock.
  bool hasResults() const { return hasResults_.load(std::memory_order_acquire); }
  // The finished writes since the last call, oldest first, for the caller to log on its thread.
  std::vector<std::pair<std::string, state::SaveError>> takeResults();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::pair<std::string, std::function<std::string()>>> jobs_;
  bool writing_ = false;
  bool stopping_ = false;
  std::vector<std::pair<std::string, state::SaveError>> results_;
  std::atomic<bool> hasResults_{false};
  // Started by the first submit, so that a game that keeps no replay costs no thread.
  std::thread thread_;
};

}  // namespace app
