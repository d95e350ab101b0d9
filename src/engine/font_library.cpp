/*
 * Opens font files through SDL_ttf, keeps each opened size and measures text with them. Requests
 * go through font(), which rounds the size, looks for an open font and otherwise opens one from
 * the file's bytes held in memory. Open fonts keep reading from those bytes, so the bytes must
 * outlive them. Changing a face file closes every font, which makes pointers handed out earlier
 * invalid.
 */
#include "engine/font_library.h"

#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/log.h"

namespace engine {
namespace {
bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The whole file, or nothing when it cannot be read.
std::vector<unsigned char> readWhole(const std::string& path) {
  // Opening at the end lets tellg give the file size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
  if (size <= 0) return {};
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}
}  // namespace

int fontPixelSize(double size) {
  // Written as a negated test so that NaN also lands here. Otherwise 12.5 rounds to 13, and 0.3
  // rounds to 0 and is raised to 1.
  if (!(size > 0.0)) return FontLibrary::MIN_PIXEL_SIZE;
  return std::clamp(static_cast<int>(std::lround(size)), FontLibrary::MIN_PIXEL_SIZE, FontLibrary::MAX_PIXEL_SIZE);
}

FontLibrary& FontLibrary::get() {
  static FontLibrary instance;
  return instance;
}

FontLibrary::FontLibrary() {
  files_[0] = SYSTEM_REGULAR;
  files_[1] = SYSTEM_BOLD;
}

FontLibrary::~FontLibrary() {
  // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  closeAll();
  if (initialised_) TTF_Quit();
}

bool FontLibrary::ensureInit() {
  if (initialised_) return true;
  if (initFailed_) return false;
  if (TTF_Init() != 0) {
    log::error(std::string("fonts: cannot start the font library: ") + TTF_GetError());
    // Remembered for the life of the object, so a failed start is logged once and not retried,
    // even after closeAll.
    initFailed_ = true;
    return false;
  }
  initialised_ = true;
  return true;
}

void FontLibrary::setResourceRoot(const std::string& root) {
  closeAll();
  std::string regular = root + "/fonts/regular.ttf";
  std::string bold = root + "/fonts/bold.ttf";
  files_[0] = fileExists(regular) ? regular : SYSTEM_REGULAR;
  files_[1] = fileExists(bold) ? bold : SYSTEM_BOLD;
}

void FontLibrary::setFaceFile(FontFace face, std::string path) {
  closeAll();
  files_[static_cast<int>(face)] = std::move(path);
}

const std::string& FontLibrary::faceFile(FontFace face) const { return files_[static_cast<int>(face)]; }

TTF_Font* FontLibrary::font(FontFace face, double pixelSize) {
  int px = fontPixelSize(pixelSize);
  auto key = std::make_pair(static_cast<int>(face), px);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  const std::string& file = files_[key.first];
  if (failedFiles_.count(file) || !ensureInit()) return nullptr;
  auto bytes = fileBytes_.find(file);
  // An empty result is stored too, so the read is not repeated. Map entries stay in place as
  // others are added, which keeps the memory under open fonts valid.
  if (bytes == fileBytes_.end()) bytes = fileBytes_.emplace(file, readWhole(file)).first;
  // A file that cannot be read whole goes to SDL_ttf by name, which tells why it fails.
  TTF_Font* f = bytes->second.empty()
                    ? TTF_OpenFont(file.c_str(), px)
                    : TTF_OpenFontRW(SDL_RWFromConstMem(bytes->second.data(), int(bytes->second.size())), 1, px);
  if (!f) {
    log::warning("fonts: cannot open " + file + ": " + TTF_GetError());
    // Marked by file, not by size: one failure stops further sizes from being opened until
    // closeAll, while sizes already open are still returned above.
    failedFiles_[file] = true;
    return nullptr;
  }
  open_[key] = f;
  return f;
}

Vec2 FontLibrary::measure(const std::string& text, double pixelSize, FontFace face) {
  TTF_Font* f = font(face, pixelSize);
  if (!f) return {};
  int w = 0, h = 0;
  if (!text.empty() && TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {};
  return {static_cast<double>(w), static_cast<double>(TTF_FontLineSkip(f))};
}

double FontLibrary::lineHeight(double pixelSize, FontFace face) {
  TTF_Font* f = font(face, pixelSize);
  return f ? TTF_FontLineSkip(f) : 0.0;
}

void FontLibrary::closeAll() {
  // Fonts go before fileBytes_, since they read from it. Clearing failedFiles_ gives failed files
  // another try.
  for (auto& [key, f] : open_) TTF_CloseFont(f);
  open_.clear();
  fileBytes_.clear();
  failedFiles_.clear();
}

}  // namespace engine
