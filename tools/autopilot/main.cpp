// tools/autopilot: finds, for every shipped level, an input script that parks the rig with three
// stars and no impact, and writes it under resources/Resources/solutions. Run it with --help.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/files.h"
#include "engine/log.h"
#include "level_run.h"
#include "overview.h"
#include "pilot.h"
#include "planned.h"
#include "plan.h"
#include "state/level_catalogue.h"

namespace fs = std::filesystem;

namespace {

// Printed as it stands by --help. The defaults quoted here are plain text: the 300 s of planning
// and the 40 px of jitter are held in Settings, and the option names in main's argument loop, so a
// change to either has to be made in both places.
constexpr const char* USAGE = R"(usage: autopilot [options] [LEVEL...]

Finds the inputs that solve Varnock's levels and writes them as input scripts (docs/input.md):
one file per level, resources/Resources/solutions/<pack>/levelN.jsonl, which the solutions_tests
replay and the game plays for "show me".
LEVEL is "PACK/levelN" (for example "NORMAL CAMPAIGN DIFFICULTY/level2"); without one, every
level of the catalogue is flown.

Where the plan comes from. By default the motion planner (docs/planner.md) plans every level
from the level file alone: a search over the rig's kinematic state that finds a collision-free
way into the bay (facing the way a direct bay requires), handed to the tracker below as exact
legs, one per stretch between changes of direction. With --hand the hand-written plans of the
plan file are flown instead (a level without one is backed straight into its bay); with --hints
the planner goes first and a level it cannot solve falls back to its hand plan.

How it drives. The game runs in-process, frame by frame, exactly as `varnock --headless --level
PACK N --input FILE` would run it. The autopilot first sets the window to the size it runs at (so
the script replays the same in any window, portrait too), clicks the information popup's OK
button, holds the handbrake (gas and handbrake together settle the thrust near 70 px/s, a
walking pace that keeps the scripts short), and drives the legs of the level's plan with closed-loop control:
  forward legs   pure pursuit of the tractor's rear axle along the leg's guide path;
  reverse legs   the trailer back-up cascade: the trailer axle's lateral offset from its path
                 sets the heading it should take (at most approachAngle off), the heading error
                 sets the curvature, the curvature (plus the path's own, averaged over the next
                 `anticipate` px) sets a hitch-angle command, capped where the steering could
                 no longer straighten the rig (or at maxHitch); the steering makes the hitch
                 angle follow it (hitchGain per px of travel) with the trailer's own turning fed
                 forward.
Steering keys move the truck's steering input by 0.05 a frame, so a press held for n frames is
an analogue step of 0.05 n; the autopilot presses only when the law's wish is more than the
plan's steerDeadband away. The gas is let go where a model of the coast ends at the leg's end
point; a rig that stops short creeps on. The rig's proportions (wheelbase, fifth wheel, trailer
base, lock) are measured from the live bodies.

A rig that parks in any leg has finished. A rig that stands still just outside the bay at the
end pulls out straight along the bay's axis (as far as the yard allows) and comes in again, up to
twice. A planned flight that touches something is planned again further from obstacles.

Only presses and releases are recorded. After a flight the script is replayed open-loop in a
fresh game; it is written only if that replay parks in the same frame with three stars and every
life kept.

