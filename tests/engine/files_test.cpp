/*
 * Checks the file helpers against real files: listing, reading and writing, joining paths, the
 * user data folder, the resource root and the tests for paths that leave a folder. Most tests that
 * touch the disk get a fresh temporary folder from the fixture. The user data folder and the
 * resource root are settings of the whole process, so a test that changes one must put it back, or
 * later tests would see it.
 */
#include "engine/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/log.h"

namespace engine::files {
namespace {
namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "varnock-files-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so tmpl holds the path of the new folder
    // afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // Done before the folder goes, so that the shared setting does not point into a deleted place.
    setUserDataDir("");
    fs::remove_all(dir);
  }
  std::string path(const std::string& rel) const { return joinPath(dir, rel); }
  std::string dir;
};

TEST_F(FilesTest, ListsFolderSortedWithKinds) {
  fs::create_directories(path("b_dir"));
  ASSERT_TRUE(writeText(path("level10.tmj"), "x"));
  ASSERT_TRUE(writeText(path("level2.tmj"), "y"));
  ASSERT_TRUE(writeText(path("A.txt"), ""));
  auto list = listDir(dir);
  ASSERT_TRUE(list);
  // The order is by character and not by number: capitals come before small letters, and level10
  // before level2 because '1' sorts before '2'.
  std::vector<DirEntry> want = {{"A.txt", false}, {"b_dir", true}, {"level10.tmj", false}, {"level2.tmj", false}};
  EXPECT_EQ(*list, want);
  // A missing folder and a plain file give no list at all, which callers can tell from the empty
  // list of an empty folder.
  EXPECT_FALSE(listDir(path("nope")));
  EXPECT_FALSE(listDir(path("A.txt")));
  auto empty = listDir(path("b_dir"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(FilesTest, ReadsAndWritesText) {
  // The length of 17 is given because a plain literal would end at the zero byte, after 9
  // characters. The zero and the 0xff show that the bytes pass through unchanged.
  std::string text("line one\n\0binary\xff", 17);
  ASSERT_TRUE(writeText(path("t.txt"), text));
  EXPECT_EQ(readText(path("t.txt")), text);
  EXPECT_FALSE(readText(path("missing.txt")));
  EXPECT_FALSE(readText(dir));
  // writeText() does not create missing parent folders.
  EXPECT_FALSE(writeText(path("no/such/folder/t.txt"), "x"));
}

TEST(Files, JoinPath) {
  struct Case {
    const char* a;
    const char* b;
    const char* joined;
  };
  const Case cases[] = {
      {"res", "assets/x.ogg", "res/assets/x.ogg"}, {"res/", "x", "res/x"}, {"", "x", "x"},
      {"res", "", "res"},                          {"res", "/abs", "/abs"},
  };
  for (const auto& c : cases) EXPECT_EQ(joinPath(c.a, c.b), c.joined);
}

TEST(Files, DefaultUserDataFolder) {
  EXPECT_EQ(defaultUserDataDir("/xdg", "/home/u"), "/xdg/varnock");
  // A relative first value is passed over just like an empty or null one, and the home folder is
  // used. With neither, the result is a relative folder name.
  EXPECT_EQ(defaultUserDataDir("relative", "/home/u"), "/home/u/.local/share/varnock");
  EXPECT_EQ(defaultUserDataDir("", "/home/u"), "/home/u/.local/share/varnock");
  EXPECT_EQ(defaultUserDataDir(nullptr, "/home/u"), "/home/u/.local/share/varnock");
  EXPECT_EQ(defaultUserDataDir(nullptr, nullptr), "varnock-data");
}

TEST_F(FilesTest, UserDataFolderIsCreatedOnDemand) {
  setUserDataDir(path("data/nested"));
  // Setting the path creates nothing; the first userDataDir() makes the folder, with the missing
  // parent "data".
  EXPECT_FALSE(isDirectory(path("data/nested")));
  auto got = userDataDir();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, path("data/nested"));
  EXPECT_TRUE(isDirectory(*got));
}

TEST_F(FilesTest, UncreatableUserDataFolderIsReportedOnce) {
  ASSERT_TRUE(writeText(path("file"), ""));
  // The parent is a regular file, so the folder cannot be made whatever rights the test runs with.
  setUserDataDir(path("file/data"));
  std::vector<std::string> lines;
  int sink = log::addSink([&](const std::string& l) { lines.push_back(l); });
  log::setQuiet(true);
  EXPECT_FALSE(userDataDir());
  EXPECT_FALSE(userDataDir());
  log::setQuiet(false);
  log::removeSink(sink);
  EXPECT_EQ(lines, std::vector<std::string>{"user data folder cannot be created: " + path("file/data")});
}

TEST(Files, ResourceRootDefaultsToTheBuildSetting) {
  // Holds only while every earlier test in the process has restored the root, as the last line
  // here does.
  EXPECT_EQ(resourceRoot(), VARNOCK_DEFAULT_RESOURCES);
  setResourceRoot("/elsewhere");
  EXPECT_EQ(resourcePath("Resources/levels"), "/elsewhere/Resources/levels");
  setResourceRoot(VARNOCK_DEFAULT_RESOURCES);
}

}  // namespace
}  // namespace engine::files

TEST(Files, InsidePathsAndRoots) {
  struct Case {
    const char* path;
    bool inside;
  };
  // What counts is where the path ends up: "a/../b" goes down, up and down again and stays inside,
  // while "a/../../b" climbs one above the start. An absolute path is outside.
  const Case cases[] = {
      {"", true}, {"a", true}, {"a/b.png", true}, {"a/../b", true}, {"./a", true},
      {"..", false}, {"../a", false}, {"a/../../b", false}, {"/etc/passwd", false}, {"a/./../..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::files::isInsidePath(c.path), c.inside) << c.path;
  EXPECT_TRUE(engine::files::isUnder("/r/res", "/r/res/a/b"));
  EXPECT_TRUE(engine::files::isUnder("/r/res/", "/r/res/a/../b"));
  // "/r/resources" begins with the letters of "/r/res" but is another folder, so whole path parts
  // must be compared. In the next case ".." is resolved first, which gives "/r/x".
  EXPECT_FALSE(engine::files::isUnder("/r/res", "/r/resources/a"));
  EXPECT_FALSE(engine::files::isUnder("/r/res", "/r/res/../x"));
}

TEST(Files, ReadsOnlyRegularFilesAndNeverPastTheLimit) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("varnock-read-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer would block the open for ever.
  EXPECT_EQ(engine::files::readFile(fifo, 1024).error, engine::files::ReadError::NotRegular);
  EXPECT_FALSE(engine::files::readText(fifo));
  EXPECT_EQ(engine::files::readFile(dir, 1024).error, engine::files::ReadError::NotRegular);
  // An endless stream stops at the limit.
  EXPECT_EQ(engine::files::readFile("/dev/zero", 1 << 16, false).error, engine::files::ReadError::TooLarge);
  ASSERT_TRUE(engine::files::writeText(dir + "/f", "12345"));
  // The limit is inclusive: 5 bytes pass a limit of 5, and a limit of 4 gives an error and not a
  // shortened text.
  EXPECT_EQ(engine::files::readFile(dir + "/f", 4).error, engine::files::ReadError::TooLarge);
  EXPECT_EQ(engine::files::readFile(dir + "/f", 5).text, "12345");
  std::filesystem::remove_all(dir);
}
