// The pair of save files as the writer thread writes them: which file may be overwritten in place,
// and what a failed write leaves behind. Real files in a temporary folder.
#include "state/save_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/files.h"

namespace fs = std::filesystem;
using state::SaveError;
using state::SaveValue;

namespace {

SaveValue record(int n) { return {{"version", 0.1005}, {"ratedGame", n}, {"controlsMode", "gestures"}}; }

std::string sealed(int n) {
  state::SealedBytes s = state::sealValue(record(n), state::buildPassphrase());
  EXPECT_TRUE(s.ok());
  return s.bytes;
}

ino_t inodeOf(const std::string& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

class SaveFilePairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("varnock_pair_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    paths_ = state::savePathsIn(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The ratedGame a file holds, or -1 when it cannot be opened.
  int held(const std::string& file) const {
    state::OpenedValue v = state::openRecordFile(file, state::buildPassphrase());
    return v.ok() ? v.value["ratedGame"].get<int>() : -1;
  }

  fs::path dir_;
  state::SavePaths paths_;
};

TEST_F(SaveFilePairTest, FileIsOverwrittenInPlaceOnlyBehindAWholeOne) {
  ASSERT_EQ(state::writeFileDurably(paths_.main, sealed(0)), SaveError::None);
  ASSERT_EQ(state::writeFileDurably(paths_.temp, sealed(0)), SaveError::None);
  const ino_t main = inodeOf(paths_.main), temp = inodeOf(paths_.temp);

  state::SaveFilePair pair;
  // Nothing is known yet of the main file on disk: the temporary file is replaced whole, and only
  // then is the main file, behind it, overwritten in place.
  ASSERT_EQ(pair.write(paths_, sealed(1)), SaveError::None);
  EXPECT_NE(inodeOf(paths_.temp), temp);
  EXPECT_EQ(inodeOf(paths_.main), main);
  EXPECT_EQ(held(paths_.temp), 1);
  EXPECT_EQ(held(paths_.main), 1);

  // From now on both are written in place: no new file, no rename.
  const ino_t tempAfter = inodeOf(paths_.temp);
  for (int n = 2; n < 5; ++n) {
    ASSERT_EQ(pair.write(paths_, sealed(n)), SaveError::None);
    EXPECT_EQ(held(paths_.temp), n);
    EXPECT_EQ(held(paths_.main), n);
  }
  EXPECT_EQ(inodeOf(paths_.temp), tempAfter);
  EXPECT_EQ(inodeOf(paths_.main), main);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(SaveFilePairTest, MissingFilesAreMadeAndLinksReplacedNeverWrittenThrough) {
  state::SaveFilePair pair;
  ASSERT_EQ(pair.write(paths_, sealed(1)), SaveError::None);
  EXPECT_EQ(held(paths_.temp), 1);
  EXPECT_EQ(held(paths_.main), 1);

  // A link in a save file's place: an in-place write would change the file it points to.
  const std::string other = (dir_ / "other.txt").string();
  std::ofstream(other) << "not a save";
  fs::remove(paths_.temp);
  fs::create_symlink(other, paths_.temp);
  ASSERT_EQ(pair.write(paths_, sealed(2)), SaveError::None);
  EXPECT_EQ(engine::files::readText(other), "not a save");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(paths_.temp)));
  EXPECT_EQ(held(paths_.temp), 2);
  EXPECT_EQ(held(paths_.main), 2);

  // A second name for the main file (a backup made with ln) keeps what it held.
  const std::string backup = (dir_ / "backup.bin").string();
  fs::create_hard_link(paths_.main, backup);
  ASSERT_EQ(pair.write(paths_, sealed(3)), SaveError::None);
  EXPECT_EQ(held(backup), 2);
  EXPECT_EQ(held(paths_.main), 3);

  // A file removed behind the writer's back is made again.
  fs::remove(paths_.main);
  ASSERT_EQ(pair.write(paths_, sealed(4)), SaveError::None);
  EXPECT_EQ(held(paths_.main), 4);
}

TEST_F(SaveFilePairTest, FailedMainFileIsMendedBeforeTheTemporaryFileIsTouchedAgain) {
  state::SaveFilePair pair;
  ASSERT_EQ(pair.write(paths_, sealed(1)), SaveError::None);

  // The main file is lost and cannot be made again: the temporary file takes the record, and is
  // then the only good copy.
  fs::remove(paths_.main);
  fs::create_directories(paths_.main + ".new/inside");
  EXPECT_EQ(pair.write(paths_, sealed(2)), SaveError::WriteFailed);
  EXPECT_EQ(held(paths_.temp), 2);

  // While the main file still fails, the temporary file is left alone: a crash in the middle of
  // writing it would leave no good copy at all.
  EXPECT_EQ(pair.write(paths_, sealed(3)), SaveError::WriteFailed);
  EXPECT_EQ(held(paths_.temp), 2);
  EXPECT_EQ(state::openStoredRecord(paths_, {state::buildPassphrase(), std::nullopt}, false).record["ratedGame"], 2);

  fs::remove_all(paths_.main + ".new");
  ASSERT_EQ(pair.write(paths_, sealed(4)), SaveError::None);
  EXPECT_EQ(held(paths_.main), 4);
  EXPECT_EQ(held(paths_.temp), 4);
}

TEST(SaveContainerBlocks, FilesAreWholeBlocksSoSmallChangesKeepTheirSize) {
  const std::string pass = state::buildPassphrase();
  auto sizeOf = [&](const SaveValue& v) { return state::sealValue(v, pass).bytes.size(); };
  SaveValue small = record(1);
  SaveValue changed = record(123456);
  changed["mute"] = true;
  SaveValue large = record(1);
  large["player_name"] = std::string(state::CONTAINER_BLOCK_SIZE, 'x');

  EXPECT_EQ(sizeOf(small) % state::CONTAINER_BLOCK_SIZE, 0u);
  EXPECT_EQ(sizeOf(small), sizeOf(changed));
  EXPECT_EQ(sizeOf(large) % state::CONTAINER_BLOCK_SIZE, 0u);
  EXPECT_GT(sizeOf(large), sizeOf(small));
  // The padding is JSON white space: the record reads back exactly.
  for (const SaveValue& v : {small, changed, large})
    EXPECT_EQ(state::openValue(state::sealValue(v, pass).bytes, pass).value, v);
}

}  // namespace
