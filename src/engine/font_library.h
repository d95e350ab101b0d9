// TrueType fonts at any size, opened once per (face, pixel size), and text measurement.
// Faces come from the resource root's fonts/ folder when present, else the system's DejaVu.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontFace {
  Regular,
  Bold,
};

class FontLibrary {
 public:
  // System fonts used when the resources carry none (Debian package fonts-dejavu-core).
  static constexpr const char* SYSTEM_REGULAR = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* SYSTEM_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Sizes are clamped to this range in pixels.
  static constexpr int MIN_PIXEL_SIZE = 1;
  static constexpr int MAX_PIXEL_SIZE = 512;

  static FontLibrary& get();
  ~FontLibrary();

  // Looks for fonts/regular.ttf and fonts/bold.ttf under the resource root; missing ones
  // fall back to the system fonts. Closes every open font.
  void setResourceRoot(const std::string& root);
  // Uses this file for a face (closes the face's open sizes).
  void setFaceFile(FontFace face, std::string path);
  const std::string& faceFile(FontFace face) const;

  // The font at this pixel size (rounded, clamped); null when the file cannot be opened
  // (logged once per file).
  TTF_Font* font(FontFace face, double pixelSize);
  // Width and height in pixels of one line of UTF-8 text at this size; height is the font's
  // line height even for empty text. Zero size when the font is missing.
  Vec2 measure(const std::string& text, double pixelSize, FontFace face = FontFace::Regular);
  // Line height in pixels at this size.
  double lineHeight(double pixelSize, FontFace face = FontFace::Regular);

  // Closes every font (at shutdown; fonts reopen on demand).
  void closeAll();

 private:
  FontLibrary();
  bool ensureInit();

  std::string files_[2];
  std::map<std::pair<int, int>, TTF_Font*> open_;
  // Each face file read once: every size opens from these bytes, and FreeType reads its glyphs
  // from memory instead of seeking in the file for each one.
  std::map<std::string, std::vector<unsigned char>> fileBytes_;
  std::map<std::string, bool> failedFiles_;
  bool initialised_ = false;
  bool initFailed_ = false;
};

// A font size rounded and clamped to the pixel sizes the font library opens.
int fontPixelSize(double size);

}  // namespace engine
