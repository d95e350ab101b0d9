/*
 * Seals save records into container bytes, opens them again and moves such bytes to and from disk,
 * checking the exact SaveError at each step. The first tests work in memory: one sealed sample is
 * opened unchanged, then cut, altered or opened with another passphrase. The file tests use a
 * temporary folder per test, where a write has to replace the old file as a whole or leave it
 * alone. The last ones cover where passphrases come from: a machine id file and the build setting.
 */
#include "state/save_container.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/files.h"

namespace fs = std::filesystem;
using state::SaveError;
using state::SaveValue;

namespace {

constexpr const char* PASS = "4817305926";

// The sample mixes the kinds a round trip could lose: a fraction, a large whole number, a negative
// one, null, text outside ASCII and nested objects.
SaveValue sample() {
  return SaveValue::parse(R"({"version": 0.1005, "installTime": 1700000000, "continueLevel": null,
    "ratedGame": -1, "controlsMode": "gestures", "player_name": "Zoë ✓",
    "levelProgress": {"NORMAL CAMPAIGN DIFFICULTY": {"level0.tmj": {"stars": 3, "score": 1234, "rewarded": false}}}})");
}

// A failed seal is reported with EXPECT because ASSERT can only be used in functions that return
// void; the bytes are returned either way.
std::string sealed(const SaveValue& v = sample(), const char* pass = PASS) {
  state::SealedBytes s = state::sealValue(v, pass);
  EXPECT_TRUE(s.ok());
  return s.bytes;
}

TEST(SaveContainer, RoundTripKeepsKindsOrderAndNull) {
  std::string bytes = sealed();
  ASSERT_EQ(bytes.substr(0, 4), "VRKS");
  // The version byte follows the four magic bytes. The cast matters because char may be signed.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[4]), state::CONTAINER_VERSION);

  state::OpenedValue opened = state::openValue(bytes, PASS);
  ASSERT_TRUE(opened.ok()) << state::saveErrorText(opened.error);
  EXPECT_EQ(opened.value, sample());
  EXPECT_EQ(opened.value.dump(), sample().dump());
  // Number kinds are asked for directly, since a whole number and a fraction of equal value can
  // compare as equal.
  EXPECT_TRUE(opened.value["version"].is_number_float());
  EXPECT_TRUE(opened.value["installTime"].is_number_integer());
  // A key that holds null has to stay in the record, which is not the same as a key that is
  // missing.
  EXPECT_TRUE(opened.value.contains("continueLevel"));

  // Nothing of the record shows through in the file.
  EXPECT_EQ(bytes.find("levelProgress"), std::string::npos);
  EXPECT_EQ(bytes.find("gestures"), std::string::npos);
  // A fresh nonce each time: two seals of the same record differ.
  EXPECT_NE(sealed(), bytes);
}

TEST(SaveContainer, RefusesWrongPassphraseCutAndAlteredFiles) {
  const std::string good = sealed();
  const std::size_t header = state::CONTAINER_HEADER_SIZE, tag = state::CONTAINER_TAG_SIZE;
  auto cut = [&](std::size_t n) { return good.substr(0, n); };
  // Flipping the lowest bit always gives a different byte, whatever the random nonce or sealed
  // text holds there.
  auto flip = [&](std::size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x01);
    return b;
  };
  // The replacement has the same length, so only the magic differs and all later offsets stay put.
  std::string foreign = good;
  foreign.replace(0, 4, "VRKZ");
  std::string future = good;
  future[4] = static_cast<char>(state::CONTAINER_VERSION + 1);

  struct Case {
    const char* what;
    std::string bytes;
    const char* pass;
    SaveError error;
  };
  // Length, magic and version each have their own error, while a wrong passphrase and changed
  // bytes both end as Refused. The smallest length is header plus tag: one byte less is TooShort,
  // and five bytes more gets as far as the seal check and is Refused there.
  const Case cases[] = {
      {"wrong passphrase", good, "4817305927", SaveError::Refused},
      {"empty passphrase", good, "", SaveError::Refused},
      {"empty file", cut(0), PASS, SaveError::TooShort},
      {"cut in the magic", cut(2), PASS, SaveError::TooShort},
      {"cut in the nonce", cut(header - 1), PASS, SaveError::TooShort},
      {"header only", cut(header), PASS, SaveError::TooShort},
      {"one byte short of the smallest file", cut(header + tag - 1), PASS, SaveError::TooShort},
      {"cut in the text", cut(header + tag + 5), PASS, SaveError::Refused},
      {"last byte missing", cut(good.size() - 1), PASS, SaveError::Refused},
      {"byte added", good + "x", PASS, SaveError::Refused},
      {"flipped nonce byte", flip(5), PASS, SaveError::Refused},
      {"flipped text byte", flip(header + 10), PASS, SaveError::Refused},
      {"flipped tag byte", flip(good.size() - 1), PASS, SaveError::Refused},
      {"bad magic", foreign, PASS, SaveError::BadMagic},
      {"plain JSON", sample().dump(), PASS, SaveError::BadMagic},
      {"unknown format version", future, PASS, SaveError::BadVersion},
  };
  for (const Case& c : cases) {
    state::OpenedValue opened = state::openValue(c.bytes, c.pass);
    EXPECT_EQ(opened.error, c.error) << c.what << ": " << state::saveErrorText(opened.error);
    // A failed open hands out null, never part of a record.
    EXPECT_TRUE(opened.value.is_null()) << c.what;
  }
}

