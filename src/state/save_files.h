// The pair of save files: the order in which they are tried when reading, and the order in which
// they are written. Global's load and save and the command-line dump and import share it.
#pragma once

#include <string>
#include <string_view>

#include "state/save_container.h"
#include "state/save_record.h"

namespace state {

// File names of the main file and of the temporary file that every save writes first.
constexpr const char* SAVE_FILE_NAME = "save_file.bin";
constexpr const char* SAVE_FILE_TEMP_NAME = "save_file.temp.bin";

// Both save files ("" when there is no folder).
struct SavePaths {
  std::string main;
  std::string temp;
};

// The save files in this folder.
SavePaths savePathsIn(const std::string& folder);

// Where a stored record was found.
enum class SaveSource { None, Main, Temporary, Legacy };

// A record read from the files, or the main file's error when none could be read.
struct StoredRecord {
  SaveValue record;
  SaveSource source = SaveSource::None;
  SaveError error = SaveError::None;
  // Neither file exists: a first start, which is no failure.
  bool noFiles = false;
  bool ok() const { return source != SaveSource::None; }
};

// Opens one file with one passphrase; a value that is not a dictionary is refused (NotARecord).
OpenedValue openRecordFile(const std::string& path, std::string_view passphrase);

// The main file with the current passphrase; else the temporary file (logging "Loading temporary
// save"), which with `restoreMain` is copied over the main file; else the main file with the legacy
// passphrase (logging "Loading legacy save"). When neither file exists it logs nothing and answers
// noFiles. Reads nothing else and, without `restoreMain`, writes nothing.
StoredRecord openStoredRecord(const SavePaths& paths, const SavePassphrases& passphrases, bool restoreMain);

// The log line of a failed write: "ERROR WRITING SAVEGAME", the code, and its text in brackets.
std::string writeErrorLine(SaveError error);

// Writes sealed records into the two save files, the temporary file first, and flushes both.
// A file is overwritten in place (one data flush: no new file, no rename, no folder flush) only
// while the other file is known to hold a whole record on disk; otherwise it is replaced through
// a flushed sibling file. So a crash of the program or a power loss at any moment leaves at least
// one whole file holding the last record written or the one before it (docs/saves.md). One object
// serves a run of writes: it remembers which files its writes left whole.
class SaveFilePair {
 public:
  // Logs nothing. When the first file fails the second is left as it was.
  SaveError write(const SavePaths& paths, std::string_view sealed);

 private:
  enum class FileState {
    Unknown,  // not written by this object: whole on disk is not known
    Whole,    // its last write by this object ended with the flush
    Damaged,  // an in-place write into it failed part way
  };
  SaveError writeOne(const std::string& path, std::string_view sealed, FileState& file, FileState other);

  SavePaths paths_;
  FileState main_ = FileState::Unknown;
  FileState temp_ = FileState::Unknown;
};

// One write with a pair of its own (the command line's import): the first file is replaced, the
// second overwritten in place.
SaveError writeSealedRecord(const SavePaths& paths, std::string_view sealed);

// Seals the record and writes it with writeSealedRecord. A failure logs writeErrorLine and is returned.
SaveError writeStoredRecord(const SavePaths& paths, const SaveValue& record, std::string_view passphrase);

// True when both files can be read and hold the same bytes.
bool storedFilesMatch(const SavePaths& paths);

// Deletes both files; a failure is logged and the first one returned.
SaveError removeStoredRecord(const SavePaths& paths);

}  // namespace state
