/*
 * Turns a text into placed lines. Setters drop the remembered fit and lay out again, while drawing
 * and line breaking both take their size from effectiveFontSize, so they agree on where lines
 * break.
 */
#include "engine/label.h"

#include "engine/canvas.h"
#include "engine/text_fit.h"

namespace engine {

Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
  mouseFilter = MouseFilter::Ignore;
}

void Label::changed() {
  cachedFit_ = -1;
  relayout();
}

void Label::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  changed();
}

void Label::setFontSize(double size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  changed();
}

void Label::setFace(FontFace face) {
  face_ = face;
  changed();
}

void Label::setAutowrap(bool on) {
  autowrap_ = on;
  changed();
}

void Label::setFitToRect(bool on) {
  fit_ = on;
  changed();
}

double Label::effectiveFontSize() const {
  if (!fit_) return fontSize_;
  // -1 means no answer yet; comparing the box catches a resize, which passes through no setter
  // here.
  if (cachedFit_ < 0 || cachedFitBox_ != size()) {
    cachedFitBox_ = size();
    cachedFit_ = fitFontSize(text_, size(), fontSize_, minFontSize, autowrap_, face_);
  }
  return cachedFit_;
}

std::vector<std::string> Label::lines() const {
  double fs = effectiveFontSize();
  return wrapText(text_, fs, autowrap_ ? size().x : 0.0, face_);
}

Vec2 Label::contentMinSize() const {
  // Wrapped or fitted text follows the rectangle, so a minimum taken from it would make the size
  // depend on itself.
  if (autowrap_ || fit_) return {};
  return measureLines(lines(), fontSize_, face_);
}

void Label::draw(Canvas& canvas) {
  if (text_.empty()) return;
  double fs = effectiveFontSize();
  auto ls = lines();
  FontLibrary& fonts = FontLibrary::get();
  double lineH = fonts.lineHeight(fs, face_);
  double total = lineH * double(ls.size());
  double y = 0;
  // Two lines of 20 in a box 100 tall start at y = 30; text taller than the box gets a negative y
  // and sticks out equally at both ends.
  if (vAlign == VAlign::Center) y = (size().y - total) / 2;
  else if (vAlign == VAlign::Bottom) y = size().y - total;
  Color c = color * selfModulate;
  for (const auto& line : ls) {
    double w = fonts.measure(line, fs, face_).x;
    double x = 0;
    if (hAlign == HAlign::Center) x = (size().x - w) / 2;
    else if (hAlign == HAlign::Right) x = size().x - w;
    canvas.drawText(line, {x, y}, fs, c, face_);
    y += lineH;
  }
}

}  // namespace engine
