/*
 * Turns a level choice that does not fit the catalogue into one line of error text. The pack is
 * looked up by its exact key: a miss ranks the catalogue's names by edit distance and quotes the
 * closest, a hit searches the pack's files for the index's file name. Nothing is kept between
 * calls.
 */
#include "app/level_choice.h"

#include <algorithm>
#include <cctype>

#include "game/level_label.h"

namespace app {
namespace {

// Levenshtein distance without regard to case.
size_t editDistance(const std::string& a, const std::string& b) {
  // One row of the distance table is enough: before round i, row[j] is the cost of turning the
  // first i - 1 characters of a into the first j of b. "Cab" against "cub" gives 1, since only the
  // a is replaced.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string quotedList(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "\"" : ", \"") + n + "\"";
  return text;
}

}  // namespace

std::vector<std::string> nearestPackNames(const state::LevelCatalogue& catalogue, const std::string& pack,
                                          size_t count) {
  std::vector<std::pair<size_t, std::string>> scored;
  for (const auto& [name, files] : catalogue) {
    // The level root's own files are no pack a player can name.
    if (name.empty()) continue;
    scored.emplace_back(editDistance(pack, name), name);
  }
  // Stable, so names at equal distance keep the catalogue's order.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (size_t i = 0; i < scored.size() && i < count; ++i) names.push_back(scored[i].second);
  return names;
}

int packLevelCount(const std::vector<std::string>& files) {
  int count = 0;
  // Levels are numbered from 0 without gaps; the first missing number ends the pack.
  while (std::find(files.begin(), files.end(), game::levelFileName(count)) != files.end()) ++count;
  return count;
}

std::string checkLevelChoice(const state::LevelCatalogue& catalogue, const LevelChoice& choice) {
  auto it = catalogue.find(choice.pack);
  if (it == catalogue.end()) {
    const std::vector<std::string> nearest = nearestPackNames(catalogue, choice.pack);
    if (nearest.empty()) return "--level: no level pack \"" + choice.pack + "\"; the catalogue holds no packs";
    return "--level: no level pack \"" + choice.pack + "\"; nearest: " + quotedList(nearest);
  }
  const std::string file = game::levelFileName(choice.index);
  if (std::find(it->second.begin(), it->second.end(), file) != it->second.end()) return {};
  const int count = packLevelCount(it->second);
  // With 3 levels and index 5 this reads "has 3 levels (index 0 to 2), no level 5". A count of 0
  // gets no range, as there is no last index to print.
  return "--level: the pack \"" + choice.pack + "\" has " + std::to_string(count) +
         (count == 1 ? " level (index 0)" : count == 0 ? " levels" : " levels (index 0 to " + std::to_string(count - 1) + ")") +
         ", no level " + std::to_string(choice.index);
}

}  // namespace app
