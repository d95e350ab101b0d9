// --save-import and --save-dump through the built program, on a temporary data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/files.h"
#include "state/save_files.h"

namespace fs = std::filesystem;
using state::SaveValue;

namespace {

// What one run of the program left behind. The code stays -1 when the process did not exit by
// itself, for example when a signal ended it, so such a run matches none of the expected codes.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// Each test gets its own folder. SetUp only names data_ inside it and does not create it, so the
// import tests also show that the program makes its data folder itself.
class SaveCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "varnock-savecmd-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so tmpl holds the real folder name only after
    // this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    data_ = dir_ + "/data";
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome run(const std::string& args) {
    std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
    // The shell splits this line, so the paths added here are quoted, while args goes in as it is:
    // callers quote the paths they pass.
    std::string cmd = std::string("'") + VARNOCK_BINARY + "' " + args + " --data-dir '" + data_ + "' --log '" + dir_ +
                      "/log' >'" + out + "' 2>'" + err + "'";
    int status = std::system(cmd.c_str());
    Outcome r;
    // std::system gives a wait status, not the exit code, and WEXITSTATUS has a meaning only when
    // WIFEXITED holds.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = engine::files::readText(out).value_or("");
    r.err = engine::files::readText(err).value_or("");
    return r;
  }
  // Returns the full path, so a call can stand right inside the command or the case table that
  // needs the file.
  std::string write(const char* name, const std::string& text) {
    std::string p = dir_ + "/" + name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  std::string dir_, data_;
};

TEST_F(SaveCommandsTest, ImportThenDumpRoundTrips) {
  const SaveValue record = SaveValue::parse(R"({"init": true, "version": 0.1005, "continueLevel": null,
    "controlsMode": "buttons", "ratedGame": 5, "player_name": "Zoë",
    "levelProgress": {"NORMAL CAMPAIGN DIFFICULTY": {"level0.tmj": {"stars": 2, "score": 640, "rewarded": false}}}})");
  Outcome imported = run("--save-import '" + write("backup.json", record.dump(2)) + "'");
  ASSERT_EQ(imported.code, 0) << imported.err;

  // Both files hold it, sealed with the build passphrase, as the game writes them.
  state::SavePaths paths = state::savePathsIn(data_);
  EXPECT_EQ(state::openRecordFile(paths.main, state::buildPassphrase()).value, record);
  EXPECT_EQ(state::openRecordFile(paths.temp, state::buildPassphrase()).value, record);

  Outcome dumped = run("--save-dump");
  ASSERT_EQ(dumped.code, 0) << dumped.err;
  // With exceptions off, output that is not JSON gives a discarded value, and the comparison below
  // fails instead of the parse throwing.
  SaveValue back = SaveValue::parse(dumped.out, nullptr, false);
  EXPECT_EQ(back, record);
  EXPECT_EQ(back.dump(), record.dump()) << "key order survives";
}

TEST_F(SaveCommandsTest, DumpReadsWithoutWriting) {
  ASSERT_EQ(run("--save-import '" + write("r.json", R"({"version": 0.1005, "mute": true})") + "'").code, 0);
  state::SavePaths paths = state::savePathsIn(data_);
  // Without the main file the dump has to fall back to the temporary one. Its bytes are kept to
  // show afterwards that reading did not rewrite it.
  fs::remove(paths.main);
  const std::string tempBytes = engine::files::readText(paths.temp).value();

  Outcome dumped = run("--save-dump");
  ASSERT_EQ(dumped.code, 0) << dumped.err;
  EXPECT_EQ(SaveValue::parse(dumped.out, nullptr, false)["mute"], true);
  EXPECT_NE(dumped.err.find("Loading temporary save"), std::string::npos);
  // The game restores the main file at its start; the dump leaves the files as they are.
  EXPECT_FALSE(fs::exists(paths.main));
  EXPECT_EQ(engine::files::readText(paths.temp), tempBytes);

  // With both files gone there is nothing to fall back to: the reason goes to stderr, and stdout
  // stays empty so that a reader of the dump gets no half result.
  fs::remove(paths.temp);
  Outcome none = run("--save-dump");
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("varnock: no save record can be read in " + data_ + " (file not found)\n"), std::string::npos)
      << none.err;
}

TEST_F(SaveCommandsTest, ImportRefusesAnythingButAJsonObject) {
  struct Case {
    const char* what;
    std::string file;
    std::string line;
  };
  // Building the table already writes the input files, before the first run. In "{} {}" the first
  // value is complete, yet the text after it makes the whole file refused. The deep case has
  // 100000 nested lists against a limit of 64.
  const Case cases[] = {
      {"missing file", dir_ + "/none.json", "varnock: --save-import: cannot read " + dir_ + "/none.json\n"},
      {"not JSON", write("bad.json", "{\"a\": 1,"), "varnock: --save-import: " + dir_ + "/bad.json does not hold a JSON object\n"},
      {"a list", write("list.json", "[1, 2]"), "varnock: --save-import: " + dir_ + "/list.json does not hold a JSON object\n"},
      {"two values", write("two.json", "{} {}"), "varnock: --save-import: " + dir_ + "/two.json does not hold a JSON object\n"},
      // Parsing is iterative, but copying or writing out such a value would overflow the stack.
      {"nested too deep", write("deep.json", "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}"),
       "varnock: --save-import: " + dir_ + "/deep.json nests deeper than 64 levels\n"},
  };
  for (const Case& c : cases) {
    Outcome r = run("--save-import '" + c.file + "'");
    EXPECT_EQ(r.code, 2) << c.what;
    EXPECT_EQ(r.err, c.line) << c.what;
    // The cases share one data folder, so a main file made by a refused import would stay and fail
    // the later cases too.
    EXPECT_FALSE(fs::exists(state::savePathsIn(data_).main)) << c.what;
  }
}

// Anyone can seal a record (the passphrase is public), so a valid file may hold any JSON at all.
TEST_F(SaveCommandsTest, DumpRefusesARecordNestedTooDeep) {
  // The file is written directly here, without an import, so the folder has to be made first.
  fs::create_directories(data_);
  const std::string deep = "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  // Sealing the raw text avoids building the deep value in the test itself. The seal is good, so
  // the refusal comes from the content and not from the passphrase.
  state::SealedBytes sealed = state::sealText(deep, state::buildPassphrase());
  ASSERT_TRUE(sealed.ok());
  ASSERT_EQ(state::writeFileDurably(state::savePathsIn(data_).main, sealed.bytes), state::SaveError::None);
  Outcome r = run("--save-dump");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("content is not JSON"), std::string::npos) << r.err;
}

}  // namespace
