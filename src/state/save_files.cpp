#include "state/save_files.h"

#include "engine/files.h"
#include "engine/log.h"

namespace state {

SavePaths savePathsIn(const std::string& folder) {
  return {engine::files::joinPath(folder, SAVE_FILE_NAME), engine::files::joinPath(folder, SAVE_FILE_TEMP_NAME)};
}

OpenedValue openRecordFile(const std::string& path, std::string_view passphrase) {
  FileBytes file = readContainerFile(path);
  if (!file.ok()) return {{}, file.error};
  OpenedValue opened = openValue(file.bytes, passphrase);
  if (opened.ok() && !opened.value.is_object()) return {{}, SaveError::NotARecord};
  return opened;
}

StoredRecord openStoredRecord(const SavePaths& paths, const SavePassphrases& passphrases, bool restoreMain) {
  OpenedValue main = openRecordFile(paths.main, passphrases.current);
  if (main.ok()) return {std::move(main.value), SaveSource::Main, SaveError::None};

  FileBytes tempFile = readContainerFile(paths.temp);
  // Nothing to fall back on and nothing went wrong: the game has not saved yet.
  if (main.error == SaveError::NotFound && tempFile.error == SaveError::NotFound)
    return {{}, SaveSource::None, SaveError::NotFound, true};

  engine::log::line("Loading temporary save");
  if (tempFile.ok()) {
    OpenedValue temp = openValue(tempFile.bytes, passphrases.current);
    if (temp.ok() && temp.value.is_object()) {
      if (restoreMain) {
        // The temporary file is whole, so its bytes are the record the last save meant to write.
        SaveError copied = writeFileDurably(paths.main, tempFile.bytes);
        if (copied != SaveError::None) engine::log::error(writeErrorLine(copied));
      }
      return {std::move(temp.value), SaveSource::Temporary, SaveError::None};
    }
  }

  engine::log::line("Loading legacy save");
  if (passphrases.legacy) {
    OpenedValue legacy = openRecordFile(paths.main, *passphrases.legacy);
    if (legacy.ok()) return {std::move(legacy.value), SaveSource::Legacy, SaveError::None};
  }
  return {{}, SaveSource::None, main.error, false};
}

std::string writeErrorLine(SaveError error) {
  return "ERROR WRITING SAVEGAME" + std::to_string(saveErrorCode(error)) + " (" + saveErrorText(error) + ")";
}

SaveError SaveFilePair::writeOne(const std::string& path, std::string_view sealed, FileState& file,
                                 FileState other) {
  // In place only while the other file is whole on disk: the write may leave this one torn.
  if (other == FileState::Whole) {
    InPlaceWrite w = writeFileInPlace(path, sealed);
    if (w.result == InPlaceResult::Written) {
      file = FileState::Whole;
      return SaveError::None;
    }
    if (w.result == InPlaceResult::Failed) {
      file = FileState::Damaged;
      return w.error;
    }
  }
  // The replacement leaves the file whole at every moment, its old content or the new.
  SaveError error = writeFileDurably(path, sealed);
  file = error == SaveError::None ? FileState::Whole : FileState::Unknown;
  return error;
}

SaveError SaveFilePair::write(const SavePaths& paths, std::string_view sealed) {
  if (paths.main != paths_.main || paths.temp != paths_.temp) {
    paths_ = paths;
    main_ = temp_ = FileState::Unknown;
  }
  // After a failed write of the main file the temporary file holds the only good record: the
  // main file is mended first, so the temporary file is never overwritten while it stands alone.
  if (temp_ == FileState::Whole && main_ != FileState::Whole) {
    SaveError error = writeOne(paths.main, sealed, main_, temp_);
    if (error == SaveError::None) error = writeOne(paths.temp, sealed, temp_, main_);
    return error;
  }
  SaveError error = writeOne(paths.temp, sealed, temp_, main_);
  // The main file is touched only once the temporary file holds the record.
  if (error == SaveError::None) error = writeOne(paths.main, sealed, main_, temp_);
  return error;
}

SaveError writeSealedRecord(const SavePaths& paths, std::string_view sealed) {
  SaveFilePair pair;
  return pair.write(paths, sealed);
}

SaveError writeStoredRecord(const SavePaths& paths, const SaveValue& record, std::string_view passphrase) {
  SealedBytes sealed = sealValue(record, passphrase);
  SaveError error = sealed.error;
  if (error == SaveError::None) error = writeSealedRecord(paths, sealed.bytes);
  if (error != SaveError::None) engine::log::error(writeErrorLine(error));
  return error;
}

bool storedFilesMatch(const SavePaths& paths) {
  FileBytes main = readContainerFile(paths.main);
  if (!main.ok()) return false;
  FileBytes temp = readContainerFile(paths.temp);
  return temp.ok() && temp.bytes == main.bytes;
}

SaveError removeStoredRecord(const SavePaths& paths) {
  SaveError first = SaveError::None;
  for (const std::string* path : {&paths.main, &paths.temp}) {
    SaveError e = removeFileDurably(*path);
    if (e == SaveError::None) continue;
    engine::log::error("save file cannot be deleted: " + *path + " (" + saveErrorText(e) + ")");
    if (first == SaveError::None) first = e;
  }
  return first;
}

}  // namespace state
