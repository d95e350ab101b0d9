// A text label: font size in interface units, colour, alignment, wrapping, and an option to
// shrink the font until the text fits the label's rectangle.
#pragma once

#include <string>
#include <vector>

#include "engine/control.h"
#include "engine/font_library.h"

namespace engine {

enum class HAlign {
  Left,
  Center,
  Right,
};

enum class VAlign {
  Top,
  Center,
  Bottom,
};

class Label : public Control {
 public:
  explicit Label(std::string name = "Label", std::string text = "");

  void setText(std::string text);
  const std::string& text() const { return text_; }
  // In interface units (any real value; drawn at the nearest whole pixel size).
  void setFontSize(double size);
  double fontSize() const { return fontSize_; }
  void setFace(FontFace face);
  FontFace face() const { return face_; }
  // Wraps lines at the label's width.
  void setAutowrap(bool on);
  bool autowrap() const { return autowrap_; }
  // Shrinks the font (never below minFontSize) until the text fits the rectangle.
  void setFitToRect(bool on);
  bool fitToRect() const { return fit_; }
  double minFontSize = 6.0;

  Color color{1, 1, 1, 1};
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;

  // The size the text is drawn at now (fontSize, or less when fitted).
  double effectiveFontSize() const;
  // The lines as drawn now.
  std::vector<std::string> lines() const;

  // A one-line label needs its text's size; wrapped or fitted ones need nothing.
  Vec2 contentMinSize() const override;
  void draw(Canvas& canvas) override;

 private:
  void changed();

  std::string text_;
  double fontSize_ = 32.0;
  FontFace face_ = FontFace::Regular;
  bool autowrap_ = false;
  bool fit_ = false;
  // Fitting measures the text many times; remember the last answer.
  mutable double cachedFit_ = -1;
  mutable Vec2 cachedFitBox_{};
};

}  // namespace engine
