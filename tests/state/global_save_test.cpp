// Global's save record against real save files in a temporary data folder. The fixture files are
// made with the container itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/files.h"
#include "engine/log.h"
#include "state/global.h"

namespace fs = std::filesystem;
using state::Global;
using state::SaveError;
using state::SaveValue;

namespace {

// The fixed clock of every run: seconds since 1970.
constexpr std::int64_t NOW = 1700000000;
constexpr const char* LEGACY = "3d1219c7c4c5404aaa1f6d2a48adfda4";
constexpr const char* CAMPAIGN = "NORMAL CAMPAIGN DIFFICULTY";
constexpr const char* ALLEY = "CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER";

SaveValue entry(int stars, int score) { return {{"stars", stars}, {"score", score}, {"rewarded", false}}; }

class GlobalSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = (fs::temp_directory_path() / ("varnock_save_" + std::to_string(::getpid()) + "_" + info->name())).string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::files::setUserDataDir(dir_);
    engine::log::setQuiet(true);
    sink_ = engine::log::addSink([this](const std::string& l) { lines_.push_back(l); });
  }
  void TearDown() override {
    engine::log::removeSink(sink_);
    engine::log::setQuiet(false);
    engine::files::setUserDataDir("");
    fs::remove_all(dir_);
  }

  // A new run of the game: Global with the catalogue, the fixed clock and a known legacy id.
  std::unique_ptr<Global> start() {
    auto g = std::make_unique<Global>();
    g->levelFiles = catalogue_;
    g->unixTime = [] { return NOW; };
    g->savePassphrases = {state::buildPassphrase(), std::string(LEGACY)};
    Global* raw = g.get();
    g->savegame.setSaveHook([raw] { raw->save(); });
    return g;
  }
  // A new run that has loaded its record; the log holds that load's lines only.
  std::unique_ptr<Global> load() {
    auto g = start();
    lines_.clear();
    g->load_save();
    return g;
  }

  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string mainFile() const { return path("save_file.bin"); }
  std::string tempFile() const { return path("save_file.temp.bin"); }

  void plant(const std::string& file, const SaveValue& record, const std::string& pass = state::buildPassphrase()) {
    state::SealedBytes s = state::sealValue(record, pass);
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(state::writeFileDurably(file, s.bytes), SaveError::None);
  }
  // The record a file holds with the current passphrase (null when it cannot be opened), once the
  // running game's saves are written.
  SaveValue stored(const std::string& file, const std::string& pass = state::buildPassphrase()) {
    settle();
    return state::openRecordFile(file, pass).value;
  }
  // Saves are written on their own thread: the files and the write errors in the log are
  // looked at once they are done.
  static void settle() {
    if (Global* g = Global::instance()) g->waitForSaves();
  }

  // A record of an older game at `version` (null: no version at all) with some progress.
  SaveValue oldRecord(const SaveValue& version) {
    SaveValue r = {{"init", true}, {"controlsMode", "gestures"}, {"ratedGame", 4}, {"mute", true}};
    if (!version.is_null()) r["version"] = version;
    r["levelProgress"] = {{CAMPAIGN, {{"level0.tmj", entry(3, 1500)}}}};
    return r;
  }

  bool logged(const std::string& line) const {
    settle();
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }
  bool loggedStarting(const std::string& prefix) const {
    settle();
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  // Position of a line in the log, or -1.
  long at(const std::string& line) const {
    auto it = std::find(lines_.begin(), lines_.end(), line);
    return it == lines_.end() ? -1 : it - lines_.begin();
  }

  // Checks that `record` is the fresh record of a first run.
  void expectFresh(const SaveValue& record) {
    const SaveValue expected = {
        {"init", true}, {"version", state::SAVEGAME_VERSION}, {"installTime", NOW}, {"steeringReturn", false},
        {"GPSAutoSignIn", false}, {"player_id", ""}, {"player_name", ""}, {"player_display_name", ""},
        {"lastReviewRequest", -1}, {"ratedGame", -1}, {"complexityPolled", false}, {"haptic", true},
        {"mute", false}, {"controlsButtons", false}, {"controlsMode", "gestures"}, {"lastPlayedLevel", -1},
        {"lastPlayedLevelPack", ""}, {"sharedShapshotEnabled", true},
        {"levelProgress",
         {{ALLEY, {{"level0.tmj", entry(0, 0)}}},
          {CAMPAIGN, {{"level0.tmj", entry(0, 0)}, {"level1.tmj", entry(0, 0)}, {"level10.tmj", entry(0, 0)}}}}}};
    EXPECT_EQ(record, expected) << record.dump(1);
    EXPECT_TRUE(record["version"].is_number_float());
    EXPECT_FALSE(record.contains("continueLevel"));
    EXPECT_FALSE(record.contains("flip_buttons"));
  }

  state::LevelCatalogue catalogue_ = {{ALLEY, {"level0.tmj"}}, {CAMPAIGN, {"level0.tmj", "level1.tmj", "level10.tmj"}}};
  std::string dir_;
  std::vector<std::string> lines_;

 private:
  int sink_ = 0;
};

