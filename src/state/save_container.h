// The save container: one JSON value sealed with a passphrase (XChaCha20-Poly1305), and the
// durable file writes the save files rely on. Nothing here throws; every failure is a SaveError.
//
// File layout (docs/saves.md): "VRKS", one format-version byte, a 24-byte nonce, then the
// sealed JSON text with its 16-byte tag. The header is authenticated too, so any changed byte
// anywhere makes the file refused.
//
// What it protects against: casual reading and editing of the save files, and damage (a
// truncated or altered file is refused instead of read as garbage). What it does not: the
// passphrase is ten digits built into the program, so anyone who reads the binary or tries the
// 10^10 values can open and rewrite a save. It is a seal, not a safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/save_record.h"

namespace state {

// Why a save file could not be read or written. The numbers are stable: they appear in the log.
enum class SaveError : int {
  None = 0,
  NoDataFolder = 1,       // there is no user-data folder to hold the file
  NotFound = 2,           // the file does not exist
  ReadFailed = 3,         // the file exists but cannot be read
  TooLarge = 4,           // bigger than MAX_CONTAINER_SIZE
  TooShort = 5,           // shorter than a header and a tag: truncated
  BadMagic = 6,           // does not start with "VRKS"
  BadVersion = 7,         // a container format this build does not know
  Refused = 8,            // wrong passphrase, or the content was altered or cut
  BadContent = 9,         // opened, but the content is not JSON
  NotARecord = 10,        // opened, but the value is not a dictionary
  NoPassphrase = 11,      // no passphrase to open with (no machine id for the legacy one)
  CryptoUnavailable = 12, // the crypto library failed to start
  WriteFailed = 13,       // the new file could not be created or written
  SyncFailed = 14,        // the data could not be flushed to disk
  RenameFailed = 15,      // the new file could not replace the old one
  RemoveFailed = 16,      // a file could not be deleted
};

// The number logged after the save messages.
constexpr int saveErrorCode(SaveError e) { return static_cast<int>(e); }
// A short description in lower case ("wrong passphrase or damaged content").
const char* saveErrorText(SaveError e);

// The container's first four bytes.
constexpr std::string_view CONTAINER_MAGIC = "VRKS";
// The one format this build writes and reads.
constexpr std::uint8_t CONTAINER_VERSION = 1;
// Bytes before the sealed text: magic, version byte, nonce.
constexpr std::size_t CONTAINER_HEADER_SIZE = 4 + 1 + 24;
// Bytes the seal adds after the text (the authentication tag).
constexpr std::size_t CONTAINER_TAG_SIZE = 16;
// Larger files are refused unread: a record holds one small entry per level.
constexpr std::size_t MAX_CONTAINER_SIZE = 16u << 20;
// sealValue pads the record's text with spaces (which JSON ignores) so that a file is a whole
// number of these: a record that grows or shrinks by a few bytes keeps the file's size, and an
// in-place write of it needs no change of the file's metadata, so its flush stays cheap.
constexpr std::size_t CONTAINER_BLOCK_SIZE = 4096;

// Records nested deeper than this are refused before parsing (BadContent): writing out or
// copying such a value would recurse deep enough to overflow the stack. A real record is 4 deep.
constexpr int MAX_RECORD_DEPTH = 64;

// Parses a record text: discarded (is_discarded()) when it is not JSON or nests too deep.
SaveValue parseRecordText(std::string_view text);

// The passphrases the save files are tried with.
struct SavePassphrases {
  // Ten decimal digits: the build setting VARNOCK_SAVE_PASSPHRASE.
  std::string current;
  // The machine's unique id, which older versions used; none when the machine has no id.
  std::optional<std::string> legacy;
};

// The build-setting passphrase.
std::string buildPassphrase();
// The contents of the machine-id file, trimmed; none when it is missing or empty.
std::optional<std::string> machineIdPassphrase(const std::string& path = "/etc/machine-id");
// The build passphrase and the machine id, as the game uses them.
SavePassphrases defaultPassphrases();

// A value opened from a container, or why it could not be.
struct OpenedValue {
  SaveValue value;
  SaveError error = SaveError::None;
  bool ok() const { return error == SaveError::None; }
};

// The sealed bytes of a container holding `value`, or an error (CryptoUnavailable, BadContent).
struct SealedBytes {
  std::string bytes;
  SaveError error = SaveError::None;
  bool ok() const { return error == SaveError::None; }
};

// Seals the value's JSON text, padded to whole blocks (CONTAINER_BLOCK_SIZE), with a fresh
// random nonce.
SealedBytes sealValue(const SaveValue& value, std::string_view passphrase);
// Seals any text as it is (sealValue's second half; the fuzz targets and tests seal hostile texts).
SealedBytes sealText(std::string_view text, std::string_view passphrase);
// Checks and opens container bytes. Any JSON value is accepted; the caller decides what it needs.
OpenedValue openValue(std::string_view bytes, std::string_view passphrase);

// The whole file; NotFound, ReadFailed or TooLarge when it cannot be had. "" is NoDataFolder.
struct FileBytes {
  std::string bytes;
  SaveError error = SaveError::None;
  bool ok() const { return error == SaveError::None; }
};
FileBytes readContainerFile(const std::string& path);

// Replaces the file so that a crash at any moment leaves either the old or the new content:
// writes "<path>.new", flushes it to disk, renames it over the file and flushes the folder.
SaveError writeFileDurably(const std::string& path, std::string_view bytes);
// Replaces the file through "<path>.new" and a rename without flushing anything: a crash of the
// program leaves the old or the new content whole, a power loss may leave neither.
SaveError replaceFile(const std::string& path, std::string_view bytes);
// How writeFileInPlace ended.
enum class InPlaceResult {
  Written,     // the file holds the bytes and they are flushed to disk
  NotInPlace,  // missing, or not a regular file (a link, a folder, a FIFO): nothing was touched
  Failed,      // the write or its flush failed part way: the file may hold anything now
};
struct InPlaceWrite {
  InPlaceResult result = InPlaceResult::Written;
  SaveError error = SaveError::None;
};
// Overwrites an existing regular file from its start, fits its length and flushes its data
// (fdatasync): no new file, no rename and no folder flush. A crash or power loss during it can
// leave the file with any mix of old and new bytes, so callers do it only while another copy of
// the content is whole on disk. A link is never followed, and a file with a second name is not
// written through it: both are NotInPlace.
InPlaceWrite writeFileInPlace(const std::string& path, std::string_view bytes);
// Deletes the file and flushes the folder; a file that is already gone is no error.
SaveError removeFileDurably(const std::string& path);

}  // namespace state
