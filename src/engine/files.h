// File access: the read-only resource root, the per-user data folder, text files and folder
// listings. Nothing here throws; a missing file or folder shows in the return value.
#pragma once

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
// A path under the resource root ("assets/sfx/idle.ogg" -> "<root>/assets/sfx/idle.ogg").
std::string resourcePath(std::string_view relative);

// `a` and `b` with one "/" between them; an empty side gives the other, an absolute `b` wins.
std::string joinPath(std::string_view a, std::string_view b);

// The whole file as text (bytes as stored); nullopt when it cannot be read.
std::optional<std::string> readText(const std::string& path);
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
