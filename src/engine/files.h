// File access: the read-only resource root, the per-user data folder, text files and folder
// listings. Nothing here throws; a missing file or folder shows in the return value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

// Name of the user-data folder under the platform's data home.
constexpr const char* APP_FOLDER = "varnock";

// One entry of a folder listing.
struct DirEntry {
  std::string name;  // the bare name, no folder part
  bool isDir = false;

  bool operator==(const DirEntry&) const = default;
};

// The resource root: VARNOCK_DEFAULT_RESOURCES unless setResourceRoot changed it.
const std::string& resourceRoot();
// Replaces the resource root (--resources); a missing folder is accepted here and reported by the driver.
void setResourceRoot(std::string dir);
// The resource root that lies beside the program in `programDir`: "../share/varnock" of an
// installed tree (bin/varnock, or games/varnock as Debian installs games), else "resources" of a
// build folder. "" when neither holds the
// level folder Resources/levels, so the same tree runs where it was built, installed or moved to.
std::string resourceRootBeside(const std::string& programDir);
// A path under the resource root ("assets/sfx/idle.ogg" -> "<root>/assets/sfx/idle.ogg").
std::string resourcePath(std::string_view relative);

// True for a relative path that stays inside the folder it is taken from: not absolute, and no
// ".." that climbs above its start ("a/../b" stays, "a/../../b" does not). Empty counts as inside.
bool isInsidePath(std::string_view relative);
// True when `path` lies inside the folder `root` (lexically, after making both normal and absolute).
bool isUnder(const std::string& root, const std::string& path);
// The same once every link in both is followed (a link inside the root may point out of it).
bool isUnderFollowingLinks(const std::string& root, const std::string& path);

// `a` and `b` with one "/" between them; an empty side gives the other, an absolute `b` wins.
std::string joinPath(std::string_view a, std::string_view b);

// The whole file as text (bytes as stored); nullopt when it cannot be read. Only regular files
// are read (a FIFO or a device would block or never end), and none above MAX_READ_BYTES.
std::optional<std::string> readText(const std::string& path);

// Files larger than this are never read whole: no data file of the game comes near it.
constexpr std::size_t MAX_READ_BYTES = 64u << 20;

// Why readFile gave no text.
enum class ReadError { None, NotFound, NotRegular, TooLarge, Failed };
// "file not found", "not a regular file", ...
const char* readErrorText(ReadError error);

struct ReadResult {
  std::string text;
  ReadError error = ReadError::None;
  bool ok() const { return error == ReadError::None; }
};
// Reads at most `maxBytes`; a longer file or stream is TooLarge. With `regularOnly`, anything but a
// regular file is NotRegular and is never opened for a blocking read; without it a pipe or a
// device is read up to the limit (the --input script may come from a pipe).
ReadResult readFile(const std::string& path, std::size_t maxBytes, bool regularOnly = true);
// True for a regular file or a link to one.
bool isRegularFile(const std::string& path);
// Replaces the file with `text`; false when it cannot be written. The folder must exist.
bool writeText(const std::string& path, std::string_view text);
// False for a missing path and for one that cannot be inspected.
bool exists(const std::string& path);
// True for a folder or a link to one.
bool isDirectory(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool makeDirs(const std::string& path);

// The entries of a folder, without "." and "..", sorted by name in byte order (so the
// result does not depend on the file system). nullopt when the folder cannot be read.
std::optional<std::vector<DirEntry>> listDir(const std::string& path);

// Where the user-data folder lies for the given environment values (either may be null):
// $XDG_DATA_HOME/varnock when it is an absolute path, else $HOME/.local/share/varnock,
// else "varnock-data" in the working folder.
std::string defaultUserDataDir(const char* xdgDataHome, const char* home);
// Uses this folder instead of the default (--data-dir); an empty string restores the default.
void setUserDataDir(std::string dir);
// The user-data folder, created on first use. nullopt (logged once) when it cannot be created.
std::optional<std::string> userDataDir();

}  // namespace engine::files
