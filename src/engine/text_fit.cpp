#include "engine/text_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Byte length of the UTF-8 character starting with this byte.
size_t utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xe) return 3;
  if ((c >> 3) == 0x1e) return 4;
  return 1;
}

double widthOf(const std::string& s, double size, FontFace face) { return FontLibrary::get().measure(s, size, face).x; }

void wrapParagraph(const std::string& para, double size, double maxWidth, FontFace face,
                   std::vector<std::string>& out) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < para.size()) {
    size_t j = para.find(' ', i);
    if (j == std::string::npos) j = para.size();
    if (j > i) words.push_back(para.substr(i, j - i));
    i = j + 1;
  }
  if (words.empty()) {
    out.emplace_back();
    return;
  }
  std::string line;
  for (const std::string& word : words) {
    std::string candidate = line.empty() ? word : line + " " + word;
    if (widthOf(candidate, size, face) <= maxWidth) {
      line = candidate;
      continue;
    }
    if (!line.empty()) out.push_back(line);
    line.clear();
    if (widthOf(word, size, face) <= maxWidth) {
      line = word;
      continue;
    }
    // The word alone is too wide: break it between characters.
    std::string part;
    for (size_t k = 0; k < word.size();) {
      size_t len = std::min(utf8Length(static_cast<unsigned char>(word[k])), word.size() - k);
      std::string next = part + word.substr(k, len);
      if (!part.empty() && widthOf(next, size, face) > maxWidth) {
        out.push_back(part);
        part = word.substr(k, len);
      } else {
        part = next;
      }
      k += len;
    }
    line = part;
  }
  if (!line.empty()) out.push_back(line);
}
}  // namespace

size_t characterCount(const std::string& text) {
  size_t n = 0;
  // Every byte that does not continue a sequence starts a character.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string tabsAsSpaces(std::string text) {
  for (char& c : text)
    if (c == '\t') c = ' ';
  return text;
}

std::vector<std::string> wrapText(const std::string& text, double fontSize, double maxWidth, FontFace face) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (maxWidth > 0) wrapParagraph(para, fontSize, maxWidth, face, out);
    else out.push_back(para);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

Vec2 measureLines(const std::vector<std::string>& lines, double fontSize, FontFace face) {
  double w = 0;
  for (const auto& l : lines) w = std::max(w, widthOf(l, fontSize, face));
  return {w, FontLibrary::get().lineHeight(fontSize, face) * double(lines.size())};
}

double fitFontSize(const std::string& text, Vec2 box, double maxSize, double minSize, bool wrap, FontFace face) {
  auto measured = [&](double size) { return measureLines(wrapText(text, size, wrap ? box.x : 0.0, face), size, face); };
  auto fits = [&](double size) {
    const Vec2 m = measured(size);
    return m.x <= box.x && m.y <= box.y;
  };
  if (maxSize <= minSize) return std::max(1.0, maxSize);
  const Vec2 atMax = measured(maxSize);
  if (atMax.x <= box.x && atMax.y <= box.y) return std::max(1.0, maxSize);
  double lo = std::max(1.0, std::ceil(minSize)), hi = std::floor(maxSize);
  if (hi <= lo) return lo;
  // Bigger text never fits better, so the answer is the last size that fits below the first
  // that does not. Text grows about in step with its size, so the size that scales the text at
  // maxSize into the box is tried first, with its neighbour: each size tried opens a font and
  // lays out its glyphs, the most of a start's text work.
  bool loFits = false;
  if (atMax.x > 0 && atMax.y > 0) {
    const double guess = std::floor(maxSize * std::min(box.x / atMax.x, box.y / atMax.y));
    if (guess > lo && guess < hi) {
      if (fits(guess)) {
        if (guess + 1 >= hi || !fits(guess + 1)) return guess;
        lo = guess + 1;
        loFits = true;
      } else {
        if (guess - 1 > lo && fits(guess - 1)) return guess - 1;
        hi = guess - 1 > lo ? guess - 1 : guess;
      }
    }
  }
  if (!loFits && !fits(lo)) return lo;
  while (hi - lo > 1) {
    double mid = std::floor((lo + hi) / 2);
    if (fits(mid)) lo = mid;
    else hi = mid;
  }
  return lo;
}

}  // namespace engine
