// The sound as seen from outside: the built program runs headless and its --trace tells what
// started in each frame, which engine sample plays and whether the beeper runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* PACK = "NORMAL CAMPAIGN DIFFICULTY";
const char* const SAMPLES[] = {"idle", "gear1", "gear2", "gear3"};

// The sample the speed rule picks: int((speed - 5) / 45), its magnitude, at most 3.
const char* sampleFor(double speed) {
  const int step = std::abs(static_cast<int>((speed - 5.0) / 45.0));
  return SAMPLES[std::min(step, 3)];
}

bool has(const json& list, const std::string& name) {
  for (const auto& s : list)
    if (s == name) return true;
  return false;
}

class SoundTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "varnock-sound-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program; returns its exit code, stdout in `out`.
  int run(const std::string& args, std::string* out = nullptr) {
    const std::string cmd = std::string("'") + VARNOCK_BINARY + "' " + args + " --data-dir '" + dir + "/data' >'" +
                            dir + "/out' 2>'" + dir + "/err'";
    const int status = std::system(cmd.c_str());
    if (out) *out = engine::files::readText(dir + "/out").value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Plays level `index` of the pack with a script for `frames` frames; one JSON value a frame.
  std::vector<json> trace(const std::string& script, int index, int frames) {
    const std::string file = dir + "/trace.jsonl";
    EXPECT_EQ(run("--headless --level '" + std::string(PACK) + "' " + std::to_string(index) + " --frames " +
                  std::to_string(frames) + " --input '" + script + "' --trace '" + file + "'"),
              0);
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    EXPECT_EQ(lines.size(), static_cast<size_t>(frames));
    return lines;
  }
  std::string writeScript(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // A shipped solution; `scheme` names the folder of a control scheme's own script.
  static std::string shipped(int index, const std::string& scheme = "") {
    const std::string root = scheme.empty() ? std::string(VARNOCK_DEFAULT_RESOURCES) + "/Resources/solutions/"
                                            : std::string(VARNOCK_TEST_FIXTURES) + "/../solutions/schemes/" + scheme + "/";
    return root + PACK + "/level" + std::to_string(index) + ".jsonl";
  }
  // Makes the save record with a first run, then brings it back with these keys changed.
  void changeRecord(const json& keys) {
    ASSERT_EQ(run("--headless --level '" + std::string(PACK) + "' 0 --frames 2"), 0);
    std::string dumped;
    ASSERT_EQ(run("--save-dump", &dumped), 0);
    json record = json::parse(dumped);
    record.update(keys);
    ASSERT_EQ(run("--save-import '" + writeScript("record.json", record.dump()) + "'"), 0);
  }

  std::string dir;
};

// The first frames of the scripts below: the level's information is dismissed, then the gas held.
constexpr const char* DRIVE_OFF =
    "{\"frame\":40,\"mouse\":1,\"pressed\":true,\"x\":640,\"y\":520}\n"
    "{\"frame\":41,\"mouse\":1,\"pressed\":false,\"x\":640,\"y\":520}\n"
    "{\"frame\":42,\"action\":\"ui_up\",\"pressed\":true}\n";

TEST_F(SoundTrace, ShippedSolutionsStartIdleClimbReverseBrakeAndDieAwayWhenParked) {
  struct Case {
    const char* scheme;  // "" for the keyboard solution
    int frames;
    // Speed steps the drive reaches, in the order it first reaches them.
    std::vector<std::string> steps;
    // The on-screen handbrake plays a brake; the handbrake key does not.
    bool brakes;
  };
  const Case cases[] = {
      {"", 2900, {"idle", "gear1"}, false},
      {"buttons", 1700, {"idle", "gear1", "gear2", "gear3"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.scheme ? c.scheme : "keyboard");
    fs::remove_all(dir + "/data");
    if (*c.scheme) changeRecord({{"controlsMode", c.scheme}});
    const std::vector<json> t = trace(shipped(2, c.scheme), 2, c.frames);
    ASSERT_FALSE(t.empty());
    EXPECT_TRUE(has(t[0]["sounds"]["started"], "engine_start2"));

    int parkedAt = -1, idleAt = -1, backingStarts = 0, brakes = 0;
    std::vector<std::string> steps;
    for (size_t i = 0; i < t.size(); ++i) {
      const json& f = t[i];
      const json& s = f["sounds"];
      if (has(s["started"], "backing")) ++backingStarts;
      for (const char* b : {"brake_0", "brake_1", "brake_2"}) brakes += has(s["started"], b);
      if (has(s["started"], "idle") && idleAt < 0) idleAt = static_cast<int>(i);
      if (!f.contains("rig")) continue;
      if (f["rig"]["parked"] == true && parkedAt < 0) parkedAt = static_cast<int>(i);
      const double speed = f["rig"]["speed"];
      if (parkedAt >= 0 || idleAt < 0) continue;
      // While the run is on, the engine plays the sample of the speed and the beeper runs
      // exactly while the rig goes backwards.
      ASSERT_FALSE(s["engine"].is_null()) << "frame " << i;
      const std::string sample = s["engine"]["sample"];
      EXPECT_EQ(sample, sampleFor(speed)) << "frame " << i << " speed " << speed;
      EXPECT_DOUBLE_EQ(s["engine"]["volume"].get<double>(), -7.0) << "frame " << i;
      EXPECT_EQ(s["backing"], speed < -10.0) << "frame " << i << " speed " << speed;
      if (std::find(steps.begin(), steps.end(), sample) == steps.end()) steps.push_back(sample);
    }
    // The start sound leads the idle by 0.4 s.
    EXPECT_NEAR(idleAt, 24, 1);
    EXPECT_EQ(steps, c.steps);
    EXPECT_GE(backingStarts, 1) << "the solution reverses into the bay";
    EXPECT_EQ(brakes > 0, c.brakes) << brakes;

    // Parked: the engine fades from -7 to -48 dB over a second, then it is silent.
    ASSERT_GT(parkedAt, 0) << "the solution parks";
    double last = -7.0;
    int silentAt = -1;
    for (size_t i = parkedAt; i < t.size(); ++i) {
      const json& e = t[i]["sounds"]["engine"];
      if (e.is_null()) {
        silentAt = static_cast<int>(i);
        break;
      }
      EXPECT_LE(e["volume"].get<double>(), last + 1e-9) << "frame " << i;
      last = e["volume"];
    }
    EXPECT_NEAR(silentAt - parkedAt, 60, 2);
    for (size_t i = silentAt; i < t.size(); ++i) {
      EXPECT_TRUE(t[i]["sounds"]["engine"].is_null()) << "frame " << i;
      EXPECT_FALSE(t[i]["sounds"]["backing"].get<bool>()) << "frame " << i;
    }
  }
}

TEST_F(SoundTrace, FullGasClimbsEveryStepADoubleTapBrakesAndAWallCrashes) {
  // A double tap on the gesture area at full speed, later a second run straight into the wall.
  const std::vector<json> braked =
      trace(writeScript("brake.jsonl", std::string(DRIVE_OFF) +
                                           "{\"frame\":150,\"touch\":0,\"pressed\":true,\"x\":640,\"y\":300}\n"
                                           "{\"frame\":152,\"touch\":0,\"pressed\":false,\"x\":640,\"y\":300}\n"
                                           "{\"frame\":158,\"touch\":0,\"pressed\":true,\"x\":640,\"y\":300}\n"
                                           "{\"frame\":160,\"touch\":0,\"pressed\":false,\"x\":640,\"y\":300}\n"),
            2, 200);
  std::vector<std::string> started;
  for (const json& f : braked)
    for (const auto& s : f["sounds"]["started"]) started.push_back(s);
  auto at = [&](const std::string& name) { return std::find(started.begin(), started.end(), name) - started.begin(); };
  for (const char* sample : SAMPLES) ASSERT_LT(at(sample), static_cast<long>(started.size())) << sample;
  EXPECT_LT(at("idle"), at("gear1"));
  EXPECT_LT(at("gear1"), at("gear2"));
  EXPECT_LT(at("gear2"), at("gear3"));
  // At about 145 px/s the double tap's level is int((145 - 15) / 78) = 1.
  EXPECT_EQ(std::count(started.begin(), started.end(), "brake_1"), 1);
  EXPECT_GT(at("brake_1"), at("gear3"));

  const std::vector<json> crashed = trace(writeScript("crash.jsonl", DRIVE_OFF), 2, 700);
  int crashes = 0;
  for (size_t i = 1; i < crashed.size(); ++i) {
    const bool crash = has(crashed[i]["sounds"]["started"], "loud crash");
    crashes += crash;
    // The sound comes with the life it costs.
    if (crash) {
      EXPECT_EQ(crashed[i]["lives"].get<int>(), crashed[i - 1]["lives"].get<int>() - 1) << "frame " << i;
    }
  }
  EXPECT_EQ(crashes, 1);
}

TEST_F(SoundTrace, AMutedRecordPlaysNothingOnceItIsRead) {
  changeRecord({{"mute", true}});

  const std::vector<json> t = trace(shipped(2), 2, 2900);
  ASSERT_FALSE(t.empty());
  // The node's own first sound comes before the record is read, so only that one plays.
  EXPECT_EQ(t[0]["sounds"]["started"], json::array({"engine_start2"}));
  for (size_t i = 1; i < t.size(); ++i) {
    EXPECT_TRUE(t[i]["sounds"]["started"].empty()) << "frame " << i << ": " << t[i]["sounds"].dump();
    EXPECT_TRUE(t[i]["sounds"]["engine"].is_null()) << "frame " << i;
    EXPECT_FALSE(t[i]["sounds"]["backing"].get<bool>()) << "frame " << i;
  }
  EXPECT_TRUE(t.back()["rig"]["parked"].get<bool>()) << "muted, the game plays on the same";
}

TEST_F(SoundTrace, WithoutItsSoundFilesTheGameSaysSoOnceEachAndPlaysOn) {
  const fs::path res = fs::path(dir) / "res";
  fs::copy(VARNOCK_DEFAULT_RESOURCES, res, fs::copy_options::recursive);
  fs::remove_all(res / "assets" / "sfx");
  const std::string file = dir + "/trace.jsonl";
  ASSERT_EQ(run("--headless --resources '" + res.string() + "' --level '" + PACK + "' 2 --frames 2900 --input '" +
                shipped(2) + "' --trace '" + file + "'"),
            0);
  const std::string err = engine::files::readText(dir + "/err").value_or("");
  for (const char* sound : {"engine_start2.ogg", "idle.ogg", "gear1.ogg", "backing.ogg"}) {
    const std::string line = "sound could not be loaded: " + (res / "assets/sfx" / sound).string() + ": ";
    size_t count = 0;
    for (size_t at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << sound << "\n" << err;
  }
  std::ifstream in(file);
  json last;
  for (std::string line; std::getline(in, line);) {
    last = json::parse(line);
    EXPECT_TRUE(last["sounds"]["started"].empty()) << line;
  }
  EXPECT_TRUE(last["rig"]["parked"].get<bool>()) << "the level plays to its end without sound";
}

}  // namespace
