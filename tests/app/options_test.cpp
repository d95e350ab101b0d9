/*
 * Checks how command line arguments become Options. parseCommandLine takes the arguments without
 * the program name and returns a result that holds either the options or an error text. Tables of
 * good and bad argument lists cover the two outcomes, and further tests check the defaults and the
 * usage text.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>

namespace app {
namespace {

// An empty argument list is valid and gives a windowed run of 1280 by 720 at 60 frames per second.
TEST(Options, DefaultsWithNoArguments) {
  auto r = parseCommandLine({});
  // Stops the test if there are no options, since the next line dereferences them.
  ASSERT_TRUE(r.options);
  const Options& o = *r.options;
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_DOUBLE_EQ(o.fps, 60.0);
  // Not set is a state of its own here: frames stays empty, while frameLimit() turns that into 0
  // for a run with a window.
  EXPECT_FALSE(o.frames);
  EXPECT_EQ(o.frameLimit(), 0);
  EXPECT_FALSE(o.level);
}

// Each case parses one argument list and looks only at the fields it is about.
TEST(Options, GoodArgumentVectors) {
  struct Case {
    std::vector<std::string> args;
    std::function<bool(const Options&)> check;
  };
  // frameLimit() depends on two flags: --headless alone gives 1, and with --frames 120 it gives
  // 120. A value may follow as the next argument or after an equals sign, so --frames=5 also
  // works. When a flag is repeated the last one wins, so 1 and then 9 gives 9.
  const std::vector<Case> cases = {
      {{"--help"}, [](const Options& o) { return o.help; }},
      {{"-h"}, [](const Options& o) { return o.help; }},
      {{"--version"}, [](const Options& o) { return o.version; }},
      {{"--headless"}, [](const Options& o) { return o.headless && o.frameLimit() == 1; }},
      {{"--headless", "--frames", "120"}, [](const Options& o) { return o.frameLimit() == 120; }},
      {{"--frames=5"}, [](const Options& o) { return o.frames == 5 && o.frameLimit() == 5; }},
      {{"--fps", "30"}, [](const Options& o) { return o.fps == 30.0; }},
      {{"--fps", "29.97"}, [](const Options& o) { return o.fps == 29.97; }},
      {{"--size", "720x1280"}, [](const Options& o) { return o.width == 720 && o.height == 1280; }},
      {{"--input", "in.jsonl"}, [](const Options& o) { return o.inputFile == "in.jsonl"; }},
      {{"--screenshot", "out.png"}, [](const Options& o) { return o.screenshotFile == "out.png"; }},
      {{"--resources", "/r"}, [](const Options& o) { return o.resourcesDir == "/r"; }},
      {{"--check-levels"}, [](const Options& o) { return o.checkLevels && o.checkFiles.empty(); }},
      // The files after --check-levels are checked; the next option ends them.
      {{"--check-levels", "a.tmj", "b c.tmj", "--resources", "/r"},
       [](const Options& o) {
         // "b c.tmj" stays one name, because arguments arrive already split. The path after
         // --resources must not end up in the list of files.
         return o.checkFiles == std::vector<std::string>{"a.tmj", "b c.tmj"} && o.resourcesDir == "/r";
       }},
      {{"--level-file", "mine.tmj"}, [](const Options& o) { return o.levelFile == "mine.tmj" && !o.level; }},
      {{"--log-level", "warning"}, [](const Options& o) { return o.logLevel == engine::log::Level::Warning; }},
      {{"--data-dir", "/d"}, [](const Options& o) { return o.dataDir == "/d"; }},
      {{"--log", "x.log"}, [](const Options& o) { return o.logFile == "x.log"; }},
      {{"--trace", "t.jsonl"}, [](const Options& o) { return o.traceFile == "t.jsonl"; }},
      {{"--level", "Resources/levels/easy", "3"},
       [](const Options& o) { return o.level == LevelChoice{"Resources/levels/easy", 3}; }},
      {{"--catalogue"}, [](const Options& o) { return o.catalogue; }},
      {{"--save-dump"}, [](const Options& o) { return o.saveDump; }},
      {{"--save-import", "s.json"}, [](const Options& o) { return o.saveImportFile == "s.json"; }},
      {{"--check-levels"}, [](const Options& o) { return o.checkLevels; }},
      {{"--sandbox"}, [](const Options& o) { return o.sandbox; }},
      {{"--frames", "1", "--frames", "9"}, [](const Options& o) { return o.frames == 9; }},
      // A value that looks like a flag is still the value of the flag before it.
      {{"--log", "--x"}, [](const Options& o) { return o.logFile == "--x"; }},
  };
  for (const auto& c : cases) {
    // Only for the failure messages, so that a failing case can be told from the others.
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    auto r = parseCommandLine(c.args);
    // Has to end the test on failure, because the check below dereferences the options. The
    // parser's error is printed with the arguments.
    ASSERT_TRUE(r.options) << joined << ": " << r.error;
    EXPECT_TRUE(c.check(*r.options)) << joined;
  }
}

// Every bad list must give no options and exactly the message in the table, including the quoted
// value, so a change of wording has to be made here too.
TEST(Options, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Numbers have to be used up completely and be in range: "12abc", "-3" and "99999999999", which
  // is too large for a 32-bit int, all get the same message. A missing value and an empty one
  // differ, as --input and --input= show. A pack path is refused when it is absolute or climbs out
  // of the level folder, even if it starts with a folder name, as in NORMAL/../../x.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option --bogus (see --help)"},
      {{"-x"}, "unknown option -x (see --help)"},
      {{"stray"}, "unexpected argument \"stray\" (see --help)"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames needs a whole number of at least 1, not \"0\""},
      {{"--frames", "-3"}, "--frames needs a whole number of at least 1, not \"-3\""},
      {{"--frames", "12abc"}, "--frames needs a whole number of at least 1, not \"12abc\""},
      {{"--frames", "99999999999"}, "--frames needs a whole number of at least 1, not \"99999999999\""},
      {{"--fps", "0"}, "--fps needs a number from 1 to 1000, not \"0\""},
      {{"--fps", "nan"}, "--fps needs a number from 1 to 1000, not \"nan\""},
      {{"--fps", "fast"}, "--fps needs a number from 1 to 1000, not \"fast\""},
      // A frame this long would hold more physics ticks than the run could ever step.
      {{"--fps", "1e-300"}, "--fps needs a number from 1 to 1000, not \"1e-300\""},
      {{"--fps", "0.5"}, "--fps needs a number from 1 to 1000, not \"0.5\""},
      {{"--size", "1280"}, "--size needs WIDTHxHEIGHT in pixels (like 1280x720), not \"1280\""},
      {{"--size", "0x720"}, "--size needs WIDTHxHEIGHT in pixels (like 1280x720), not \"0x720\""},
      {{"--size", "1280x"}, "--size needs WIDTHxHEIGHT in pixels (like 1280x720), not \"1280x\""},
      {{"--size", "1280x720x3"}, "--size needs WIDTHxHEIGHT in pixels (like 1280x720), not \"1280x720x3\""},
      {{"--size", "-5x10"}, "--size needs WIDTHxHEIGHT in pixels (like 1280x720), not \"-5x10\""},
      {{"--input"}, "--input needs a value"},
      {{"--input="}, "--input needs a non-empty value"},
      {{"--level", "easy"}, "--level needs 2 values"},
      {{"--level", "easy", "two"}, "--level needs a level index of 0 or more, not \"two\""},
      {{"--level=easy"}, "--level takes its values as separate arguments"},
      {{"--level", "../../../tmp", "0"}, "--level needs a pack inside the level folder, not \"../../../tmp\""},
      {{"--level", "NORMAL/../../x", "0"}, "--level needs a pack inside the level folder, not \"NORMAL/../../x\""},
      {{"--level", "/etc", "0"}, "--level needs a pack inside the level folder, not \"/etc\""},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--log-level", "debug"}, "--log-level needs info, warning or error, not \"debug\""},
      {{"--level", "P", "0", "--level-file", "x.tmj"}, "--level and --level-file cannot be given together"},
  };
  for (const auto& c : cases) {
    // The cases are independent, and the checks below do not stop the test, so one run reports
    // every wrong message.
    auto r = parseCommandLine(c.args);
    // Names the case by its first argument, so each list in the table needs at least one.
    EXPECT_FALSE(r.options) << c.args[0];
    EXPECT_EQ(r.error, c.error);
  }
}

// Looks for each flag as plain text in the usage. The list is kept by hand, so a new flag is
// covered only once it is added here.
TEST(Options, UsageNamesEveryFlag) {
  std::string usage = usageText();
  for (const char* flag : {"--level", "--headless", "--frames", "--fps", "--size", "--input", "--trace",
                           "--screenshot", "--resources", "--data-dir", "--log", "--catalogue", "--save-dump",
                           "--save-import", "--check-levels", "--sandbox", "--version", "--help", "--level-file", "--log-level"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace app
