#include "app/driver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "controls/truck_camera.h"
#include "engine/files.h"
#include "vehicle/rig_units.h"

#include <nlohmann/json.hpp>

namespace app {
namespace {
namespace fs = std::filesystem;

// Runs the built program with a shell argument string; returns its exit code and outputs.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "varnock-driver-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  Outcome run(const std::string& args) {
    std::string out = dir + "/stdout", err = dir + "/stderr";
    std::string cmd = std::string("'") + VARNOCK_BINARY + "' " + args + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(cmd.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = engine::files::readText(out).value_or("");
    r.err = engine::files::readText(err).value_or("");
    return r;
  }
  std::string dir;
};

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
  EXPECT_EQ(h.out, usageText());
}

TEST_F(DriverTest, HeadlessRunWithScriptSucceeds) {
  std::string script = dir + "/in.jsonl";
  ASSERT_TRUE(engine::files::writeText(script, "{\"frame\":1,\"key\":\"Space\"}\n"));
  Outcome r = run("--headless --sandbox --frames 3 --resources '" + dir + "' --data-dir '" + dir + "/data' --input '" + script + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Headless runs keep no log file of their own.
  EXPECT_FALSE(fs::exists(dir + "/data/varnock.log"));
}

TEST_F(DriverTest, WindowRunLogsToTheDataFolder) {
  Outcome r = run("--frames 2 --fps 1000 --size 320x200 --resources '" + dir + "/missing' --data-dir '" + dir + "/data'");
  if (r.err.find("window cannot be opened") != std::string::npos) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.code, 0) << r.err;
  std::string line = "resource folder not found: " + dir + "/missing\n";
  EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  EXPECT_NE(engine::files::readText(dir + "/data/varnock.log").value_or("").find(line), std::string::npos);
}

TEST_F(DriverTest, ASecondStartRestoresTheWindowSizeAndTheWholeScreen) {
  // The player makes the window 900 x 700, then presses F11 and quits.
  const std::string script = dir + "/window.jsonl";
  std::ofstream(script) << "{\"frame\":1,\"resize\":[900,700]}\n"
                           "{\"frame\":3,\"key\":\"F11\",\"pressed\":true}\n"
                           "{\"frame\":4,\"key\":\"F11\",\"pressed\":false}\n";
  const std::string common = " --fps 1000 --resources '" + dir + "/missing' --data-dir '" + dir + "/data'";
  Outcome first = run("--frames 6" + common + " --input '" + script + "'");
  if (first.err.find("window cannot be opened") != std::string::npos) GTEST_SKIP() << first.err;
  ASSERT_EQ(first.code, 0) << first.err;
  Outcome second = run("--frames 2" + common);
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.err.find("window: 900x700, fullscreen"), std::string::npos) << second.err;
  // Back to a window with F11: the third start opens at the kept size, windowed.
  std::ofstream(script, std::ios::trunc) << "{\"frame\":1,\"key\":\"F11\",\"pressed\":true}\n";
  ASSERT_EQ(run("--frames 3" + common + " --input '" + script + "'").code, 0);
  Outcome third = run("--frames 2" + common);
  EXPECT_NE(third.err.find("window: 900x700, windowed"), std::string::npos) << third.err;
}

TEST_F(DriverTest, LogFlagOverridesTheLogFile) {
  Outcome r = run("--headless --sandbox --resources '" + dir + "/missing' --log '" + dir + "/run.log'");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(engine::files::readText(dir + "/run.log"), "resource folder not found: " + dir + "/missing\n");
}

TEST_F(DriverTest, HeadlessRunsAreZoomedForTheirScreenFromTheFirstFrame) {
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
    first = first.substr(0, first.find('\n'));
    nlohmann::json frame = nlohmann::json::parse(first, nullptr, false);
    ASSERT_TRUE(frame.contains("camera")) << first;
    EXPECT_NEAR(frame["camera"]["zoom"].get<double>(), window.zoom.x, 1e-9) << wh;
  }
}

TEST_F(DriverTest, CheckLevelsPassesOnTheShippedLevelsAndFailsOnABrokenOne) {
  Outcome shipped = run("--check-levels");
  EXPECT_EQ(shipped.code, 0) << shipped.out;
  EXPECT_NE(shipped.out.find(" 0 faults"), std::string::npos) << shipped.out;

  fs::create_directories(dir + "/res/Resources/levels/PACK");
  std::FILE* f = std::fopen((dir + "/res/Resources/levels/PACK/level0.tmj").c_str(), "w");
  std::fputs("{ broken", f);
  std::fclose(f);
  Outcome broken = run("--check-levels --resources '" + dir + "/res'");
  EXPECT_EQ(broken.code, 1);
  EXPECT_NE(broken.out.find("PACK/level0.tmj: "), std::string::npos) << broken.out;
}

TEST_F(DriverTest, CatalogueListsThePacksInLevelOrder) {
  Outcome r = run("--catalogue");
  EXPECT_EQ(r.code, 0);
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j["NORMAL CAMPAIGN DIFFICULTY"][0], "level0.tmj");
  EXPECT_FALSE(j.contains("CDL LEVELS")) << "a folder of folders is no pack";
}


}  // namespace
}  // namespace app