TEST_F(GlobalSaveTest, FirstStartMakesAFreshRecordInBothFiles) {
  auto g = load();

  expectFresh(g->savegame.record());
  // No file yet is no failure: one calm line, no fallbacks tried, no error.
  EXPECT_EQ(lines_, std::vector<std::string>{"no save file yet: a fresh record"});
  // Order of the catalogue, not of the keys' text.
  EXPECT_EQ(g->savegame.record()["levelProgress"][CAMPAIGN].begin().key(), "level0.tmj");

  EXPECT_EQ(stored(mainFile()), g->savegame.record());
  EXPECT_EQ(stored(tempFile()), g->savegame.record());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "no stray sibling files";

  // The second start reads the main file and logs nothing about the save.
  auto again = load();
  EXPECT_EQ(again->savegame.record(), g->savegame.record());
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

// The file's identity on disk: every write replaces the file, so a write changes it.
// The file's bytes: every write seals with a fresh nonce, so a rewrite always changes them.
std::string bytesOf(const std::string& file) { return state::readContainerFile(file).bytes; }

TEST_F(GlobalSaveTest, StartThatChangesNothingLeavesTheFilesAlone) {
  load();
  struct Case {
    const char* name;
    std::function<void()> before;
    bool mainRewritten;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, false},
      // A damaged or lost temporary file is mended by the start.
      {"temporary file gone", [this] { fs::remove(tempFile()); }, true},
      {"temporary file cut off", [this] { fs::resize_file(tempFile(), 40); }, true},
      {"a new level in the catalogue", [this] { catalogue_[CAMPAIGN].push_back("level11.tmj"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const std::string mainBefore = bytesOf(mainFile());
    auto g = load();
    settle();
    EXPECT_EQ(bytesOf(mainFile()) != mainBefore, c.mainRewritten);
    EXPECT_EQ(stored(mainFile()), g->savegame.record());
    EXPECT_EQ(stored(tempFile()), g->savegame.record());
  }
}

TEST_F(GlobalSaveTest, QuitWritesTheLastSave) {
  {
    auto g = load();
    for (int i = 0; i < 20; ++i) g->set_save_var("ratedGame", i);
  }
  // No game runs now to wait for: the end of the last one did.
  EXPECT_EQ(state::openRecordFile(mainFile(), state::buildPassphrase()).value["ratedGame"], 19);
  EXPECT_EQ(state::openRecordFile(tempFile(), state::buildPassphrase()).value["ratedGame"], 19);
}

TEST_F(GlobalSaveTest, MainFileLostMidSaveIsRestoredFromTheTemporaryFile) {
  {
    auto g = load();
    SaveValue none;
    g->get_save_var("levelProgress", none)[CAMPAIGN]["level1.tmj"] = entry(2, 800);
    g->set_save_var("mute", true);
  }
  // A save removed the main file and stopped before the copy.
  fs::remove(mainFile());

  // The main file is back before the load's own save: the first push of that save sees it.
  struct Probe : state::CloudSave {
    std::function<void()> onSave;
    void saveSnapshot(const SaveValue&) override {
      if (onSave) onSave();
      onSave = nullptr;
    }
  } probe;
  SaveValue mainAtFirstSave;
  probe.onSave = [&] { mainAtFirstSave = stored(mainFile()); };
  auto g = start();
  g->cloudSave = &probe;
  lines_.clear();
  g->load_save();
  g->cloudSave = nullptr;
  EXPECT_EQ(mainAtFirstSave["mute"], true);
  EXPECT_TRUE(logged("Loading temporary save"));
  EXPECT_FALSE(logged("Loading legacy save"));
  EXPECT_EQ(g->savegame.record()["levelProgress"][CAMPAIGN]["level1.tmj"], entry(2, 800));
  EXPECT_EQ(g->savegame.record()["mute"], true);
  EXPECT_EQ(stored(mainFile()), g->savegame.record());
}

TEST_F(GlobalSaveTest, DamagedMainFileFallsBackToTheTemporaryFile) {
  plant(tempFile(), oldRecord(state::SAVEGAME_VERSION));
  std::ofstream(mainFile(), std::ios::binary | std::ios::trunc) << "VRKS garbage";

  auto g = load();
  EXPECT_TRUE(logged("Loading temporary save"));
  EXPECT_EQ(g->savegame.record()["levelProgress"][CAMPAIGN]["level0.tmj"]["stars"], 3);
  EXPECT_EQ(stored(mainFile()), g->savegame.record());
}

TEST_F(GlobalSaveTest, BothFilesUnusableGiveAFreshRecord) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"garbage", [&] {
         std::ofstream(mainFile(), std::ios::binary) << "not a save";
         std::ofstream(tempFile(), std::ios::binary) << "";
       }},
      {"another passphrase", [&] {
         plant(mainFile(), oldRecord(state::SAVEGAME_VERSION), "1111111111");
         plant(tempFile(), oldRecord(state::SAVEGAME_VERSION), "1111111111");
       }},
      {"not a dictionary", [&] {
         plant(mainFile(), SaveValue::array({1, 2}));
         plant(tempFile(), SaveValue("text"));
       }},
      // The main file is gone but a save had begun: a file existed, so this is a failure.
      {"only a damaged temporary file", [&] { std::ofstream(tempFile(), std::ios::binary) << "VRKS garbage"; }},
      // Sealed by anyone (the passphrase is public); writing such a record out would overflow the stack.
      {"nested too deep", [&] {
         const std::string deep = "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
         for (const std::string& f : {mainFile(), tempFile()})
           ASSERT_EQ(state::writeFileDurably(f, state::sealText(deep, state::buildPassphrase()).bytes), SaveError::None);
       }},
      // Opening a FIFO for reading would wait for a writer that never comes.
      {"FIFOs", [&] {
         ASSERT_EQ(::mkfifo(mainFile().c_str(), 0600), 0);
         ASSERT_EQ(::mkfifo(tempFile().c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(mainFile());
    fs::remove(tempFile());
    c.spoil();
    auto g = load();
    EXPECT_TRUE(loggedStarting("ERROR OPENING SAVEGAME ")) << c.what;
    EXPECT_TRUE(logged("Assuming hasn't played"));
    expectFresh(g->savegame.record());
    EXPECT_EQ(stored(mainFile()), g->savegame.record());
  }
}

TEST_F(GlobalSaveTest, LegacyFileIsReadAndWrittenBackWithTheCurrentPassphrase) {
  plant(mainFile(), oldRecord(0.1003), LEGACY);

  auto g = load();
  EXPECT_TRUE(logged("Loading legacy save"));
  EXPECT_TRUE(logged("savegame patch required from v0.1003 to v0.1005"));
  EXPECT_EQ(g->savegame.record()["levelProgress"][CAMPAIGN]["level0.tmj"]["stars"], 3);
  EXPECT_EQ(g->savegame.record()["version"], state::SAVEGAME_VERSION);
  EXPECT_EQ(stored(mainFile()), g->savegame.record());
  EXPECT_EQ(stored(tempFile()), g->savegame.record());
  EXPECT_TRUE(stored(mainFile(), LEGACY).is_null());

  // A machine without an id cannot read a legacy file: a fresh start.
  plant(mainFile(), oldRecord(0.1003), LEGACY);
  fs::remove(tempFile());
  auto noId = start();
  noId->savePassphrases.legacy.reset();
  lines_.clear();
  noId->load_save();
  EXPECT_TRUE(logged("Assuming hasn't played"));
  expectFresh(noId->savegame.record());
}

TEST_F(GlobalSaveTest, OlderVersionsMigrateStepByStep) {
  struct Case {
    SaveValue version;
    SaveValue controlsButtons;  // null: key absent
    std::vector<std::string> lines;
    std::vector<std::string> absent;
    const char* controlsMode;
  };
  const Case cases[] = {
      {0.1, false,
       {"savegame patch required from v0.1 to v0.1005", "testing save patch 1", "testing save patch 2", "old false"},
       {},
       "gestures"},
      {0.1, nullptr,
       {"savegame patch required from v0.1 to v0.1005", "testing save patch 1", "testing save patch 2"},
       {},
       "gestures"},
      {0.1004, true, {"savegame patch required from v0.1004 to v0.1005", "old true"},
       {"testing save patch 1", "testing save patch 2"}, "buttons"},
      {0.1002, nullptr, {"savegame patch required from v0.1002 to v0.1005"}, {"testing save patch 2"}, "gestures"},
      // An unlisted older version takes every step above it.
      {0.05, true, {"testing save patch 1", "testing save patch 2", "old true"}, {}, "buttons"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.dump() + " controlsButtons " + c.controlsButtons.dump());
    SaveValue old = oldRecord(c.version);
    if (!c.controlsButtons.is_null()) old["controlsButtons"] = c.controlsButtons;
    plant(mainFile(), old);
    plant(tempFile(), old);

    auto g = load();
    long last = -1;
    for (const auto& line : c.lines) {
      EXPECT_GT(at(line), last) << line;
      last = at(line);
    }
    for (const auto& line : c.absent) EXPECT_FALSE(logged(line)) << line;
    EXPECT_EQ(g->savegame.record()["version"], state::SAVEGAME_VERSION);
    EXPECT_EQ(g->savegame.record()["controlsMode"], c.controlsMode);
    // Progress and settings survive a migration.
    EXPECT_EQ(g->savegame.record()["levelProgress"][CAMPAIGN]["level0.tmj"]["stars"], 3);
    EXPECT_EQ(g->savegame.record()["mute"], true);
    // No GUI yet: the notice waits in Global.
    EXPECT_EQ(g->pendingMessage, "Gamepad controls are now available! Switch to it in settings.");
    EXPECT_EQ(g->pendingMessageTitle, "Settings Menu");
    EXPECT_EQ(stored(mainFile()), g->savegame.record());
  }
}

TEST_F(GlobalSaveTest, CurrentVersionIsNotMigrated) {
  plant(mainFile(), oldRecord(state::SAVEGAME_VERSION));
  auto g = load();
  EXPECT_FALSE(loggedStarting("savegame patch required"));
  EXPECT_EQ(g->pendingMessage, "");
}

TEST_F(GlobalSaveTest, NewerOrVersionlessRecordsAreReplacedByAFreshOne) {
  struct Case {
    SaveValue version;
    const char* line;
  };
  const Case cases[] = {
      {0.2, "REMOVE SAVE"},
      {nullptr, "savegame.version not detected"},
      {"0.1005", "savegame.version not detected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    plant(mainFile(), oldRecord(c.version));
    plant(tempFile(), oldRecord(c.version));

    auto g = load();
    EXPECT_TRUE(logged(c.line));
    EXPECT_FALSE(loggedStarting("savegame patch required"));
    expectFresh(g->savegame.record());
    EXPECT_EQ(stored(mainFile()), g->savegame.record());
    EXPECT_EQ(stored(tempFile()), g->savegame.record());
  }
}

TEST_F(GlobalSaveTest, CompletionAddsNewLevelsAndKeepsRemovedOnes) {
  SaveValue old = oldRecord(state::SAVEGAME_VERSION);
  old["levelProgress"][CAMPAIGN]["level9.tmj"] = entry(1, 100);  // a level no longer shipped
  old["levelProgress"]["OLD PACK"] = {{"level0.tmj", entry(2, 200)}};
  old["levelProgress"][ALLEY] = "broken";
  plant(mainFile(), old);

  auto g = load();
  const SaveValue& progress = g->savegame.record()["levelProgress"];
  EXPECT_EQ(progress[CAMPAIGN]["level0.tmj"], entry(3, 1500));
  EXPECT_EQ(progress[CAMPAIGN]["level1.tmj"], entry(0, 0));
  EXPECT_EQ(progress[CAMPAIGN]["level10.tmj"], entry(0, 0));
  EXPECT_EQ(progress[CAMPAIGN]["level9.tmj"], entry(1, 100));
  EXPECT_EQ(progress["OLD PACK"]["level0.tmj"], entry(2, 200));
  EXPECT_EQ(progress[ALLEY], SaveValue({{"level0.tmj", entry(0, 0)}}));
  EXPECT_EQ(stored(mainFile()), g->savegame.record());

  // Without any progress at all, every level comes in at zero.
  old.erase("levelProgress");
  plant(mainFile(), old);
  auto bare = load();
  EXPECT_EQ(bare->savegame.record()["levelProgress"][CAMPAIGN].size(), 3u);
}

TEST_F(GlobalSaveTest, RatedGameThatIsNoWholeNumberIsReset) {
  const std::pair<SaveValue, SaveValue> cases[] = {
      {4, 4}, {-1, -1}, {2.5, -1}, {"5", -1}, {nullptr, -1}, {true, -1},
  };
  for (const auto& [rated, expected] : cases) {
    SaveValue old = oldRecord(state::SAVEGAME_VERSION);
    old["ratedGame"] = rated;
    plant(mainFile(), old);
    auto g = load();
    EXPECT_EQ(g->savegame.record()["ratedGame"], expected) << rated.dump();
    EXPECT_TRUE(g->savegame.record()["ratedGame"].is_number_integer());
  }
  SaveValue old = oldRecord(state::SAVEGAME_VERSION);
  old.erase("ratedGame");
  plant(mainFile(), old);
  EXPECT_EQ(load()->savegame.record()["ratedGame"], -1);
}

TEST_F(GlobalSaveTest, ProgressResetKeepsSettingsAndContinueLevel) {
  {
    auto g = load();
    SaveValue none;
    g->get_save_var("levelProgress", none)[CAMPAIGN]["level1.tmj"] = entry(3, 900);
    g->set_save_var("lastPlayedLevel", 1);
    g->set_save_var("lastPlayedLevelPack", CAMPAIGN);
    g->set_save_var("continueLevel", SaveValue::array({CAMPAIGN, 2}));
    g->set_save_var("controlsMode", "gamepad");
    g->reset_progress();
  }
  auto g = load();
  const SaveValue& r = g->savegame.record();
  EXPECT_EQ(r["continueLevel"], SaveValue::array({CAMPAIGN, 2}));
  EXPECT_EQ(r["controlsMode"], "gamepad");
  EXPECT_EQ(r["lastPlayedLevel"], -1);
  EXPECT_EQ(r["lastPlayedLevelPack"], "");
  EXPECT_EQ(r["levelProgress"][CAMPAIGN]["level1.tmj"], entry(0, 0));
}

TEST_F(GlobalSaveTest, StoredNullReadsBackAsNull) {
  load()->set_save_var("continueLevel", nullptr);
  auto g = load();
  EXPECT_TRUE(g->savegame.has("continueLevel"));
  EXPECT_TRUE(g->get_save_var("continueLevel", SaveValue::array({CAMPAIGN, 0})).is_null());
}

TEST_F(GlobalSaveTest, UnwritableDataFolderIsLoggedAndTheGameGoesOn) {
  // The data folder would have to live inside a plain file: it can never be made, not even by root.
  std::ofstream(path("file")) << "x";
  engine::files::setUserDataDir(path("file/varnock"));

  auto g = load();
  EXPECT_TRUE(logged("ERROR WRITING SAVEGAME1 (no user-data folder)"));
  expectFresh(g->savegame.record());
  g->set_save_var("mute", true);
  EXPECT_EQ(g->get_save_var("mute"), true);
}

TEST_F(GlobalSaveTest, UnwritableTemporaryFileLeavesTheMainFileAsItWas) {
  auto g = load();
  const SaveValue before = stored(mainFile());
  // The temporary file is gone, so it must be made anew, and something is in the way of that.
  fs::remove(tempFile());
  fs::create_directories(tempFile() + ".new/inside");

  lines_.clear();
  g->set_save_var("mute", true);
  EXPECT_TRUE(logged("ERROR WRITING SAVEGAME13 (file cannot be written)"));
  EXPECT_EQ(stored(mainFile()), before);
  EXPECT_EQ(g->get_save_var("mute"), true);
}

TEST_F(GlobalSaveTest, FullDiskKeepsTheLastRecordReadable) {
  auto g = load();
  g->set_save_var("mute", true);
  const SaveValue before = stored(mainFile());
  // The temporary file is gone, and every write of its replacement lands on a full disk.
  fs::remove(tempFile());
  fs::create_symlink("/dev/full", tempFile() + ".new");

  lines_.clear();
  g->set_save_var("haptic", false);
  EXPECT_TRUE(logged("ERROR WRITING SAVEGAME13 (file cannot be written)"));
  EXPECT_EQ(stored(mainFile()), before);
  auto again = load();
  EXPECT_EQ(again->get_save_var("mute"), true);
}

TEST_F(GlobalSaveTest, ReadOnlyFolderKeepsTheRecordAndLogsEveryWrite) {
  auto first = load();
  first->set_save_var("mute", true);
  first.reset();
  // Root writes through permission bits: a folder of the kernel's own file system refuses it.
  const bool root = ::geteuid() == 0;
  if (root) {
    if (!fs::is_directory("/sys/kernel")) {
      GTEST_SKIP() << "no read-only folder for root";
    }
    engine::files::setUserDataDir("/sys/kernel");
  } else {
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  auto g = load();
  if (!root) {
    EXPECT_EQ(g->get_save_var("mute"), true);
  }
  lines_.clear();
  g->set_save_var("haptic", false);
  EXPECT_TRUE(loggedStarting("ERROR WRITING SAVEGAME13"));
  EXPECT_EQ(g->get_save_var("haptic"), false);
  if (!root) fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(GlobalSaveTest, CloudCopyGoesFirstAndOnlyWhenShared) {
  struct Recorder : state::CloudSave {
    std::function<void(const SaveValue&)> onSave;
    int calls = 0;
    void saveSnapshot(const SaveValue& r) override {
      ++calls;
      onSave(r);
    }
  } cloud;
  auto g = load();
  g->cloudSave = &cloud;
  SaveValue onDiskAtPush;
  cloud.onSave = [&](const SaveValue&) { onDiskAtPush = stored(mainFile()); };

  g->set_save_var("haptic", false);
  EXPECT_EQ(cloud.calls, 1);
  EXPECT_EQ(onDiskAtPush["haptic"], true) << "the cloud copy is pushed before the files are written";
  EXPECT_EQ(stored(mainFile())["haptic"], false);

  g->set_save_var("sharedShapshotEnabled", false);
  g->set_save_var("haptic", true);
  EXPECT_EQ(cloud.calls, 1);
  g->cloudSave = nullptr;
}

TEST_F(GlobalSaveTest, EmptyRecordIsNeverWritten) {
  auto g = start();
  g->save();
  settle();
  EXPECT_FALSE(fs::exists(mainFile()));
  EXPECT_FALSE(fs::exists(tempFile()));
}

TEST_F(GlobalSaveTest, UserNameIsLoggedOnlyWhenTheSystemGivesOne) {
  const char* was = std::getenv("USERNAME");
  const std::string kept = was ? was : "";
  auto startLines = [&] {
    auto g = start();
    lines_.clear();
    g->ready();
    return lines_;
  };
  ::unsetenv("USERNAME");
  for (const std::string& line : startLines()) EXPECT_EQ(line.find("USERNAME"), std::string::npos) << line;
  ::setenv("USERNAME", "driver", 1);
  startLines();
  EXPECT_TRUE(logged("[USERNAME]: driver"));
  if (was)
    ::setenv("USERNAME", kept.c_str(), 1);
  else
    ::unsetenv("USERNAME");
}

}  // namespace
