/*
 * Builds the texts by which a level is addressed and shown, keeping no state between calls.
 * levelFileName turns an index into a file name, levelTargetPath puts the pack in front, and
 * levelLabel searches such a path for upper-case markers to choose the HUD label. File names carry
 * the index as given, while labels show it plus one.
 */
#include "game/level_label.h"

namespace game {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Replaces every occurrence, left to right, never rescanning replaced text.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern would match at the same position again and again without advancing, so the
  // loop would never end.
  if (from.empty()) return;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::string levelFileName(int index) { return "level" + std::to_string(index) + std::string(SCENE_SUFFIX); }

std::string levelTargetPath(std::string_view pack, int index) {
  return std::string(pack) + "/" + levelFileName(index);
}

std::string levelLabel(std::string_view targetPath, int index, std::string_view previousLabel) {
  // The label counts from 1; widen first so the largest index cannot overflow.
  const std::string shown = std::to_string(static_cast<long long>(index) + 1);
  std::string label(previousLabel);
  if (contains(targetPath, "CRAZY")) label = "#vrk_crazy_level_" + shown;
  if (contains(targetPath, "TIME")) label = "#VRK_level_" + shown + "time";
  if (contains(targetPath, "NORMAL")) label = "#VRKlevel_" + shown;
  if (contains(targetPath, "HARD")) label = "#VRK_Hard_level_" + shown;
  if (contains(targetPath, "CDL")) {
    label = "#VRK" + std::string(targetPath);
    // The plural goes before the bare LEVEL below, which would otherwise leave a stray S. Matching
    // is case-sensitive, so the lower-case file name survives until the last step: with index 6,
    // "CDL LEVELS/level6.tmj" becomes "#VRKCDL/level7".
    replaceAll(label, " LEVELS", "");
    replaceAll(label, " TRAILER", "");
    replaceAll(label, "PARALLEL PARKING", "PARALLEL");
    replaceAll(label, "PRACTICE MAP", "PRACTICE");
    replaceAll(label, "LEVEL", "");
    replaceAll(label, "FOOT", "FT");
    replaceAll(label, "level" + std::to_string(index) + std::string(SCENE_SUFFIX), "level" + shown);
  }
  return label;
}

std::string levelLoadFailureNotice(std::string_view targetPath, std::string_view supportEmail) {
  std::string_view shown = targetPath;
  // The length is tested first because the subtraction would wrap around for a path shorter than
  // the suffix.
  if (shown.size() >= SCENE_SUFFIX.size() && shown.substr(shown.size() - SCENE_SUFFIX.size()) == SCENE_SUFFIX)
    shown.remove_suffix(SCENE_SUFFIX.size());
  return "Failed to load level \"" + std::string(shown) + "\". Please report to " + std::string(supportEmail) +
         ".";
}

}  // namespace game
