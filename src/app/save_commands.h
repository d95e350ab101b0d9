// The save record on the command line: --save-dump prints it, --save-import writes one in.
// Together they are the players' backup and restore (docs/saves.md).
#pragma once

#include "app/options.h"

namespace app {

// Prints the stored record as JSON on stdout, exactly as the files hold it (no migration, no
// completion), trying the files in the game's order. Reads only: no file or folder is created or
// changed. 0 on success, 1 (one line on stderr) when no save file can be read.
int saveDump(const Options& options);

// Reads options.saveImportFile, which must hold one JSON object, and writes it through the
// container into both save files of the data folder. EXIT_USAGE (one line on stderr) for a
// missing or unreadable file or one that is not a JSON object; 1 when the files cannot be written.
// The game migrates and completes the record at its next start.
int saveImport(const Options& options);

}  // namespace app
