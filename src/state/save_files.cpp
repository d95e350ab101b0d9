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

SaveError writeSealedRecord(const SavePaths& paths, std::string_view sealed) {
  // The temporary file only has to be whole after a crash of the program: the main file is read
  // first and is flushed, so it alone carries the guarantee against a power loss.
  SaveError error = replaceFile(paths.temp, sealed);
  // The main file is touched only once the temporary file holds the record.
  if (error == SaveError::None) error = writeFileDurably(paths.main, sealed);
  return error;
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
