/*
 * Runs the built program as a child process and judges it from outside: by its exit code, its two
 * output streams and the files it leaves. The fixture gives each test a temporary folder of its
 * own, and run() sends a command line through the shell and collects the result there. Runs within
 * one test can share a data folder, which is how a later start sees what an earlier one kept. Many
 * messages are compared word for word, so a change of wording in the program has to be made here
 * too. Tests that need an open window skip themselves where none can be opened.
 */
#include "app/driver.h"
#include "app/run_loop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/truck_camera.h"
#include "engine/files.h"
#include "vehicle/rig_units.h"

#include <nlohmann/json.hpp>

namespace app {
namespace {
namespace fs = std::filesystem;

// Runs the built program with a shell argument string; returns its exit code and outputs.
struct Outcome {
  // Stays -1 when there is no normal exit status, a value no exit code can equal.
  int code = -1;
  std::string out;
  std::string err;
};

// The folder is made before each test and removed with all its content afterwards, so no test
// finds another's save, log or window size.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the final name over the X's, so it needs a buffer it may change; the path
    // is copied to `dir` only once the folder exists.
    std::string tmpl = (fs::temp_directory_path() / "varnock-driver-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  // `prefix` goes before the program, for an environment ("env -u DISPLAY ").
  Outcome run(const std::string& args, const std::string& prefix = "") {
    // Each run writes over the captures of the one before; the texts are read into the Outcome, so
    // earlier results stay valid.
    std::string out = dir + "/stdout", err = dir + "/stderr";
    // `args` goes to the shell as it is, so callers put their own single quotes around paths and
    // around pack names with spaces.
    std::string cmd = prefix + "'" + VARNOCK_BINARY + "' " + args + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(cmd.c_str());
    Outcome r;
    // system() returns a wait status, not an exit code: it has to be unpacked, and a shell that
    // could not be started or was killed gives -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A capture that cannot be read counts as empty output.
    r.out = engine::files::readText(out).value_or("");
    r.err = engine::files::readText(err).value_or("");
    return r;
  }
  std::string dir;
};

// The whole of stderr is compared, so a second line of any kind fails the test, and stdout must
// stay empty.
TEST_F(DriverTest, UsageErrorsPrintOneLineAndExitTwo) {
  struct Case {
    const char* args;
    const char* line;
  };
  const Case cases[] = {
      {"--bogus", "varnock: unknown option --bogus (see --help)\n"},
      {"--frames", "varnock: --frames needs a value\n"},
      {"--size 12", "varnock: --size needs WIDTHxHEIGHT in pixels (like 1280x720), not \"12\"\n"},
      // A frame of 1e300 s would hold more physics ticks than could ever be stepped.
      {"--headless --fps 1e-300", "varnock: --fps needs a number from 1 to 1000, not \"1e-300\"\n"},
      // An endless stream is read up to the limit, never without end.
      {"--headless --input /dev/zero", "varnock: /dev/zero: the input script is larger than 16 MiB\n"},
      {"--level ../../.. 0", "varnock: --level needs a pack inside the level folder, not \"../../..\"\n"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, EXIT_USAGE) << c.args;
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "");
  }
}

// The first script line is valid and the second is not, which shows that lines are counted from 1.
// A script that cannot be read is named without a line number.
TEST_F(DriverTest, BadInputScriptNamesFileAndLine) {
  std::string script = dir + "/in.jsonl";
  ASSERT_TRUE(engine::files::writeText(script, "{\"frame\":0,\"quit\":true}\n{\"frame\":1,\"key\":\"Nope\"}\n"));
  Outcome r = run("--headless --input '" + script + "'");
  EXPECT_EQ(r.code, EXIT_USAGE);
  EXPECT_EQ(r.err, "varnock: " + script + ":2: unknown key name \"Nope\"\n");
  Outcome missing = run("--headless --input '" + dir + "/none.jsonl'");
  EXPECT_EQ(missing.code, EXIT_USAGE);
  EXPECT_EQ(missing.err, "varnock: " + dir + "/none.jsonl: cannot read the input script\n");
}

TEST_F(DriverTest, VersionAndHelp) {
  Outcome v = run("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out, std::string("varnock ") + VARNOCK_VERSION + "\n");
  Outcome h = run("--help");
  EXPECT_EQ(h.code, 0);
  // Compared with the program's own usageText(), so the help can be reworded without touching this
  // test.
  EXPECT_EQ(h.out, usageText());
}

TEST_F(DriverTest, HeadlessRunWithScriptSucceeds) {
  std::string script = dir + "/in.jsonl";
  ASSERT_TRUE(engine::files::writeText(script, "{\"frame\":1,\"key\":\"Space\"}\n"));
  // The resource folder exists, though it holds nothing but the test's files; a missing one would
  // put an error on stderr, which must be empty here.
  Outcome r = run("--headless --sandbox --frames 3 --resources '" + dir + "' --data-dir '" + dir + "/data' --input '" + script + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Headless runs keep no log file of their own.
  EXPECT_FALSE(fs::exists(dir + "/data/varnock.log"));
}

TEST_F(DriverTest, WindowRunLogsToTheDataFolder) {
  Outcome r = run("--frames 2 --fps 1000 --size 320x200 --resources '" + dir + "/missing' --data-dir '" + dir + "/data'");
  // This has to come before the exit code is checked, or a machine without a display would fail
  // the test instead of skipping it.
  if (r.err.find("window cannot be opened") != std::string::npos) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.code, 0) << r.err;
  std::string line = "resource folder not found: " + dir + "/missing\n";
  EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  // The same message must reach both places: stderr and the log in the data folder.
  EXPECT_NE(engine::files::readText(dir + "/data/varnock.log").value_or("").find(line), std::string::npos);
}

TEST_F(DriverTest, ASecondStartRestoresTheWindowSizeAndTheWholeScreen) {
  // The player makes the window 900 x 700, then presses F11 and quits.
  const std::string script = dir + "/window.jsonl";
  std::ofstream(script) << "{\"frame\":1,\"resize\":[900,700]}\n"
                           "{\"frame\":3,\"key\":\"F11\",\"pressed\":true}\n"
                           "{\"frame\":4,\"key\":\"F11\",\"pressed\":false}\n";
  // All the starts share this data folder; it is the only thing that carries the size and the mode
  // from one to the next. The leading space lets it follow the frame count directly.
  const std::string common = " --fps 1000 --resources '" + dir + "/missing' --data-dir '" + dir + "/data'";
  // Six frames leave room for the script's last event, on frame 4.
  Outcome first = run("--frames 6" + common + " --input '" + script + "'");
  if (first.err.find("window cannot be opened") != std::string::npos) GTEST_SKIP() << first.err;
  ASSERT_EQ(first.code, 0) << first.err;
  // No script this time: the size and the mode can only come from what the first run kept.
  Outcome second = run("--frames 2" + common);
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.err.find("window: 900x700, fullscreen"), std::string::npos) << second.err;
  // Back to a window with F11: the third start opens at the kept size, windowed.
  std::ofstream(script, std::ios::trunc) << "{\"frame\":1,\"key\":\"F11\",\"pressed\":true}\n";
  // This start only switches the mode and is checked by its exit code; the result shows in the
  // next one.
  ASSERT_EQ(run("--frames 3" + common + " --input '" + script + "'").code, 0);
  Outcome third = run("--frames 2" + common);
  EXPECT_NE(third.err.find("window: 900x700, windowed"), std::string::npos) << third.err;
}

TEST_F(DriverTest, LogFlagOverridesTheLogFile) {
  Outcome r = run("--headless --sandbox --resources '" + dir + "/missing' --log '" + dir + "/run.log'");
  EXPECT_EQ(r.code, 0);
  // Equality, not a search: the log must hold this one line and nothing else. The missing folder
  // is reported as an error, yet the run still ends with 0.
  EXPECT_EQ(engine::files::readText(dir + "/run.log"), "error: resource folder not found: " + dir + "/missing\n");
}

TEST_F(DriverTest, HeadlessRunsAreZoomedForTheirScreenFromTheFirstFrame) {
  // One wide and one tall screen, so a zoom that ignores the screen's shape cannot pass both.
  for (engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{720, 1280}}) {
    const std::string wh = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    const std::string trace = dir + "/trace.jsonl";
    Outcome r = run("--headless --level 'CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER' 0 --frames 2 --size " + wh +
                    " --data-dir '" + dir + "' --trace '" + trace + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // What a window of that size shows, once laid out.
    controls::TruckCamera window(vehicle::RIG_SCALE);
    window.onScreenResize(size);
    std::string first = engine::files::readText(trace).value_or("");
    // The trace holds one JSON object per line, and only the first frame counts here: a zoom that
    // settles later would be missed by looking at the last.
    first = first.substr(0, first.find('\n'));
    // With exceptions off, bad JSON gives a discarded value that contains nothing, so the next
    // check fails and prints the text.
    nlohmann::json frame = nlohmann::json::parse(first, nullptr, false);
    ASSERT_TRUE(frame.contains("camera")) << first;
    EXPECT_NEAR(frame["camera"]["zoom"].get<double>(), window.zoom.x, 1e-9) << wh;
  }
}

TEST_F(DriverTest, CheckLevelsPassesOnTheShippedLevelsAndFailsOnABrokenOne) {
  Outcome shipped = run("--check-levels");
  EXPECT_EQ(shipped.code, 0) << shipped.out;
  // The space before the 0 matters: without it "10 faults" would match as well.
  EXPECT_NE(shipped.out.find(" 0 faults"), std::string::npos) << shipped.out;

  fs::create_directories(dir + "/res/Resources/levels/PACK");
  std::FILE* f = std::fopen((dir + "/res/Resources/levels/PACK/level0.tmj").c_str(), "w");
  std::fputs("{ broken", f);
  // Closing the file flushes it; the program started next must find the text on disk.
  std::fclose(f);
  Outcome broken = run("--check-levels --resources '" + dir + "/res'");
  // Faults found in levels end with 1, which sets them apart from a wrong command line.
  EXPECT_EQ(broken.code, 1);
  EXPECT_NE(broken.out.find("PACK/level0.tmj: "), std::string::npos) << broken.out;
}

// Without a display a window run says so in one line and fails; headless runs need none.
TEST_F(DriverTest, NoDisplayFailsInOneLineWhileHeadlessRuns) {
  // The variables are removed for the child only. SDL_VIDEODRIVER goes too, since it could choose
  // a video driver that needs no display.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  const std::string data = " --data-dir '" + dir + "/data'";
  Outcome window = run("--frames 2" + data, noDisplay);
  EXPECT_EQ(window.code, EXIT_NO_DISPLAY);
  // Here the message is all of stderr and starts with the program's name; for the dead display
  // below it is a log line starting with "error:", so it is searched for among whatever else was
  // logged.
  EXPECT_EQ(window.err,
            "varnock: no display found (DISPLAY is not set), so the window cannot be opened; use --headless to run "
            "without one\n");
  EXPECT_EQ(window.out, "");
  // Nothing was started, so nothing was kept.
  EXPECT_FALSE(fs::exists(dir + "/data/window.json"));

  // A display that does not answer is no display either (no X server listens at :4711).
  Outcome dead = run("--frames 2" + data, "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4711 ");
  EXPECT_EQ(dead.code, EXIT_NO_DISPLAY);
  EXPECT_NE(dead.err.find("error: no display found (none answers at DISPLAY=:4711), so the window cannot be opened; "
                          "use --headless to run without one\n"),
            std::string::npos)
      << dead.err;

  Outcome headless = run("--headless --frames 2 --level-file '" + std::string(VARNOCK_TEST_FIXTURES) +
                             "/authoring/first.tmj'" + data,
                         noDisplay);
  // The same bare environment as the first run, now with a real level: success shows that headless
  // mode does not depend on a display.
  EXPECT_EQ(headless.code, 0) << headless.err;
}

// A --level the catalogue does not hold is a usage error that helps: the nearest pack names, or
// how many levels the pack has.
TEST_F(DriverTest, BadLevelChoicesAreUsageErrors) {
  for (const char* pack : {"NORMAL ONE", "NORMAL TWO", "CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER", "HARD"}) {
    fs::create_directories(dir + "/res/Resources/levels/" + pack);
    // Empty files will do, because every case is refused before a level is played.
    for (int i = 0; i < 3; ++i) std::ofstream(dir + "/res/Resources/levels/" + pack + "/level" + std::to_string(i) + ".tmj");
  }
  std::ofstream(dir + "/res/Resources/levels/HARD/notes.txt");
  // HARD keeps level0 alone beside a text file, which tests both the singular "1 level" and that
  // the text file is not counted.
  fs::remove(dir + "/res/Resources/levels/HARD/level1.tmj");
  fs::remove(dir + "/res/Resources/levels/HARD/level2.tmj");
  struct Case {
    const char* args;
    const char* line;
  };
  // The cases cover swapped letters, a name in the wrong case, the first index past the end and
  // the largest 32-bit int. A name in the wrong case is not accepted, only answered with the right
  // one first.
  const Case cases[] = {
      {"'NORMAL TOW' 0", "varnock: --level: no level pack \"NORMAL TOW\"; nearest: \"NORMAL TWO\", \"NORMAL ONE\", \"HARD\"\n"},
      {"'cdl levels/alley dock/53 foot trailer' 0",
       "varnock: --level: no level pack \"cdl levels/alley dock/53 foot trailer\"; nearest: "
       "\"CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER\", \"NORMAL ONE\", \"NORMAL TWO\"\n"},
      {"'NORMAL ONE' 3", "varnock: --level: the pack \"NORMAL ONE\" has 3 levels (index 0 to 2), no level 3\n"},
      {"'NORMAL ONE' 2147483647",
       "varnock: --level: the pack \"NORMAL ONE\" has 3 levels (index 0 to 2), no level 2147483647\n"},
      // Other files of the pack are no levels.
      {"HARD 1", "varnock: --level: the pack \"HARD\" has 1 level (index 0), no level 1\n"},
  };
  for (const auto& c : cases) {
    // Both modes must give the same answer. The window mode has no skip here, so the choice has to
    // be refused before a display is needed.
    for (const char* mode : {"--headless ", ""}) {
      Outcome r = run(std::string(mode) + "--resources '" + dir + "/res' --data-dir '" + dir + "/data' --level " + c.args);
      EXPECT_EQ(r.code, EXIT_USAGE) << mode << c.args;
      EXPECT_EQ(r.err, c.line) << mode;
      EXPECT_EQ(r.out, "");
    }
  }
  Outcome broken = run("--headless --level-file '" + std::string(VARNOCK_TEST_FIXTURES) + "/authoring/missing.tmj'");
  EXPECT_EQ(broken.code, EXIT_USAGE);
  EXPECT_EQ(broken.err, std::string("varnock: ") + VARNOCK_TEST_FIXTURES + "/authoring/missing.tmj:map: cannot read " +
                            VARNOCK_TEST_FIXTURES + "/authoring/missing.tmj: file not found\n");
}

// --check-levels FILE checks just those files and writes each fault as FILE:OBJECT: message.
TEST_F(DriverTest, CheckLevelsOfGivenFilesNamesFileAndObject) {
  const std::string good = std::string(VARNOCK_TEST_FIXTURES) + "/authoring/first.tmj";
  const std::string bad = std::string(VARNOCK_TEST_FIXTURES) + "/authoring/broken.tmj";
  const std::string junk = dir + "/junk.tmj";
  std::ofstream(junk) << "{ broken";

  Outcome ok = run("--check-levels '" + good + "'");
  EXPECT_EQ(ok.code, 0) << ok.out;
  // The summary keeps the plural even for one file.
  EXPECT_EQ(ok.out, "1 level files, 0 faults\n");

  // Only the files named: the shipped levels are not read (the empty resource folder has none).
  Outcome r = run("--check-levels '" + good + "' '" + bad + "' '" + junk + "' --resources '" + dir + "'");
  EXPECT_EQ(r.code, 1);
  std::vector<std::string> lines;
  std::istringstream out(r.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  // Stops the test here on a wrong count, since the checks below index the lines directly.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  // An object without a name is shown by its type in brackets; the one on the next line has a
  // name, which comes first in quotes.
  EXPECT_EQ(lines[0], bad + ":object 2 (wal): unknown object type \"wal\"");
  EXPECT_EQ(lines[1], bad + ":object 3 \"truckPlaceholder\" (truckPlaceholder): axle scheme \"e\" is not allowed for "
                            "a 28 ft trailer (allowed: abc)");
  // rfind() from position 0 asks whether the line starts with this text. The rest is left open, as
  // it holds the details of the JSON error.
  EXPECT_EQ(lines[2].rfind(junk + ":map: not valid JSON: ", 0), 0u) << lines[2];
  // None from the good file, two from the broken one and one from the junk make three.
  EXPECT_EQ(lines[3], "3 level files, 3 faults");
}

// The walk-through's level, as Tiled writes it, plays from outside the catalogue and parks.
TEST_F(DriverTest, LevelFileOfTheWalkThroughPlaysAndParks) {
  const std::string level = std::string(VARNOCK_TEST_FIXTURES) + "/authoring/first.tmj";
  const std::string script = std::string(VARNOCK_TEST_FIXTURES) + "/authoring/first.jsonl";
  const std::string trace = dir + "/trace.jsonl";
  // With the level set to warning, an empty stderr means that nothing at warning level or above
  // was logged.
  Outcome r = run("--headless --frames 600 --level-file '" + level + "' --input '" + script + "' --trace '" + trace +
                  "' --data-dir '" + dir + "/data' --log-level warning");
  ASSERT_EQ(r.code, 0) << r.err;
  // A first start leaves nothing to warn about.
  EXPECT_EQ(r.err, "");
  std::string text = engine::files::readText(trace).value_or("");
  // The trace ends with a newline. It is dropped first, or rfind() would find that one and the
  // last line would come out empty.
  text.pop_back();
  const nlohmann::json last = nlohmann::json::parse(text.substr(text.rfind('\n') + 1), nullptr, false);
  EXPECT_EQ(last["levelPath"], level);
  // Only the last frame is judged: by then the truck must be parked and the results screen
  // showing.
  EXPECT_EQ(last["parking"]["isParked"], true);
  EXPECT_EQ(last["screen"], "results");
  EXPECT_EQ(last["stars"], 3);
}

// Every line of the log carries its level, and --log-level keeps the lesser ones off stderr.
TEST_F(DriverTest, LogLinesCarryTheirLevel) {
  const std::string args = "--headless --frames 2 --level-file '" + std::string(VARNOCK_TEST_FIXTURES) +
                           "/authoring/first.tmj' --data-dir '" + dir + "/data' --log '" + dir + "/run.log'";
  Outcome first = run(args);
  ASSERT_EQ(first.code, 0) << first.err;
  // Without any lines the loop below would check nothing and pass.
  ASSERT_FALSE(first.err.empty());
  std::istringstream lines(first.err);
  for (std::string line; std::getline(lines, line);) {
    // A first start, without a save file, is no reason for alarm.
    EXPECT_EQ(line.rfind("info: ", 0), 0u) << line;
  }
  EXPECT_NE(first.err.find("info: no save file yet: a fresh record\n"), std::string::npos) << first.err;

  // The missing resource folder is added to give this run an error to show; stderr must begin with
  // it, so no info line may come before.
  Outcome quiet = run(args + " --log-level error --resources '" + dir + "/missing'");
  // The file keeps every line; stderr only errors.
  EXPECT_EQ(quiet.err.rfind("error: resource folder not found: " + dir + "/missing\n", 0), 0u) << quiet.err;
  const std::string log = engine::files::readText(dir + "/run.log").value_or("");
  EXPECT_NE(log.find("info: loading level file "), std::string::npos) << log;
  EXPECT_NE(log.find("error: resource folder not found"), std::string::npos) << log;
}

TEST_F(DriverTest, CatalogueListsThePacksInLevelOrder) {
  Outcome r = run("--catalogue");
  EXPECT_EQ(r.code, 0);
  // Output that is not JSON becomes a discarded value, which the next check reports together with
  // the text.
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  // Only the first entry is compared, so levels can be added to the pack without changing this
  // test.
  EXPECT_EQ(j["NORMAL CAMPAIGN DIFFICULTY"][0], "level0.tmj");
  EXPECT_FALSE(j.contains("CDL LEVELS")) << "a folder of folders is no pack";
}


}  // namespace
}  // namespace app
