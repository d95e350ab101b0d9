// The save writer's hand-over: the frame never waits for the disk, a newer record replaces one
// still waiting, and the end of the run writes what is left. The writes here are a recorder
// that the test holds up at will, so every case is decided by the order of events, not by time.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "state/save_writer.h"

using state::SaveError;
using state::SavePaths;
using state::SaveWriter;

namespace {

// Records every write; a write waits while the gate is shut.
class HeldWrites {
 public:
  SaveWriter::WriteFunction function() {
    return [this](const SavePaths&, std::string_view bytes) {
      std::unique_lock<std::mutex> lock(m_);
      ++started_;
      cv_.notify_all();
      cv_.wait(lock, [this] { return open_; });
      written_.emplace_back(bytes);
      return bytes == "bad" ? SaveError::WriteFailed : SaveError::None;
    };
  }
  void open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }
  // Returns once `n` writes have begun.
  void awaitStarted(int n) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return started_ >= n; });
  }
  std::vector<std::string> written() {
    std::lock_guard<std::mutex> lock(m_);
    return written_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
  int started_ = 0;
  std::vector<std::string> written_;
};

const SavePaths PATHS{"main", "temp"};

TEST(SaveWriter, NewerRecordReplacesTheOneStillWaiting) {
  HeldWrites writes;
  SaveWriter writer(writes.function());
  writer.submit(PATHS, "1");
  writes.awaitStarted(1);
  // The frame goes on while "1" is on its way: these return although the write is held up.
  writer.submit(PATHS, "2");
  writer.submit(PATHS, "3");
  writes.open();
  writer.wait();
  EXPECT_EQ(writes.written(), (std::vector<std::string>{"1", "3"}));

  // Later records are written too, after a wait that found nothing to do.
  writer.submit(PATHS, "4");
  writer.wait();
  EXPECT_EQ(writes.written().back(), "4");
}

TEST(SaveWriter, EndOfRunWritesTheRecordStillWaiting) {
  HeldWrites writes;
  auto writer = std::make_unique<SaveWriter>(writes.function());
  writer->submit(PATHS, "1");
  writes.awaitStarted(1);
  writer->submit(PATHS, "last");
  // The run ends while "1" is held up: the writer goes away only after "last" is written.
  std::thread quit([&] { writer.reset(); });
  writes.open();
  quit.join();
  EXPECT_EQ(writes.written(), (std::vector<std::string>{"1", "last"}));
}

TEST(SaveWriter, FailuresAreKeptForTheCallerToLog) {
  HeldWrites writes;
  writes.open();
  SaveWriter writer(writes.function());
  EXPECT_TRUE(writer.takeErrors().empty());
  writer.submit(PATHS, "bad");
  writer.wait();
  writer.submit(PATHS, "good");
  writer.wait();
  EXPECT_EQ(writer.takeErrors(), std::vector<SaveError>{SaveError::WriteFailed});
  EXPECT_TRUE(writer.takeErrors().empty()) << "each failure is handed over once";
}

TEST(SaveWriter, WaitWithoutAnySaveReturnsAtOnce) {
  HeldWrites writes;
  SaveWriter writer(writes.function());
  writer.wait();
  EXPECT_TRUE(writes.written().empty());
}

}  // namespace
