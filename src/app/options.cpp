/*
 * Parses the command line by looking each argument up in a table that maps a flag to its value
 * count and a function storing the values. parseCommandLine gathers the values, after "=" or from
 * the next arguments, and hands them to that function, which checks them and fills the Options or
 * returns a message. The first message ends the parse, and the partly filled Options are dropped.
 * Rules that span several flags, or lists of open length, are handled in parseCommandLine itself.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "engine/files.h"

namespace app {
namespace {

// Whole decimal integer, nothing else in the text.
std::optional<long long> parseInt(const std::string& s) {
  // std::from_chars skips no spaces and takes no plus sign, and it stops quietly at the first
  // foreign character. Comparing end with the end of the text is what refuses "12x"; a number too
  // large for long long is refused through ec.
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<double> parseReal(const std::string& s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // std::from_chars also reads "inf" and "nan". NaN has to be refused here, because both range
  // comparisons of --fps are false for it and would let it through.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

struct Flag {
  int values = 0;  // how many arguments follow the flag
  // Stores the values; returns an error message or "".
  std::function<std::string(Options&, const std::vector<std::string>&)> apply;
};

// Refuses the empty string because an empty field in Options means that the flag was not given.
std::string setString(std::string& field, const std::string& value, const char* flag) {
  if (value.empty()) return std::string(flag) + " needs a non-empty value";
  field = value;
  return {};
}

const std::map<std::string, Flag>& flagTable() {
  // Built on the first call and shared afterwards, so the iterators from find() and end() in
  // parseCommandLine belong to the same map.
  static const std::map<std::string, Flag> table = {
      {"--help", {0, [](Options& o, auto&) { o.help = true; return std::string(); }}},
      {"-h", {0, [](Options& o, auto&) { o.help = true; return std::string(); }}},
      {"--version", {0, [](Options& o, auto&) { o.version = true; return std::string(); }}},
      {"--headless", {0, [](Options& o, auto&) { o.headless = true; return std::string(); }}},
      {"--frames",
       {1,
        [](Options& o, const auto& v) {
          auto n = parseInt(v[0]);
          // The range is checked while the number is still a long long, so the cast to int below
          // cannot change it.
          if (!n || *n < 1 || *n > INT32_MAX) return "--frames needs a whole number of at least 1, not \"" + v[0] + "\"";
          o.frames = static_cast<int>(*n);
          return std::string();
        }}},
      {"--fps",
       {1,
        [](Options& o, const auto& v) {
          auto f = parseReal(v[0]);
          // The message spells the limits out as text, so it has to change together with MIN_FPS
          // and MAX_FPS.
          if (!f || *f < Options::MIN_FPS || *f > Options::MAX_FPS)
            return "--fps needs a number from 1 to 1000, not \"" + v[0] + "\"";
          o.fps = *f;
          return std::string();
        }}},
      {"--size",
       {1,
        [](Options& o, const auto& v) {
          std::string bad = "--size needs WIDTHxHEIGHT in pixels (like 1280x720), not \"" + v[0] + "\"";
          auto x = v[0].find('x');
          if (x == std::string::npos) return bad;
          // The split is at the first x, and parseInt rejects whatever does not fit: "x720" has an
          // empty width, and "1280x720x2" leaves "720x2" as the height.
          auto w = parseInt(v[0].substr(0, x));
          auto h = parseInt(v[0].substr(x + 1));
          if (!w || !h || *w < 1 || *h < 1 || *w > Options::MAX_SIDE || *h > Options::MAX_SIDE) return bad;
          o.width = static_cast<int>(*w);
          o.height = static_cast<int>(*h);
          o.sizeGiven = true;
          return std::string();
        }}},
      {"--input", {1, [](Options& o, const auto& v) { return setString(o.inputFile, v[0], "--input"); }}},
      {"--screenshot", {1, [](Options& o, const auto& v) { return setString(o.screenshotFile, v[0], "--screenshot"); }}},
      {"--resources", {1, [](Options& o, const auto& v) { return setString(o.resourcesDir, v[0], "--resources"); }}},
      {"--data-dir", {1, [](Options& o, const auto& v) { return setString(o.dataDir, v[0], "--data-dir"); }}},
      {"--log", {1, [](Options& o, const auto& v) { return setString(o.logFile, v[0], "--log"); }}},
      {"--replay", {1, [](Options& o, const auto& v) { return setString(o.replayFile, v[0], "--replay"); }}},
      {"--trace", {1, [](Options& o, const auto& v) { return setString(o.traceFile, v[0], "--trace"); }}},
      {"--level",
       {2,
        [](Options& o, const auto& v) {
          if (v[0].empty()) return std::string("--level needs a pack name");
          if (!engine::files::isInsidePath(v[0]))
            return "--level needs a pack inside the level folder, not \"" + v[0] + "\"";
          auto n = parseInt(v[1]);
          if (!n || *n < 0 || *n > INT32_MAX) return "--level needs a level index of 0 or more, not \"" + v[1] + "\"";
          o.level = LevelChoice{v[0], static_cast<int>(*n)};
          return std::string();
        }}},
      {"--catalogue", {0, [](Options& o, auto&) { o.catalogue = true; return std::string(); }}},
      {"--save-dump", {0, [](Options& o, auto&) { o.saveDump = true; return std::string(); }}},
      {"--save-import", {1, [](Options& o, const auto& v) { return setString(o.saveImportFile, v[0], "--save-import"); }}},
      {"--check-levels", {0, [](Options& o, auto&) { o.checkLevels = true; return std::string(); }}},
      {"--level-file", {1, [](Options& o, const auto& v) { return setString(o.levelFile, v[0], "--level-file"); }}},
      {"--log-level",
       {1,
        [](Options& o, const auto& v) {
          auto level = engine::log::parseLevel(v[0]);
          if (!level) return "--log-level needs info, warning or error, not \"" + v[0] + "\"";
          o.logLevel = *level;
          return std::string();
        }}},
      {"--sandbox", {0, [](Options& o, auto&) { o.sandbox = true; return std::string(); }}},
  };
  return table;
}

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
  Options options;
  // The index also moves inside the body, past each value or file name taken, so the next round
  // starts at the first argument not yet used.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only names with two dashes are split, and at the first "=", so "--log=a=b" gives the value
    // "a=b".
    if (name.rfind("--", 0) == 0) {
      auto eq = name.find('=');
      if (eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    }
    auto it = flagTable().find(name);
    if (it == flagTable().end()) {
      // Testing for an empty name first keeps name[0] valid when the argument is an empty string.
      if (name.empty() || name[0] != '-') return {std::nullopt, "unexpected argument \"" + args[i] + "\" (see --help)"};
      return {std::nullopt, "unknown option " + name + " (see --help)"};
    }
    const Flag& flag = it->second;
    std::vector<std::string> values;
    if (inlineValue) {
      // A single inline text can fill exactly one value, so "--level=pack" is refused. The
      // optional tells "--headless=" from "--headless": the first carries a value, though an empty
      // one, and is refused too.
      if (flag.values != 1) return {std::nullopt, name + " takes " + (flag.values == 0 ? "no value" : "its values as separate arguments")};
      values.push_back(*inlineValue);
    } else {
      for (int k = 0; k < flag.values; ++k) {
        // Values are taken as they stand, even with leading dashes, so a negative number reaches
        // the flag's own range check. "--level city" at the end of the line reports that 2 values
        // are needed.
        if (i + 1 >= args.size()) return {std::nullopt, name + " needs " + (flag.values == 1 ? "a value" : std::to_string(flag.values) + " values")};
        values.push_back(args[++i]);
      }
    }
    std::string error = flag.apply(options, values);
    if (!error.empty()) return {std::nullopt, error};
    // The table gives this flag 0 values because its list has no fixed length; the files are
    // collected here instead. The list ends before the next argument that starts with "--", which
    // the outer loop then parses as a flag: "--check-levels a.tmj b.tmj --headless" stores two
    // files and still sets headless.
    if (name == "--check-levels" && !inlineValue) {
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        if (args[i + 1].empty()) return {std::nullopt, "--check-levels needs non-empty file names"};
        options.checkFiles.push_back(args[++i]);
      }
    }
  }
  // Checked after the loop so that the order of the two flags does not matter.
  if (options.level && !options.levelFile.empty())
    return {std::nullopt, "--level and --level-file cannot be given together"};
  return {options, {}};
}

std::string usageText() {
  // The defaults are written out by hand here and must follow DEFAULT_FPS, DEFAULT_WIDTH and
  // DEFAULT_HEIGHT.
  return "usage: varnock [options]\n"
         "\n"
         "  --level PACK INDEX      start straight into a level\n"
         "  --level-file FILE.tmj   play a level file from outside the catalogue (F5 reloads it)\n"
         "  --headless              no window, no sound, fixed-length frames; runs --frames frames (default 1)\n"
         "  --frames N              run N frames, then exit\n"
         "  --fps F                 frame rate (default 60); headless frames last 1/F s\n"
         "  --size WxH              window or headless screen size in pixels (default 1280x720)\n"
         "  --input FILE            scripted input, JSON lines by frame (see docs/input.md)\n"
         "  --replay FILE           play a recorded run (its level, screen and settings; see docs/input.md)\n"
         "  --trace FILE            JSON lines, one per frame, of the run's state\n"
         "  --screenshot FILE.png   save the last frame as a picture\n"
         "  --resources DIR         read the game's data from DIR\n"
         "  --data-dir DIR          keep the save file and log in DIR\n"
         "  --log FILE              also write the log to FILE\n"
         "  --log-level LEVEL       the least level stderr shows: info (default), warning or error\n"
         "  --catalogue             print the level catalogue as JSON\n"
         "  --save-dump             print the save record as JSON\n"
         "  --save-import FILE      replace the save record with the JSON in FILE\n"
         "  --check-levels [FILE...]\n"
         "                          validate the given level files, else every level of the catalogue;\n"
         "                          prints each fault as FILE:OBJECT: message, non-zero exit on a fault\n"
         "  --sandbox               the engine sandbox (a puck, blocks and a pad) instead of the game\n"
         "  --version               print the version\n"
         "  --help                  print this text\n";
}

}  // namespace app