// The set drops equal texts, so two errors sharing one make it too small. The loop relies on
// RemoveFailed being the last value and on the values running from 0 without gaps.
TEST(SaveContainer, EveryErrorHasItsOwnText) {
  std::set<std::string> texts;
  for (int i = 0; i <= static_cast<int>(SaveError::RemoveFailed); ++i)
    texts.insert(state::saveErrorText(static_cast<SaveError>(i)));
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(SaveError::RemoveFailed) + 1);
}

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("varnock_container_" + std::to_string(::getpid()) + "_" + info->name());
    // A process id can come round again, so remains of an earlier run are cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(SaveFileTest, DurableWriteReplacesTheFileAndLeavesNoSibling) {
  const std::string file = path("save_file.bin");
  ASSERT_EQ(state::writeFileDurably(file, "old"), SaveError::None);
  ASSERT_EQ(state::writeFileDurably(file, sealed()), SaveError::None);

  state::FileBytes read = state::readContainerFile(file);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(state::openValue(read.bytes, PASS).value, sample());
  EXPECT_FALSE(fs::exists(file + ".new"));
  // Counting the folder's entries also catches a leftover under a name other than ".new".
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SaveFileTest, FailedWritesKeepTheOldFile) {
  const std::string file = path("save_file.bin");
  ASSERT_EQ(state::writeFileDurably(file, "old"), SaveError::None);

  // A folder where the sibling goes: the new content cannot even be written.
  fs::create_directory(file + ".new");
  EXPECT_EQ(state::writeFileDurably(file, "new"), SaveError::WriteFailed);
  fs::remove(file + ".new");
  EXPECT_EQ(engine::files::readText(file), "old");

  // A non-empty folder where the file goes: the rename fails, and the sibling is cleaned away.
  const std::string blocked = path("blocked.bin");
  fs::create_directories(blocked + "/inside");
  EXPECT_EQ(state::writeFileDurably(blocked, "new"), SaveError::RenameFailed);
  EXPECT_FALSE(fs::exists(blocked + ".new"));

  EXPECT_EQ(state::writeFileDurably("", "x"), SaveError::NoDataFolder);
  // The parent folder does not exist, and the write reports that instead of creating it.
  EXPECT_EQ(state::writeFileDurably(path("missing/save_file.bin"), "x"), SaveError::WriteFailed);
}

TEST_F(SaveFileTest, ReadAndRemoveReportWhatIsThere) {
  EXPECT_EQ(state::readContainerFile(path("none.bin")).error, SaveError::NotFound);
  EXPECT_EQ(state::readContainerFile("").error, SaveError::NoDataFolder);
  // A folder is there but cannot be read as a file, so the error is ReadFailed and not NotFound.
  EXPECT_EQ(state::readContainerFile(dir_.string()).error, SaveError::ReadFailed);
  {
    // Seeking to the limit and putting one byte makes the file one byte too large without writing
    // the rest. The inner block closes the stream, so the byte is on file before the read.
    std::ofstream big(path("big.bin"), std::ios::binary);
    big.seekp(static_cast<std::streamoff>(state::MAX_CONTAINER_SIZE));
    big.put('x');
  }
  EXPECT_EQ(state::readContainerFile(path("big.bin")).error, SaveError::TooLarge);

  EXPECT_EQ(state::removeFileDurably(path("big.bin")), SaveError::None);
  EXPECT_FALSE(fs::exists(path("big.bin")));
  // Removing a file that is already gone counts as success, so a removal can be repeated.
  EXPECT_EQ(state::removeFileDurably(path("big.bin")), SaveError::None);
}

// Trimming comes before the test for emptiness: a file with only white space gives no passphrase,
// just like a missing file, rather than an empty one.
TEST_F(SaveFileTest, MachineIdIsTrimmedAndMayBeAbsent) {
  std::ofstream(path("machine-id")) << "  3de1a7f9978077108861aa418e665a5a\n";
  std::ofstream(path("blank-id")) << " \n";
  EXPECT_EQ(state::machineIdPassphrase(path("machine-id")), "3de1a7f9978077108861aa418e665a5a");
  EXPECT_EQ(state::machineIdPassphrase(path("blank-id")), std::nullopt);
  EXPECT_EQ(state::machineIdPassphrase(path("none")), std::nullopt);
}

TEST(SavePassphrase, BuildSettingIsTenDigits) {
  std::string p = state::buildPassphrase();
  ASSERT_EQ(p.size(), 10u);
  for (char c : p) EXPECT_TRUE(c >= '0' && c <= '9') << p;
}

}  // namespace
