// The trailer sizes, the axle-scheme letters the placeholder allows for each, and the axle
// layout of every scheme. Shared by the trailer, the placeholder, the level check and the tests.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace vehicle {

// Most axle pictures a trailer carries.
constexpr int MAX_AXLE_PREVIEWS = 4;

// One supported trailer size and the letters the placeholder offers for it.
struct TrailerSizeLetters {
  // Feet, as the placeholder names it.
  int feet;
  // Allowed scheme letters; the first is the default for the size.
  std::string_view letters;
};

// In the placeholder's stepping order.
inline constexpr std::array<TrailerSizeLetters, 11> TRAILER_SIZES = {{{1, "abc"},
                                                                      {7, "abc"},
                                                                      {13, "abc"},
                                                                      {20, "a"},
                                                                      {28, "abc"},
                                                                      {35, "abcd"},
                                                                      {40, "abcde"},
                                                                      {45, "abcde"},
                                                                      {48, "abcd"},
                                                                      {53, "abcdefghij"},
                                                                      {100, "abcd"}}};

// One axle scheme: which previews show and where, in the trailer's own frame (px, x forward).
struct AxleScheme {
  int feet;
  char letter;
  // Previews 1..shown are visible, the rest hidden.
  int shown;
  // Previews 1..placed are moved to x[i]; later visible ones stay where the trailer scene put them.
  int placed;
  std::array<double, MAX_AXLE_PREVIEWS> x;
  // When not 0 the trailer's angular damping becomes this minus 1.
  double angularResistance;
};

inline constexpr std::array<AxleScheme, 42> AXLE_SCHEMES = {{
    {1, 'a', 1, 1, {-405, 0, 0, 0}, 0},
    {1, 'b', 1, 1, {-400, 0, 0, 0}, 0},
    {1, 'c', 1, 1, {-435, 0, 0, 0}, 0},
    {7, 'a', 2, 1, {-435, 0, 0, 0}, 0},
    {7, 'b', 2, 1, {-435, 0, 0, 0}, 0},
    {7, 'c', 2, 1, {-435, 0, 0, 0}, 0},
    {13, 'a', 3, 3, {-513, -452, -392, 0}, 0},
    {13, 'b', 3, 3, {-513, -452, -392, 0}, 0.03},
    {13, 'c', 3, 3, {-684, -629, -573, 0}, 0},
    {20, 'a', 1, 1, {-385, 0, 0, 0}, 0},
    {28, 'a', 1, 1, {-493, 0, 0, 0}, 0},
    {28, 'b', 2, 2, {-493, -438, 0, 0}, 0},
    {28, 'c', 3, 3, {-493, -438, -382, 0}, 0},
    {35, 'a', 2, 2, {-600, -548, 0, 0}, 0},
    {35, 'b', 2, 2, {-496, -445, 0, 0}, 0},
    {35, 'c', 2, 2, {-600, -445, 0, 0}, 0},
    {35, 'd', 3, 3, {-548, -496, -445, 0}, 0},
    {40, 'a', 2, 2, {-670, -615, 0, 0}, 0},
    {40, 'b', 2, 2, {-600, -505, 0, 0}, 0},
    {40, 'c', 2, 2, {-670, -505, 0, 0}, 0},
    {40, 'd', 4, 4, {-670, -615, -560, -505}, 0},
    {40, 'e', 2, 2, {-534, -462, 0, 0}, 0},
    {45, 'a', 3, 3, {-699, -644, -590, 0}, 0},
    {45, 'b', 3, 3, {-120, -178, -235, 0}, 0},
    {45, 'c', 2, 2, {-136, -44, 0, 0}, 0},
    {45, 'd', 3, 3, {-699, -644, -590, 0}, 0},
    {45, 'e', 3, 3, {-699, -644, -590, 0}, 0.03},
    {48, 'a', 2, 2, {-649, -594, 0, 0}, 0},
    {48, 'b', 2, 2, {-769, -715, 0, 0}, 0},
    {48, 'c', 2, 2, {-769, -715, 0, 0}, 0},
    {48, 'd', 4, 4, {-771, -717, -661, -607}, 0.03},
    {53, 'a', 2, 2, {-736, -681, 0, 0}, 0},
    {53, 'b', 2, 2, {-837, -782, 0, 0}, 0},
    {53, 'c', 2, 2, {-702, -647, 0, 0}, 0},
    {53, 'd', 3, 3, {-686, -631, -741, 0}, 0.015},
    {53, 'e', 2, 2, {-837, -683, 0, 0}, 1},
    {53, 'f', 4, 4, {-839, -784, -730, -675}, 1},
    {53, 'g', 2, 2, {-721, -557, 0, 0}, 1},
    {100, 'a', 4, 4, {-1318, -1266, -1368, -1215}, 0},
    {100, 'b', 4, 4, {-1072, -1020, -1122, -969}, 0},
    {100, 'c', 4, 4, {-824, -772, -874, -721}, 0},
    {100, 'd', 2, 2, {-507, -454, 0, 0}, 0},
}};

