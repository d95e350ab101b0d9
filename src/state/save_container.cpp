#include "state/save_container.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/json_depth.h"
#include "engine/files.h"

#ifndef VARNOCK_SAVE_PASSPHRASE
#error "VARNOCK_SAVE_PASSPHRASE must be set by the build (ten decimal digits)"
#endif

namespace state {
namespace {

static_assert(CONTAINER_HEADER_SIZE == CONTAINER_MAGIC.size() + 1 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(CONTAINER_TAG_SIZE == crypto_aead_xchacha20poly1305_ietf_ABYTES);

// The key is a keyed BLAKE2b hash of the passphrase, with this text as the hash key so that the
// same digits used elsewhere give another key. A slow password hash would buy nothing here: the
// passphrase is built into the program, and a slow hash would only slow every save and load.
constexpr std::string_view KEY_DOMAIN = "varnock save container key, format 1";
static_assert(KEY_DOMAIN.size() >= crypto_generichash_KEYBYTES_MIN && KEY_DOMAIN.size() <= crypto_generichash_KEYBYTES_MAX);

// Suffix of the sibling file a durable write goes through.
constexpr const char* NEW_SUFFIX = ".new";

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

using Key = unsigned char[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];

void deriveKey(std::string_view passphrase, Key key) {
  crypto_generichash(key, crypto_aead_xchacha20poly1305_ietf_KEYBYTES,
                     reinterpret_cast<const unsigned char*>(passphrase.data()), passphrase.size(),
                     reinterpret_cast<const unsigned char*>(KEY_DOMAIN.data()), KEY_DOMAIN.size());
}

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Writes all of `bytes` to the open descriptor, through short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Flushes a folder's entries (a rename or a deletion) to disk.
bool syncFolderOf(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::string folder = parent.empty() ? std::string(".") : parent.string();
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

const char* saveErrorText(SaveError e) {
  switch (e) {
    case SaveError::None: return "no error";
    case SaveError::NoDataFolder: return "no user-data folder";
    case SaveError::NotFound: return "file not found";
    case SaveError::ReadFailed: return "file cannot be read";
    case SaveError::TooLarge: return "file too large";
    case SaveError::TooShort: return "file truncated";
    case SaveError::BadMagic: return "not a save file";
    case SaveError::BadVersion: return "unknown save file format";
    case SaveError::Refused: return "wrong passphrase or damaged content";
    case SaveError::BadContent: return "content is not JSON";
    case SaveError::NotARecord: return "content is not a dictionary";
    case SaveError::NoPassphrase: return "no passphrase";
    case SaveError::CryptoUnavailable: return "crypto library unavailable";
    case SaveError::WriteFailed: return "file cannot be written";
    case SaveError::SyncFailed: return "file cannot be flushed to disk";
    case SaveError::RenameFailed: return "file cannot be replaced";
    case SaveError::RemoveFailed: return "file cannot be deleted";
  }
  return "unknown error";
}

std::string buildPassphrase() { return VARNOCK_SAVE_PASSPHRASE; }

std::optional<std::string> machineIdPassphrase(const std::string& path) {
  auto text = engine::files::readText(path);
  if (!text) return std::nullopt;
  const char* space = " \t\r\n";
  std::size_t first = text->find_first_not_of(space);
  if (first == std::string::npos) return std::nullopt;
  std::size_t last = text->find_last_not_of(space);
  return text->substr(first, last - first + 1);
}

SavePassphrases defaultPassphrases() { return {buildPassphrase(), machineIdPassphrase()}; }

SealedBytes sealValue(const SaveValue& value, std::string_view passphrase) {
  if (!sodiumReady()) return {{}, SaveError::CryptoUnavailable};
  std::string text;
  try {
    // Strings that are not UTF-8 are written with replacement characters instead of failing.
    text = value.dump(-1, ' ', false, SaveValue::error_handler_t::replace);
  } catch (...) {
    return {{}, SaveError::BadContent};
  }
  const std::size_t overhead = CONTAINER_HEADER_SIZE + CONTAINER_TAG_SIZE;
  const std::size_t blocks = (text.size() + overhead + CONTAINER_BLOCK_SIZE - 1) / CONTAINER_BLOCK_SIZE;
  text.resize(blocks * CONTAINER_BLOCK_SIZE - overhead, ' ');
  return sealText(text, passphrase);
}

SealedBytes sealText(std::string_view text, std::string_view passphrase) {
  if (!sodiumReady()) return {{}, SaveError::CryptoUnavailable};
  std::string out;
  out.resize(CONTAINER_HEADER_SIZE + text.size() + CONTAINER_TAG_SIZE);
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, CONTAINER_MAGIC.data(), CONTAINER_MAGIC.size());
  p[CONTAINER_MAGIC.size()] = CONTAINER_VERSION;
  unsigned char* nonce = p + CONTAINER_MAGIC.size() + 1;
  randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);

  Key key;
  deriveKey(passphrase, key);
  unsigned long long sealedSize = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(p + CONTAINER_HEADER_SIZE, &sealedSize, bytesOf(text), text.size(),
                                             p, CONTAINER_HEADER_SIZE, nullptr, nonce, key);
  sodium_memzero(key, sizeof key);
  out.resize(CONTAINER_HEADER_SIZE + static_cast<std::size_t>(sealedSize));
  return {std::move(out), SaveError::None};
}

OpenedValue openValue(std::string_view bytes, std::string_view passphrase) {
  if (!sodiumReady()) return {{}, SaveError::CryptoUnavailable};
  // The magic is checked on what there is, so a cut-off foreign file still reads as foreign.
  std::size_t magicSeen = std::min(bytes.size(), CONTAINER_MAGIC.size());
  if (bytes.substr(0, magicSeen) != CONTAINER_MAGIC.substr(0, magicSeen)) return {{}, SaveError::BadMagic};
  if (bytes.size() < CONTAINER_HEADER_SIZE + CONTAINER_TAG_SIZE) return {{}, SaveError::TooShort};
  if (static_cast<std::uint8_t>(bytes[CONTAINER_MAGIC.size()]) != CONTAINER_VERSION) return {{}, SaveError::BadVersion};

  const unsigned char* p = bytesOf(bytes);
  const unsigned char* nonce = p + CONTAINER_MAGIC.size() + 1;
  std::size_t sealedSize = bytes.size() - CONTAINER_HEADER_SIZE;
  std::string text(sealedSize - CONTAINER_TAG_SIZE, '\0');

  Key key;
  deriveKey(passphrase, key);
  unsigned long long textSize = 0;
  int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(text.data()), &textSize,
                                                      nullptr, p + CONTAINER_HEADER_SIZE, sealedSize, p,
                                                      CONTAINER_HEADER_SIZE, nonce, key);
  sodium_memzero(key, sizeof key);
  if (rc != 0) return {{}, SaveError::Refused};