Hand plans (tools/autopilot/plans.json, optional hints): {"PACK/levelN": {"legs": [LEG...], "steerDeadband": 0.1}}.
A level without a plan is backed straight into its bay. LEG fields (level px, radians):
  drive          "reverse" (default) or "forward"
  path           [[x, y], ...] guide points for the trailer axle (reverse) or the tractor's rear
                 axle (forward); the path runs in straight lines from the axle's position at the
                 leg's start through them
  radius         corners become arcs of this radius (default: 1.5 times the tightest turn the
                 rig can hold); a corner with too little room gets a smaller one
  bay            true: the leg ends in the bay, with a straight run of `approach` px (300)
                 outside the bay's end and the stop where the rig is centred in the bay
  intercept      true: before the bay, run straight on the way the axle heads at the leg's
                 start to the bay's centre line, and turn in there
  bayEnd         1 or -1: the bay end to go in by (+x or -x of the bay); 0 (default): the end
                 nearer the last guide point. A direct bay decides it itself.
  stopShift      moves the stop along the rig's heading in the bay, px (+ towards the nose)
  lookahead      forward: pure-pursuit look-ahead, px (default 150)
  settle         reverse: distance over which a lateral offset is taken out, px (default:
                 the trailer's base + 150); the heading error goes three times faster
  anticipate     reverse: path curvature is fed forward as its mean over this much path (150)
  approachAngle  reverse: largest angle at which the trailer heads back to its path (0.5)
  maxHitch       reverse: largest hitch angle asked for (default: what the steering can still
                 straighten from quickly, at most 0.8)
  hitchGain      reverse: hitch-angle gain, 1/px of travel (0.02)
  fast           true: no handbrake while driving (about 150 px/s back, 196 forward)
  endEarly       the leg ends this many px before its last point
  exact          true: the path is driven as given, and with bay its last point is the stop
A plan may also set "steerDeadband" (0.1): steering inputs closer than this to the law's wish
are left alone.

Options:
  --hand           fly the plan file's hand plans instead of planning
  --hints          plan, and fly the hand plan of a level the planner cannot solve
  --plan-time S    the planner gives up after S seconds on a level (default 300); it prints a
                   progress line (nodes expanded, elapsed time) every 5 s
  --plans FILE     plan file (default: the source tree's tools/autopilot/plans.json)
  --out DIR        where the scripts go (default: the source tree's resources/Resources/solutions)
  --check          replay the scripts already in --out instead of flying; exit 1 on a failure
  --overview DIR   also draw each level from above with the paths and the axles' tracks,
                   DIR/<pack>_levelN.png
  --search N       (hand plans) also fly N copies of the plan with the guide points moved at random (by up
                   to --jitter px, default 40) and the reverse legs' settle drawn afresh; keep
                   the solved one whose rig ends deepest inside the bay, and print its plan
                   (copy it into the plan file, so that a plain run finds the same script)
  --scheme NAME    drive with a control scheme's own input instead of keys: gestures (pedal
                   touches and a steering finger), gestures_nopedals (a steering finger in the
                   bottom quarter, keys for the gas), buttons (pedals and a finger turning the
                   wheel), steer_buttons (pedals and the wheel's steer buttons), gamepad (stick,
                   D-pad and A); keyboard is the default. The scheme is set in the save record
                   before the level starts; scripts go to tests/solutions/schemes/NAME/<pack>/levelN.jsonl
  --dry-run        fly and verify, but write no script
  --verbose        print the rig's proportions and a line per second of driving
  --help           print this text

Exit status: 0 when every level was solved (or, with --check, every script still solves its
level), 1 otherwise, 2 on a usage error.
)";

// A planned flight that fails is flown again, planned afresh: first with the tracker's own
// forward look-ahead (a long rig settles better into a dock with it), then, after an impact,
// keeping further from obstacles: the margin widened by `margin` px, and running within `soft`
// px of an obstacle costing up to `cost` px per px (a widened margin fails where the rig starts
// close to something).
struct Fallback {
  // `margin` is added to the planner's default margin, while `soft` and `cost` replace the
  // planner's values outright. A `lookahead` of 0 leaves the forward look-ahead to the tracker.
  double margin, soft, cost, lookahead;
  // Tried only once a flight has touched something.
  bool afterImpact;
};
// Tried from top to bottom until a flight succeeds. The first entry runs after any failed planned
// flight; the other three wait until some flight of the same attempt has reported an impact.
constexpr Fallback FALLBACKS[] = {{0.0, 40.0, 1.5, 0.0, false},
                                  {6.0, 40.0, 1.5, autopilot::PLANNED_LOOKAHEAD, true},
                                  {0.0, 90.0, 4.0, autopilot::PLANNED_LOOKAHEAD, true},
                                  {12.0, 90.0, 4.0, autopilot::PLANNED_LOOKAHEAD, true}};

// Names one level by its pack and its place in that pack's list, counted from 0. The same number
// appears in the script's file name and in the picture's.
struct LevelId {
  std::string pack;
  int index = 0;
};

// The command line after parsing. Each default is what a plain run uses, so a run without
// arguments plans every level of the catalogue and writes keyboard scripts into the source tree.
struct Settings {
  std::string plans = VARNOCK_SOURCE_DIR "/tools/autopilot/plans.json";
  std::string out = VARNOCK_SOURCE_DIR "/resources/Resources/solutions";
  // Empty means that no pictures are drawn.
  std::string overview;
  std::string scheme = "keyboard";
  bool check = false, dryRun = false, verbose = false, hand = false, hints = false;
  double planTime = 300.0;
  // The number of extra attempts after the first; 0 flies the plan once.
  int search = 0;
  double jitter = 40.0;
  // Left empty by the argument loop when no level is named; main then fills it with the whole
  // catalogue.
  std::vector<LevelId> levels;
};

// Splits "PACK/levelN" at the last "/level", so a pack name may itself contain slashes. Returns
// false for anything else; `id.pack` is set only on success, but `id.index` may already have been
// overwritten when the text is refused.
bool parseLevel(const std::string& text, LevelId& id) {
  const size_t slash = text.rfind("/level");
  if (slash == std::string::npos) return false;
  try {
    size_t used = 0;
    // The 6 is the length of "/level". For "NORMAL CAMPAIGN DIFFICULTY/level2" the split is at 26
    // and the text is 33 long, so one character is left and stoi must use exactly 33 - 26 - 6 = 1.
    // With "level2x" it uses 1 of 2 and the name is refused. No digits, or a number too large for
    // an int, makes stoi throw, which also ends in false.
    id.index = std::stoi(text.substr(slash + 6), &used);
    if (used != text.size() - slash - 6 || id.index < 0) return false;
  } catch (const std::exception&) {
    return false;
  }
  id.pack = text.substr(0, slash);
  return true;
}

// Lists every pack's levels by position, in catalogue order. The path comes from the resource
// root, so main sets that root before calling this.
std::vector<LevelId> allLevels() {
  std::vector<LevelId> out;
  const state::LevelCatalogue catalogue = state::loadLevelsList(engine::files::resourcePath("Resources/levels"));
  for (const auto& [pack, files] : catalogue)
    for (size_t i = 0; i < files.size(); ++i) out.push_back({pack, static_cast<int>(i)});
  return out;
}

// Frames a replay may take: the time limit for three stars and a margin.
long frameLimit() { return 60L * 700; }

// The one place that decides where a script lives, used both for writing and for --check, so the
// two agree. --out counts only for the keyboard scheme; any other scheme has its own fixed
// directory under tests/solutions/schemes.
std::string scriptPath(const Settings& s, const LevelId& id) {
  const std::string root = s.scheme == "keyboard" ? s.out : VARNOCK_SOURCE_DIR "/tests/solutions/schemes/" + s.scheme;
  return root + "/" + id.pack + "/level" + std::to_string(id.index) + ".jsonl";
}

// Plays a script open-loop in a new run, with no pilot steering. A scheme other than the keyboard
// also needs its controls mode and its pedal setting passed in, because the recorded touches or
// stick moves were made under them.
testing_support::RunOutcome replay(const Settings& s, const LevelId& id, const app::InputScript& script) {
  if (s.scheme == "keyboard") return testing_support::replayScript(id.pack, id.index, script, frameLimit());
  return testing_support::replayScript(id.pack, id.index, script, frameLimit(), autopilot::SchemeDriver::controlsMode(s.scheme),
                                       autopilot::SchemeDriver::pedalsInGestures(s.scheme));
}

// Slashes and spaces become underscores, so each picture is a single file directly inside the
// overview directory: level 2 of "NORMAL CAMPAIGN DIFFICULTY" gives
// NORMAL_CAMPAIGN_DIFFICULTY_level2.png.
std::string pictureName(const LevelId& id) {
  std::string name = id.pack + "_level" + std::to_string(id.index) + ".png";
  for (char& c : name)
    if (c == '/' || c == ' ') c = '_';
  return name;
}


// "parked yes" needs both the bay's and the truck's flag. snprintf cuts the text off at the
// buffer's size instead of writing past it.
std::string describe(const testing_support::RunOutcome& o) {
  char text[200];
  std::snprintf(text, sizeof text, "parked %s, frame %ld, clock %d s (limit %d), %d stars, lives %d/%d",
                o.bayParked && o.truckParked ? "yes" : "no", o.parkFrame, o.clock, o.maxTime, o.stars, o.lives,
                o.maxLives);
  return text;
}

// Replays a script already on disk. Unlike flyOne there is no flight to compare with, so the
// parking frame is printed but not tested; only solved() decides. A script that cannot be loaded
// counts as a failed level.
bool checkOne(const Settings& s, const LevelId& id) {
  const std::string file = scriptPath(s, id);
  app::InputScript script = app::loadInputScript(file);
  if (!script.ok()) {
    std::printf("%s/level%d: %s\n", id.pack.c_str(), id.index, script.error.c_str());
    return false;
  }
  const testing_support::RunOutcome o = replay(s, id, script);
  std::printf("%s/level%d: %s%s\n", id.pack.c_str(), id.index, describe(o).c_str(), o.solved() ? "" : "  FAILED");
  return o.solved();
}

// A copy of the plan with its guide points moved at random by up to `jitter` px and the reverse
// legs' settling distance drawn afresh.
autopilot::Plan jittered(const autopilot::Plan& plan, double jitter, std::mt19937& random) {
  // Each coordinate gets its own draw, rounded to whole pixels: with a jitter of 40 a guide point
  // at x = 500 lands between 460 and 540. The braces of Vec2 fix the order of the draws, x before
  // y, which keeps a seeded sequence repeatable.
  std::uniform_real_distribution<double> offset(-jitter, jitter);
  std::uniform_int_distribution<int> settle(0, 4);
  autopilot::Plan out = plan;
  for (autopilot::Leg& leg : out.legs) {
    for (engine::Vec2& p : leg.path) p += engine::Vec2{std::round(offset(random)), std::round(offset(random))};
    // Two separate draws: the first gives 0 one time in five, otherwise the second picks 200, 250,
    // 300, 350 or 400 px. Forward legs keep the value they had.
    if (leg.reverse) leg.settle = settle(random) == 0 ? 0.0 : 200.0 + 50.0 * settle(random);
  }
  return out;
}

// Flies the plan, and with --search as many jittered copies, keeping the solved flight whose rig
// stands deepest inside the bay.
autopilot::Flight bestFlight(const Settings& s, const LevelId& id, const autopilot::Plan& base, autopilot::Plan& chosen) {
  // These options are shared by every attempt of this level; the fallbacks below copy them and
  // replace only makePlan.
  autopilot::PilotOptions options;
  // A search prints one line per attempt instead of the pilot's own running report.
  options.verbose = s.verbose && s.search == 0;
  // The flight gets the same cap as the replay that later has to prove it: 60 * 700 = 42000
  // frames.
  options.maxFrames = frameLimit();
  options.scheme = s.scheme;
  // A plan without legs is the sign that the planner has to supply them. It is called through
  // makePlan because it needs the live truck and bay, which exist only once the pilot has a game
  // running.
  if (base.legs.empty()) {
    planner::SearchOptions search;
    search.timeLimit = s.planTime;
    // Progress goes to stderr, which leaves stdout to the result lines.
    search.progress = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    // `search` is captured by value because this block's local is gone by the time the pilot calls
    // the function.
    options.makePlan = [search](vehicle::Truck& truck, world::Parking& bay, autopilot::Plan& plan, std::string& error) {
      return autopilot::planLevel(truck, bay, search, plan, error);
    };
  }
  // Seeded from the level's key, so the same build draws the same offsets on every run, whichever
  // other levels are flown along with it.
  std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(autopilot::levelKey(id.pack, id.index))));
  autopilot::Flight best;
  chosen = base;
  // Runs --search + 1 times: attempt 0 flies the base plan untouched, and the later ones fly
  // jittered copies of it. Each copy starts from `base`, not from the previous copy, so the
  // offsets do not add up.
  for (int attempt = 0; attempt <= s.search; ++attempt) {
    const autopilot::Plan plan = attempt == 0 || base.legs.empty() ? base : jittered(base, s.jitter, random);
    // The pilot belongs to the loop body and is destroyed at the end of each attempt, before the
    // next one builds its own.
    auto pilot = std::make_unique<autopilot::Pilot>(id.pack, id.index, plan, options);
    autopilot::Flight flight = pilot->fly();
    // A planned flight that touched something is planned again keeping further from obstacles.
    bool touched = !flight.ok && flight.message.find("impact") != std::string::npos;
    for (const Fallback& wider : FALLBACKS) {
      // Fallbacks are for planned flights only. A hand plan that fails stays failed for this
      // attempt, and a solved flight ends the loop at once.
      if (flight.ok || !base.legs.empty()) break;
      // `touched` also takes in the fallbacks already flown. If the first flight merely fails to
      // park, only the first entry runs; should that one hit something, the remaining three are
      // tried as well.
      if (wider.afterImpact && !touched) continue;
      std::fprintf(stderr, "%s: %s; planning again %.0f px further from obstacles, shunning the last %.0f px, looking %s ahead\n",
                   autopilot::levelKey(id.pack, id.index).c_str(), flight.message.c_str(), wider.margin, wider.soft,
                   wider.lookahead > 0.0 ? "90 px" : "the tracker's own way");
      planner::SearchOptions wide;
      wide.timeLimit = s.planTime;
      // Widens the default margin, so an entry of 6 px asks for 6 px more than the first plan
      // kept. The two settings after it are absolute values.
      wide.margin += wider.margin;
      wide.softClearance = wider.soft;
      wide.clearanceCost = wider.cost;
      wide.progress = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
      // Copied so that the scheme, the frame cap and the verbosity stay as they were; only the way
      // of planning changes.
      autopilot::PilotOptions again = options;
      const double lookahead = wider.lookahead;
      again.makePlan = [wide, lookahead](vehicle::Truck& truck, world::Parking& bay, autopilot::Plan& p, std::string& error) {
        return autopilot::planLevel(truck, bay, wide, p, error, lookahead);
      };
      // One game at a time: the old one goes before the new one starts.
      pilot.reset();
      // `plan` is still the empty one here, so this pilot plans from the start with the new
      // settings instead of mending the route that failed.
      pilot = std::make_unique<autopilot::Pilot>(id.pack, id.index, plan, again);
      flight = pilot->fly();
      // A wider way that is not found leaves the next one to try; only a flight that touched
      // something again is news.
      touched = touched || (!flight.ok && flight.message.find("impact") != std::string::npos);
    }
    // A solved flight beats any failed one, and between solved flights the larger margin wins.
    // With margins of 4.0, 6.5 and 5.0 the second is kept; a tie keeps the earlier one.
    const bool better = flight.ok && (!best.ok || flight.margin > best.margin);
    if (s.search > 0 && s.verbose)
      std::fprintf(stderr, "  try %d: %s, margin %.1f\n", attempt, flight.ok ? "solved" : flight.message.c_str(),
                   flight.margin);
    // The first attempt is kept even when it failed, so that the caller has a message to report
    // and the picture shows what went wrong. Later failures are dropped.
    if (better || (attempt == 0 && !best.ok)) {
      if (!s.overview.empty()) {
        std::string error;
        fs::create_directories(s.overview);
        // Drawn now because it reads the pilot's live run, which does not outlast this attempt. A
        // better attempt later writes to the same name, so the picture left at the end belongs to
        // the flight that is returned.
        if (!autopilot::saveOverview(pilot->run(), flight, s.overview + "/" + pictureName(id), error))
          std::printf("%s: overview: %s\n", autopilot::levelKey(id.pack, id.index).c_str(), error.c_str());
      }
      if (better || !best.ok) {
        best = flight;
        // Keeps the plan together with its flight, so the plan printed after a search is the one
        // that was flown.
        chosen = plan;
      }
    }
  }
  return best;
}

