// Text layout helpers shared by labels and buttons: wrapping lines to a width and finding
// the largest font size at which a text fits a box. Sizes are font sizes in the same units
// as the box (interface units for controls).
#pragma once

#include <string>
#include <vector>

#include "engine/font_library.h"
#include "engine/math.h"

namespace engine {

// Characters (code points) in a UTF-8 text, so an accented or Cyrillic letter counts once.
size_t characterCount(const std::string& text);
// Tabs as spaces: a font draws no tab, and a level text may hold them.
std::string tabsAsSpaces(std::string text);

// Splits at newlines, then wraps at spaces so no line is wider than maxWidth; a word wider than
// the width on its own is broken between characters. maxWidth <= 0 only splits at newlines.
std::vector<std::string> wrapText(const std::string& text, double fontSize, double maxWidth,
                                  FontFace face = FontFace::Regular);

// Width of the widest line and the total height of the lines.
Vec2 measureLines(const std::vector<std::string>& lines, double fontSize, FontFace face = FontFace::Regular);

// maxSize when the text fits at it, else the largest whole font size down to minSize at which
// the text (wrapped to the box's width when `wrap`) fits the box; minSize when none does.
double fitFontSize(const std::string& text, Vec2 box, double maxSize, double minSize, bool wrap,
                   FontFace face = FontFace::Regular);

}  // namespace engine