  SaveValue value = parseRecordText(text);
  if (value.is_discarded()) return {{}, SaveError::BadContent};
  return {std::move(value), SaveError::None};
}

SaveValue parseRecordText(std::string_view text) {
  if (!engine::jsonDepthWithin(text, MAX_RECORD_DEPTH)) return SaveValue(SaveValue::value_t::discarded);
  return SaveValue::parse(text, nullptr, false);
}

FileBytes readContainerFile(const std::string& path) {
  if (path.empty()) return {{}, SaveError::NoDataFolder};
  // Without O_NONBLOCK, opening a FIFO put in the save file's place would wait for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {{}, errno == ENOENT ? SaveError::NotFound : SaveError::ReadFailed};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {{}, SaveError::ReadFailed};
  }
  if (static_cast<std::uint64_t>(st.st_size) > MAX_CONTAINER_SIZE) {
    ::close(fd);
    return {{}, SaveError::TooLarge};
  }
  std::string bytes;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return {{}, SaveError::ReadFailed};
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > MAX_CONTAINER_SIZE) {
      ::close(fd);
      return {{}, SaveError::TooLarge};
    }
  }
  ::close(fd);
  return {std::move(bytes), SaveError::None};
}

namespace {

// The data of a new file on disk, with what is needed to read it back (its size); the file's
// other metadata (times) may wait.
bool syncData(int fd) {
#ifdef __APPLE__
  return ::fsync(fd) == 0;
#else
  return ::fdatasync(fd) == 0;
#endif
}

// Writes "<path>.new" (flushed to disk when `flush`) and renames it over the file.
SaveError replaceThroughSibling(const std::string& path, std::string_view bytes, bool flush) {
  if (path.empty()) return SaveError::NoDataFolder;
  std::string sibling = path + NEW_SUFFIX;
  // O_NONBLOCK: a FIFO left in the sibling's place fails here instead of waiting for a reader.
  int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return SaveError::WriteFailed;
  SaveError error = SaveError::None;
  if (!writeAll(fd, bytes)) error = SaveError::WriteFailed;
  else if (flush && !syncData(fd)) error = SaveError::SyncFailed;
  if (::close(fd) != 0 && error == SaveError::None) error = SaveError::WriteFailed;
  if (error == SaveError::None && ::rename(sibling.c_str(), path.c_str()) != 0) error = SaveError::RenameFailed;
  if (error != SaveError::None) ::unlink(sibling.c_str());
  return error;
}

}  // namespace

SaveError writeFileDurably(const std::string& path, std::string_view bytes) {
  SaveError error = replaceThroughSibling(path, bytes, true);
  if (error != SaveError::None) return error;
  return syncFolderOf(path) ? SaveError::None : SaveError::SyncFailed;
}

SaveError replaceFile(const std::string& path, std::string_view bytes) {
  return replaceThroughSibling(path, bytes, false);
}

InPlaceWrite writeFileInPlace(const std::string& path, std::string_view bytes) {
  if (path.empty()) return {InPlaceResult::Failed, SaveError::NoDataFolder};
  // O_NOFOLLOW: writing through a link would change some other file; O_NONBLOCK: a FIFO in the
  // file's place fails the check below instead of waiting for a reader.
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  // Whatever keeps it from opening (missing, a link, a folder, no permission), nothing was touched.
  if (fd < 0) return {InPlaceResult::NotInPlace};
  struct stat st {};
  // A second name for the file (a player's hard-linked backup) would change with it.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    return {InPlaceResult::NotInPlace};
  }
  SaveError error = SaveError::None;
  std::string_view rest = bytes;
  off_t at = 0;
  while (!rest.empty() && error == SaveError::None) {
    ssize_t n = ::pwrite(fd, rest.data(), rest.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SaveError::WriteFailed;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  if (error == SaveError::None && static_cast<std::uint64_t>(st.st_size) != bytes.size() &&
      ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
    error = SaveError::WriteFailed;
  if (error == SaveError::None && !syncData(fd)) error = SaveError::SyncFailed;
  if (::close(fd) != 0 && error == SaveError::None) error = SaveError::WriteFailed;
  if (error != SaveError::None) return {InPlaceResult::Failed, error};
  return {InPlaceResult::Written};
}

SaveError removeFileDurably(const std::string& path) {
  if (path.empty()) return SaveError::NoDataFolder;
  if (::unlink(path.c_str()) != 0) return errno == ENOENT ? SaveError::None : SaveError::RemoveFailed;
  return syncFolderOf(path) ? SaveError::None : SaveError::SyncFailed;
}

}  // namespace state