// The hand plan of a level, or a straight back into the bay when it has none.
autopilot::Plan handPlan(const autopilot::PlanBook& book, const std::string& key) {
  // Returns a copy, so the caller's plan can change without touching the book.
  if (auto it = book.plans.find(key); it != book.plans.end()) return it->second;
  autopilot::Plan plan;
  autopilot::Leg straightBack;
  // With no guide points given, the leg's other fields keep their defaults and the bay alone sets
  // where it goes.
  straightBack.intoBay = true;
  plan.legs.push_back(straightBack);
  return plan;
}

// Takes one level from plan to file: fly it, fall back to the hand plan if --hints allows, replay
// the recorded script, and only then write it. Returns false at the first step that fails, in
// which case a script already on disk is left as it was.
bool flyOne(const Settings& s, const autopilot::PlanBook& book, const LevelId& id) {
  const std::string key = autopilot::levelKey(id.pack, id.index);
  // An empty plan makes the pilot plan.
  const autopilot::Plan plan = s.hand ? handPlan(book, key) : autopilot::Plan{};
  if (s.verbose) std::fprintf(stderr, "%s\n", key.c_str());
  autopilot::Plan chosen;
  autopilot::Flight flight = bestFlight(s, id, plan, chosen);
  // Needs a plan in the book for this very level; the straight back that handPlan makes up is not
  // used as a fallback. With --hand the hand plan has already been flown, so there is nothing to
  // fall back to.
  if (!flight.ok && s.hints && !s.hand && book.plans.count(key)) {
    std::printf("%s: planned flight failed (%s); flying the hand plan\n", key.c_str(), flight.message.c_str());
    // Replaces both the flight and `chosen`, so everything below speaks of the hand plan from here
    // on.
    flight = bestFlight(s, id, book.plans.at(key), chosen);
  }
  if (s.search > 0 && flight.ok) std::printf("%s: plan %s\n", key.c_str(), autopilot::planToJson(chosen).c_str());
  if (!flight.ok) {
    std::printf("%s: FAILED: %s\n", key.c_str(), flight.message.c_str());
    return false;
  }
  // The proof: the recorded presses alone, in a fresh game, park the same way.
  app::InputScript script = app::parseInputScript(flight.script, key);
  if (!script.ok()) {
    std::printf("%s: FAILED: the script does not parse: %s\n", key.c_str(), script.error.c_str());
    return false;
  }
  // The replay runs after bestFlight has returned, when its pilots are gone, so nothing but the
  // script drives this game.
  const testing_support::RunOutcome again = replay(s, id, script);
  // Being solved is not enough: the parking frame must match too. If the flight parked at frame
  // 3000 and the replay at 3001, the two runs drifted apart somewhere, and the script is refused.
  if (!again.solved() || again.parkFrame != flight.outcome.parkFrame) {
    std::printf("%s: FAILED: the replay differs: %s\n", key.c_str(), describe(again).c_str());
    return false;
  }
  std::printf("%s: %s, %zu lines\n", key.c_str(), flight.message.c_str(), flight.scriptLines);
  // A dry run stops here, after the full proof, so its result means the same as that of a run that
  // writes.
  if (s.dryRun) return true;
  const std::string file = scriptPath(s, id);
  // A pack's directory may not exist yet, and ofstream does not create directories. The stream is
  // a temporary, so the file is closed at the end of the next statement.
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file) << flight.script;
  return true;
}

}  // namespace