// True for 1, 7, 13, 20, 28, 35, 40, 45, 48, 53 and 100.
constexpr bool isTrailerSize(int feet) {
  return std::any_of(TRAILER_SIZES.begin(), TRAILER_SIZES.end(), [&](const auto& t) { return t.feet == feet; });
}

// The letters the placeholder allows for the size; "" for an unsupported size.
constexpr std::string_view allowedAxleLetters(int feet) {
  for (const auto& t : TRAILER_SIZES)
    if (t.feet == feet) return t.letters;
  return {};
}

// True when the letter is a single character the size allows.
constexpr bool isAllowedAxleLetter(int feet, std::string_view letter) {
  return letter.size() == 1 && allowedAxleLetters(feet).find(letter.front()) != std::string_view::npos;
}

// The scheme row of that size and letter, or null ("h", "i", "j" of size 53 have none).
constexpr const AxleScheme* findAxleScheme(int feet, std::string_view letter) {
  if (letter.size() != 1) return nullptr;
  for (const auto& s : AXLE_SCHEMES)
    if (s.feet == feet && s.letter == letter.front()) return &s;
  return nullptr;
}

// Mean x of the scheme's visible previews, `scenePreviewX` standing in for those it does not place.
constexpr double schemeAverageX(const AxleScheme& s, const std::array<double, MAX_AXLE_PREVIEWS>& scenePreviewX) {
  double sum = 0.0;
  for (int i = 0; i < s.shown; ++i) sum += i < s.placed ? s.x[i] : scenePreviewX[i];
  return s.shown > 0 ? sum / s.shown : 0.0;
}

// The trailer body's angular damping after the scheme: resistance - 1 when it is set (negative
// selects the world default), else the scene's own value.
constexpr double schemeAngularDamping(const AxleScheme& s, double sceneDamping) {
  return s.angularResistance != 0.0 ? s.angularResistance - 1.0 : sceneDamping;
}

// The placeholder's size rule: clamp to 1..100, then a supported size plus one steps to the next
// size and minus one to the previous, so the editor's +/- walks through the sizes.
constexpr int trailerSizeRule(int value) {
  value = std::clamp(value, 1, 100);
  for (size_t i = 0; i < TRAILER_SIZES.size(); ++i) {
    int s = TRAILER_SIZES[i].feet;
    if (value == s + 1 && i + 1 < TRAILER_SIZES.size()) return TRAILER_SIZES[i + 1].feet;
    if (value == s - 1 && i > 0) return TRAILER_SIZES[i - 1].feet;
  }
  return value;
}

// The first letter the size allows ("" for an unsupported size).
inline std::string firstAxleLetter(int feet) {
  std::string_view l = allowedAxleLetters(feet);
  return l.empty() ? std::string() : std::string(1, l.front());
}

}  // namespace vehicle
