/*
 * Walks a folder tree with an explicit stack and groups the file names it finds by pack path. Each
 * folder popped is listed once: its sub-folders go back on the stack with a longer pack path, its
 * files are sorted and stored under its own. The order comes from levelNumber, which
 * sortLevelNames applies to both names.
 */
#include "state/level_catalogue.h"

#include <algorithm>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

namespace state {
namespace fs = std::filesystem;

namespace {

bool isHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

// A folder reached twice through links would otherwise be walked forever.
fs::path identityOf(const fs::path& folder) {
  std::error_code ec;
  fs::path canonical = fs::canonical(folder, ec);
  // A path that cannot be resolved stands for itself.
  return ec ? folder : canonical;
}

}  // namespace

LevelCatalogue loadLevelsList(const fs::path& levelRoot) {
  LevelCatalogue catalogue;
  std::vector<std::pair<fs::path, std::string>> stack;  // folder on disk, its pack path
  std::set<fs::path> visited;
  stack.emplace_back(levelRoot, "");

  while (!stack.empty()) {
    auto [folder, pack] = std::move(stack.back());
    stack.pop_back();
    // Checked before the folder is opened, so a link back to a parent ends here. A folder
    // reachable by two routes is listed only under the pack path popped first.
    if (!visited.insert(identityOf(folder)).second) continue;

    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) continue;
    std::vector<std::string> files;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
      if (ec) break;
      std::string name = it->path().filename().string();
      if (isHidden(name)) continue;
      std::error_code typeEc;
      if (it->is_directory(typeEc)) {
        stack.emplace_back(it->path(), pack.empty() ? name : pack + "/" + name);
      } else {
        files.push_back(std::move(name));
      }
    }
    // A folder holding only sub-folders gets no key.
    if (files.empty()) continue;
    // The listing order is the disk's; sorting by name first makes equal level numbers stable.
    std::sort(files.begin(), files.end());
    std::stable_sort(files.begin(), files.end(),
                     [](const std::string& a, const std::string& b) { return sortLevelNames(a, b); });
    auto& list = catalogue[pack];
    list.insert(list.end(), files.begin(), files.end());
  }
  return catalogue;
}

std::int64_t levelNumber(std::string_view fileName) {
  constexpr std::int64_t LIMIT = std::numeric_limits<std::int64_t>::max();
  std::int64_t magnitude = 0;
  bool negative = false;
  bool seenNonZero = false;
  for (char c : fileName) {
    if (c == '.') break;
    if (c == '-' && !seenNonZero) {
      // Signs toggle: "a-b-5" gives 5, "a-5" gives -5.
      negative = !negative;
    } else if (c >= '0' && c <= '9') {
      int digit = c - '0';
      if (digit != 0) seenNonZero = true;
      // Tested before multiplying, so nothing overflows; once at LIMIT, the value stays there.
      magnitude = magnitude > (LIMIT - digit) / 10 ? LIMIT : magnitude * 10 + digit;
    }
  }
  return negative ? -magnitude : magnitude;
}

bool sortLevelNames(std::string_view a, std::string_view b) { return levelNumber(a) < levelNumber(b); }

}  // namespace state
