// The save record as the game reads it at start: the input is the record's JSON text, sealed
// with the game's passphrase into the main save file (or, when the first byte is odd, into the
// temporary file beside a damaged main file). Global then reads, migrates, completes and writes
// it, and the record is dumped as --save-dump prints it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/files.h"
#include "fuzz_support.h"
#include "state/global.h"
#include "state/level_catalogue.h"

namespace {
state::LevelCatalogue& catalogue() {
  static state::LevelCatalogue c = state::loadLevelsList(engine::files::resourcePath("Resources/levels"));
  return c;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::quietLog();
  engine::files::setUserDataDir((fuzz_support::scratch() / "data").string());
  catalogue();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string passphrase = state::buildPassphrase();
  auto global = std::make_unique<state::Global>();
  const state::SavePaths paths = global->savePaths();
  state::SealedBytes sealed = state::sealText(text, passphrase);
  if (!sealed.ok()) return 0;
  if (data[0] & 1) {
    state::writeFileDurably(paths.main, "VRKS damaged");
    state::writeFileDurably(paths.temp, sealed.bytes);
  } else {
    state::removeStoredRecord(paths);
    state::writeFileDurably(paths.main, sealed.bytes);
  }
  global->levelFiles = catalogue();
  global->unixTime = [] { return std::int64_t{1700000000}; };
  global->savePassphrases = {passphrase, std::string("fuzz-machine-id")};
  state::Global* raw = global.get();
  global->savegame.setSaveHook([raw] { raw->save(); });
  global->load_save();
  (void)global->savegame.record().dump(2, ' ', false, state::SaveValue::error_handler_t::replace);
  return 0;
}
