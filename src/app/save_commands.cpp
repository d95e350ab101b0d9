/*
 * Prints the stored save record as JSON and replaces it from a JSON file. The dump opens the
 * record through the container and writes it to stdout, with errors on stderr so that piped output
 * stays pure JSON. The import works as a chain of checks, from reading through nesting depth and
 * parsing to the object test, and reaches the writing step after all of them pass, so a rejected
 * input leaves the existing save files as they were.
 */
#include "app/save_commands.h"

#include <cstdio>
#include <cstdlib>

#include "engine/json_depth.h"
#include "engine/files.h"
#include "state/save_container.h"
#include "state/save_files.h"

namespace app {
namespace {

// Prefix of the lines these commands print on stderr.
constexpr const char* PREFIX = "varnock: ";

// The data folder, named without creating it.
std::string dataDirOf(const Options& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  // getenv gives null for an unset variable, so defaultUserDataDir has to accept null for either
  // argument.
  return engine::files::defaultUserDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace

int saveDump(const Options& options) {
  std::string dir = dataDirOf(options);
  state::StoredRecord stored = state::openStoredRecord(state::savePathsIn(dir), state::defaultPassphrases(), false);
  if (!stored.ok()) {
    std::fprintf(stderr, "%sno save record can be read in %s (%s)\n", PREFIX, dir.c_str(),
                 state::saveErrorText(stored.error));
    return 1;
  }
  std::string text = stored.record.dump(2, ' ', false, state::SaveValue::error_handler_t::replace);
  std::printf("%s\n", text.c_str());
  return 0;
}

int saveImport(const Options& options) {
  const std::string& file = options.saveImportFile;
  auto text = engine::files::readText(file);
  if (!text) {
    std::fprintf(stderr, "%s--save-import: cannot read %s\n", PREFIX, file.c_str());
    return EXIT_USAGE;
  }
  // The depth is measured on the raw text, before the parser builds a nested value from it.
  if (!engine::jsonDepthWithin(*text, state::MAX_RECORD_DEPTH)) {
    std::fprintf(stderr, "%s--save-import: %s nests deeper than %d levels\n", PREFIX, file.c_str(),
                 state::MAX_RECORD_DEPTH);
    return EXIT_USAGE;
  }
  state::SaveValue record = state::parseRecordText(*text);
  // A syntax error comes back as a discarded value. Valid JSON such as [] or 5 is refused as well,
  // since a record is an object.
  if (record.is_discarded() || !record.is_object()) {
    std::fprintf(stderr, "%s--save-import: %s does not hold a JSON object\n", PREFIX, file.c_str());
    return EXIT_USAGE;
  }
  auto dir = engine::files::userDataDir();
  if (!dir) {
    std::fprintf(stderr, "%s--save-import: no user-data folder to write to\n", PREFIX);
    return 1;
  }
  state::SaveError error = state::writeStoredRecord(state::savePathsIn(*dir), record, state::buildPassphrase());
  if (error != state::SaveError::None) {
    std::fprintf(stderr, "%s--save-import: the save files in %s cannot be written (%s)\n", PREFIX, dir->c_str(),
                 state::saveErrorText(error));
    return 1;
  }
  return 0;
}

}  // namespace app
