// tools/save_kill: kills a saving game with SIGKILL at random moments and checks that the save
// record always loads afterwards. Run it with --help.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "state/global.h"

namespace fs = std::filesystem;

namespace {

// Runs rounds of fork, delay, SIGKILL and check. In each round the child loads the record and
// saves it in an endless loop, while the parent waits, kills it, reaps it and opens the files it
// left. The two processes pass nothing but the data folder between them, so the counter stored in
// the record is the parent's only evidence of progress. The folder is kept from round to round,
// and each child carries on from what the one before it left. The parent must reap the child
// before it looks at the files.
constexpr const char* USAGE = R"(usage: save_kill [--kills N] [--seed S] [--max-delay-us U] [--dir DIR]

The save files' crash test. A child process starts the game's save record (Global, as at a real
start, on a data folder of its own) and saves in a loop, bumping a counter in the record before
each save; the parent kills it with SIGKILL after a random delay (0 to --max-delay-us
microseconds, default 50000), then opens the record as the next start would. After every kill the
record must open (from the main file, or from the temporary file while no main file exists yet),
and its counter must not be lower than after the kill
before: a save that completed is never lost. Exits 1 on the first fault, else prints the kills,
the saves completed and how many kills fell in the middle of a save, and exits 0.

Options:
  --kills N         kills in all (default 1000)
  --seed S          seed of the delays (default 1)
  --max-delay-us U  longest wait before a kill (default 50000)
  --dir DIR         data folder to use (default a new one under the temporary folder, removed after)
  --help            this text
)";

// saveForever() writes the counter under this key and main() reads it back, so both sides must use
// the same one.
constexpr const char* COUNTER = "killTestCounter";
// A catalogue the size of the shipped game's (43 packs of 40 levels): the record then spans many
// pages, so that a kill can fall in the middle of writing one file.
state::LevelCatalogue gameSizedCatalogue() {
  state::LevelCatalogue catalogue;
  // 43 packs of 40 names make 1720 strings, level0.tmj to level39.tmj in each pack.
  for (int pack = 0; pack < 43; ++pack) {
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) files.push_back("level" + std::to_string(i) + ".tmj");
    catalogue.emplace("PACK " + std::to_string(pack), std::move(files));
  }
  return catalogue;
}

// The child: load as the game does, then save for ever.
[[noreturn]] void saveForever(const std::string& dir) {
  engine::log::setQuiet(true);
  // Set before the Global is built and loaded, so that the child works in the folder the parent
  // inspects.
  engine::files::setUserDataDir(dir);
  state::Global g;
  g.levelFiles = gameSizedCatalogue();
  // The loop below has no save() call of its own and leaves saving to this hook. Holding `g` by
  // reference is fine because this function does not return.
  g.savegame.setSaveHook([&g] { g.save(); });
  g.load_save();
  // Carries on from the stored count: a record holding 41 makes the next save write 42. Starting
  // at 0 in every child would look to the parent like a lost save. A missing or non-integer
  // counter starts at 0.
  std::int64_t n = g.get_save_var(COUNTER, 0).is_number_integer() ? g.get_save_var(COUNTER, 0).get<std::int64_t>() : 0;
  for (;;) g.set_save_var(COUNTER, ++n);
}

}  // namespace

int main(int argc, char** argv) {
  long kills = 1000;
  unsigned seed = 1;
  long maxDelay = 50000;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the option and moves `i` past it, so the loop does not read the
    // value as an option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "save_kill: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    try {
      if (a == "--help" || a == "-h") {
        std::fputs(USAGE, stdout);
        return 0;
      } else if (a == "--kills") {
        kills = std::stol(value());
      } else if (a == "--seed") {
        seed = static_cast<unsigned>(std::stoul(value()));
      } else if (a == "--max-delay-us") {
        maxDelay = std::stol(value());
      } else if (a == "--dir") {
        dir = value();
      } else {
        std::fprintf(stderr, "save_kill: unknown option %s (see --help)\n", a.c_str());
        return 2;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "save_kill: %s needs a number\n", a.c_str());
      return 2;
    }
  }
  // A delay of 0 is allowed and kills the child at once. A negative one would give the
  // distribution below an upper bound under its lower one.
  if (kills < 1 || maxDelay < 0) {
    std::fputs("save_kill: --kills needs at least 1 and --max-delay-us at least 0\n", stderr);
    return 2;
  }
  // Remembers who chose the folder, since only one made here is removed at the end. The process id
  // in its name keeps parallel runs apart.
  const bool ownDir = dir.empty();
  if (ownDir) dir = (fs::temp_directory_path() / ("varnock-save-kill-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  engine::log::setQuiet(true);

  // The seed fixes the delays, not the exact point a save has reached when the kill lands, which
  // also depends on scheduling.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> delay(0, maxDelay);
  const state::SavePaths paths = state::savePathsIn(dir);
  const state::SavePassphrases passphrases{state::buildPassphrase(), std::nullopt};
  std::int64_t last = 0;
  long midSave = 0;
  long fromTemporary = 0;
  // Turns true with the first record that opens and stays so. From then on a record that does not
  // open is a fault.
  bool everSaved = false;
  int code = 0;
  for (long k = 1; k <= kills; ++k) {
    pid_t child = ::fork();
    if (child < 0) {
      std::perror("save_kill: fork");
      code = 1;
      break;
    }
    // The child stays in saveForever() until it is killed, so it does not reach the checks or the
    // cleanup below.
    if (child == 0) saveForever(dir);
    ::usleep(static_cast<useconds_t>(delay(rng)));
    ::kill(child, SIGKILL);
    // Waiting for the child's end leaves no zombie and ensures that it is no longer writing when
    // the files are inspected.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A leftover sibling, or two files that differ, means the kill fell in the middle of a write.
    if (fs::exists(paths.main + ".new") || fs::exists(paths.temp + ".new") || !state::storedFilesMatch(paths)) ++midSave;

    // What the next start reads, without repairing anything first.
    state::StoredRecord stored = state::openStoredRecord(paths, passphrases, false);
    // Killed before the first save ever finished: there is nothing to load yet.
    if (!stored.ok() && !everSaved) continue;
    if (!stored.ok()) {
      std::printf("save_kill: FAULT after kill %ld: the record cannot be opened (%s)\n", k,
                  state::saveErrorText(stored.error));
      code = 1;
      break;
    }
    everSaved = true;
    if (stored.source == state::SaveSource::Temporary) ++fromTemporary;
    // A missing counter reads as 0 and a non-integer one as -1, which is below every accepted
    // value and so counts as a fault.
    const state::SaveValue& n = stored.record.contains(COUNTER) ? stored.record[COUNTER] : state::SaveValue(0);
    const std::int64_t now = n.is_number_integer() ? n.get<std::int64_t>() : -1;
    // An equal counter passes, as the child may die before completing a save: after 120, 120 is
    // accepted and 119 is a fault.
    if (now < last) {
      std::printf("save_kill: FAULT after kill %ld: the counter went back from %lld to %lld\n", k,
                  static_cast<long long>(last), static_cast<long long>(now));
      code = 1;
      break;
    }
    last = now;
  }
  if (code == 0)
    std::printf("save_kill: %ld kills, %lld saves completed, %ld kills in the middle of a write, %ld loads from the "
                "temporary file, the record loaded after every one\n",
                kills, static_cast<long long>(last), midSave, fromTemporary);
  // This also runs after a fault, so pass --dir to keep the files for a closer look.
  if (ownDir) fs::remove_all(dir);
  return code;
}