// Reads all options before acting on them, so their order does not matter, except that --help and
// a usage error end the program at the argument where they are met.
int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value. `i` is captured by reference, so the loop
    // then steps over that value instead of reading it as a level.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "autopilot: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      into = argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    } else if (a == "--plans") {
      value(s.plans);
    } else if (a == "--out") {
      value(s.out);
    } else if (a == "--overview") {
      value(s.overview);
    } else if (a == "--scheme") {
      value(s.scheme);
      // Checked while parsing because the name later becomes part of the script path as well as
      // the choice of driver.
      const auto& known = autopilot::SchemeDriver::schemes();
      if (std::find(known.begin(), known.end(), s.scheme) == known.end()) {
        std::fprintf(stderr, "autopilot: unknown scheme \"%s\" (see --help)\n", s.scheme.c_str());
        return 2;
      }
    } else if (a == "--search" || a == "--jitter") {
      std::string v;
      value(v);
      char* end = nullptr;
      const double number = std::strtod(v.c_str(), &end);
      // The whole text has to be a number: "12x" leaves `end` at the x, and an empty text leaves
      // it at the start. Zero is allowed here, and turns off the search or the jitter.
      if (end == v.c_str() || *end != '\0' || number < 0.0) {
        std::fprintf(stderr, "autopilot: %s needs a number, not \"%s\"\n", a.c_str(), v.c_str());
        return 2;
      }
      // The fraction is cut off, so --search 2.7 makes 2 extra attempts; --jitter keeps its
      // fraction.
      if (a == "--search")
        s.search = static_cast<int>(number);
      else
        s.jitter = number;
    } else if (a == "--plan-time") {
      std::string v;
      value(v);
      char* end = nullptr;
      s.planTime = std::strtod(v.c_str(), &end);
      // Zero is refused here, unlike above, since a planner without any time could not search.
      if (end == v.c_str() || *end != '\0' || s.planTime <= 0.0) {
        std::fprintf(stderr, "autopilot: --plan-time needs a number of seconds, not \"%s\"\n", v.c_str());
        return 2;
      }
    } else if (a == "--hand") {
      s.hand = true;
    } else if (a == "--hints") {
      s.hints = true;
    } else if (a == "--check") {
      s.check = true;
    } else if (a == "--dry-run") {
      s.dryRun = true;
    } else if (a == "--verbose") {
      s.verbose = true;
    } else if (a.rfind("--", 0) == 0) {
      // Only a leading "--" marks an option. An argument such as "-x" falls through to the level
      // parser and is refused there.
      std::fprintf(stderr, "autopilot: unknown option %s (see --help)\n", a.c_str());
      return 2;
    } else {
      LevelId id;
      if (!parseLevel(a, id)) {
        std::fprintf(stderr, "autopilot: not a level \"%s\" (PACK/levelN)\n", a.c_str());
        return 2;
      }
      s.levels.push_back(id);
    }
  }
  // No display and no sound device are needed.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  // The last argument, 0, keeps a value already set in the environment, so a caller can still
  // choose a real driver.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::files::setResourceRoot(testing_support::shippedResources());
  if (!s.verbose) engine::log::setQuiet(true);
  if (s.levels.empty()) s.levels = allLevels();

  autopilot::PlanBook book;
  // The plan file is read only when a hand plan may be flown, so a planned run or --check works
  // without one. A file with an error stops the program before any level starts.
  if (!s.check && (s.hand || s.hints)) {
    book = autopilot::loadPlans(s.plans);
    if (!book.error.empty()) {
      std::fprintf(stderr, "autopilot: %s\n", book.error.c_str());
      return 2;
    }
  }
  int failed = 0;
  // A failed level adds one and the loop goes on, so a single run reports on every level asked
  // for.
  for (const LevelId& id : s.levels) failed += (s.check ? checkOne(s, id) : flyOne(s, book, id)) ? 0 : 1;
  if (failed) std::printf("%d of %zu levels failed\n", failed, s.levels.size());
  return failed ? 1 : 0;
}
