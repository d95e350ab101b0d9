/*
 * Resolves where resource and saved files live, checks whether paths stay inside a folder, and
 * moves whole files between disk and memory. One shared state holds the resource root and the
 * user-data override, and later path lookups read it. Some path checks work on the text alone,
 * while others ask the disk and follow links. Reading goes through one size-limited loop on a file
 * descriptor, and system errors come back as return values.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log.h"

#ifndef VARNOCK_DEFAULT_RESOURCES
#define VARNOCK_DEFAULT_RESOURCES "resources"
#endif

namespace engine::files {
namespace fs = std::filesystem;

namespace {
struct State {
  std::string resourceRoot = VARNOCK_DEFAULT_RESOURCES;
  std::string userDataOverride;
  // The folder we last failed to create, so the failure is logged once.
  std::string failedUserData;
};
// Built on the first call, so the state is ready even when another file's static initialiser asks
// for it.
State& state() {
  static State s;
  return s;
}
}  // namespace

const std::string& resourceRoot() { return state().resourceRoot; }

void setResourceRoot(std::string dir) { state().resourceRoot = std::move(dir); }

// The candidates are tried in order, so an installed tree wins over a build folder. A program in
// "/opt/x/bin" gives "/opt/x/share/varnock", since weakly_canonical folds the "..". It accepts a
// path that does not exist, so a missing candidate is normally turned down by the folder test.
std::string resourceRootBeside(const std::string& programDir) {
  if (programDir.empty()) return {};
  for (const char* candidate : {"../share/varnock", "resources"}) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(programDir) / candidate, ec);
    if (!ec && isDirectory((root / "Resources" / "levels").string())) return root.string();
  }
  return {};
}

std::string resourcePath(std::string_view relative) { return joinPath(resourceRoot(), relative); }

bool isInsidePath(std::string_view relative) {
  fs::path p{std::string(relative)};
  if (p.has_root_path()) return false;
  // Counts how many folders deep the path is at each part: "a/../../b" goes 1, 0, -1 and is
  // refused. Links are not looked at.
  int depth = 0;
  for (const auto& part : p) {
    if (part == "..") {
      // Tested at every step rather than at the end: "../a" finishes at depth 0 although it left
      // the folder on the way.
      if (--depth < 0) return false;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  return true;
}

namespace {
// `inner` equals `outer` or lies below it; both normal and absolute.
bool below(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing "/" of the folder
    // Whole components are compared, not characters, so "/data/ab" does not count as below
    // "/data/a".
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

// Works without following links: ".." is folded in the text only. If the working folder cannot be
// determined, the path is normalised as given.
fs::path normalAbsolute(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return (ec ? p : a).lexically_normal();
}
}  // namespace

bool isUnder(const std::string& root, const std::string& path) {
  return below(normalAbsolute(root), normalAbsolute(path));
}

// Paths need not exist in full, so a file about to be created can be checked too. If either side
// cannot be resolved, the answer is false.
bool isUnderFollowingLinks(const std::string& root, const std::string& path) {
  std::error_code ec1, ec2;
  const fs::path realRoot = fs::weakly_canonical(root, ec1);
  const fs::path realPath = fs::weakly_canonical(path, ec2);
  return !ec1 && !ec2 && below(normalAbsolute(realRoot), normalAbsolute(realPath));
}

std::string joinPath(std::string_view a, std::string_view b) {
  // The empty cases come first because front() and back() below need at least one character. Two
  // empty sides give an empty path.
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  if (b.front() == '/') return std::string(b);
  std::string out(a);
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

std::optional<std::string> readText(const std::string& path) {
  ReadResult r = readFile(path, MAX_READ_BYTES);
  if (!r.ok()) return std::nullopt;
  return std::move(r.text);
}

const char* readErrorText(ReadError error) {
  switch (error) {
    case ReadError::None: return "no error";
    case ReadError::NotFound: return "file not found";
    case ReadError::NotRegular: return "not a regular file";
    case ReadError::TooLarge: return "file too large";
    case ReadError::Failed: return "file cannot be read";
  }
  return "file cannot be read";
}

ReadResult readFile(const std::string& path, std::size_t maxBytes, bool regularOnly) {
  // Opened without blocking: opening a FIFO for reading would otherwise wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  // ENOENT is kept apart so that callers can tell a missing file from one they may not open.
  if (fd < 0) return {{}, errno == ENOENT ? ReadError::NotFound : ReadError::Failed};
  struct stat st {};
  // The open descriptor is inspected, not the path, so the checks apply to the very file that is
  // read even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return {{}, ReadError::Failed};
  }
  if (S_ISDIR(st.st_mode) || (regularOnly && !S_ISREG(st.st_mode))) {
    ::close(fd);
    return {{}, ReadError::NotRegular};
  }
  // Refuses an oversized regular file before reading any of it. Pipes and devices have no useful
  // size here, so the loop has to limit them.
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return {{}, ReadError::TooLarge};
  }
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came; this is no failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return {{}, ReadError::Failed};
    }
    if (n == 0) break;
    // Checked before appending, so text never grows past maxBytes: with a limit of 10, ten bytes
    // pass and an eleventh gives TooLarge. This also catches a file that grew after the size
    // check.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      return {{}, ReadError::TooLarge};
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return {std::move(text), ReadError::None};
}

bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool writeText(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Pushes buffered bytes out before the stream state is tested; otherwise a full disk might only
  // show in the destructor, where the error is lost.
  out.flush();
  return static_cast<bool>(out);
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool makeDirs(const std::string& path) {
  std::error_code ec;
  // The result is ignored because it is also false when the folder already exists; the check below
  // decides.
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::optional<std::vector<DirEntry>> listDir(const std::string& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return std::nullopt;
  std::vector<DirEntry> out;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return std::nullopt;
    // Kept separate from the loop's ec, so an entry whose type cannot be found, such as a dangling
    // link, is listed as a non-folder instead of failing the whole listing.
    std::error_code typeEc;
    // is_directory follows links, so a linked folder lists as a folder.
    bool dir = fs::is_directory(it->path(), typeEc);
    out.push_back({it->path().filename().string(), dir});
  }
  // A failed increment turns the iterator into the end iterator and leaves the loop, so its error
  // has to be tested here.
  if (ec) return std::nullopt;
  std::sort(out.begin(), out.end(), [](const DirEntry& x, const DirEntry& y) { return x.name < y.name; });
  return out;
}

std::string defaultUserDataDir(const char* xdgDataHome, const char* home) {
  // Relative values of XDG_DATA_HOME are invalid and must be ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return joinPath(xdgDataHome, APP_FOLDER);
  if (home && home[0] != '\0') return joinPath(joinPath(home, ".local/share"), APP_FOLDER);
  return std::string(APP_FOLDER) + "-data";
}

void setUserDataDir(std::string dir) { state().userDataOverride = std::move(dir); }

std::optional<std::string> userDataDir() {
  State& s = state();
  // Without an override the environment is read on every call, so a changed variable takes effect
  // at once.
  std::string dir = s.userDataOverride.empty() ? defaultUserDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                               : s.userDataOverride;
  if (makeDirs(dir)) return dir;
  // Only the latest failing folder is remembered, so failures in A, then B, then A again are
  // logged three times.
  if (s.failedUserData != dir) {
    s.failedUserData = dir;
    log::error("user data folder cannot be created: " + dir);
  }
  return std::nullopt;
}

}  // namespace engine::files
