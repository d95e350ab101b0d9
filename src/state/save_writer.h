// Writes sealed save records on a thread of its own, so that a save costs the frame only the
// sealing. One write runs at a time; a record handed over while another one waits replaces it,
// because only the newest record is worth writing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "state/save_container.h"
#include "state/save_files.h"

namespace state {

class SaveWriter {
 public:
  // What a write does with the bytes; tests pass their own.
  using WriteFunction = std::function<SaveError(const SavePaths&, std::string_view)>;

  // Writes with a SaveFilePair of its own, as the game does.
  SaveWriter();
  explicit SaveWriter(WriteFunction write);
  // Writes what is still pending, then stops the thread: quitting never drops the last save.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Hands the sealed bytes over and returns at once. A record still waiting for the thread is
  // dropped in favour of this one; a write already running finishes first.
  void submit(SavePaths paths, std::string bytes);
  // Returns once every record handed over has been written (or has failed).
  void wait();
  // The failed writes since the last call, oldest first; the caller logs them on its own thread.
  std::vector<SaveError> takeErrors();
  // Whether a write failed since the last take; read every frame without the lock.
  bool hasErrors() const { return hasErrors_.load(std::memory_order_acquire); }

 private:
  struct Job {
    SavePaths paths;
    std::string bytes;
  };
  void run();

  WriteFunction write_;
  std::mutex mutex_;
  // Wakes the thread for a new job or the stop.
  std::condition_variable wake_;
  // Wakes waiters when the thread has nothing left.
  std::condition_variable idle_;
  std::optional<Job> pending_;
  bool writing_ = false;
  bool stopping_ = false;
  std::vector<SaveError> errors_;
  std::atomic<bool> hasErrors_{false};
  // Started by the first submit, so that a record that is never saved costs no thread.
  std::thread thread_;
};

}  // namespace state
