// The one message window of the game: notices and yes/no questions. Callers show a message, then
// connect to `yes` or `closed` (showing a message drops every earlier listener).
#pragma once

#include <string>

#include "engine/button.h"
#include "engine/control.h"
#include "engine/label.h"
#include "engine/signal.h"

namespace windows {

class PopupWindow : public engine::Control {
 public:
  // Message font size for messages of up to 100 characters.
  static constexpr int DEFAULT_TEXT_SIZE = 70;
  // Fade lengths, game seconds.
  static constexpr double FADE_IN = 0.5;
  static constexpr double FADE_OUT = 0.3;

  PopupWindow();

  // Announced when the window starts to close, whichever button closed it.
  engine::Signal<> closed;
  // Announced when OK or Yes is pressed, before `closed`.
  engine::Signal<> yes;

  void showMessage(const std::string& message, const std::string& title = "", bool yesNo = false,
                   bool danger = false);
  // Shows the current level's information text as a notice without a title.
  void showLevelInfo();
  void open();
  void close();
  void setOkLabelText(const std::string& text);

  // The message font size for a message of this many characters.
  static double messageFontSize(size_t length);

  // For tests and the trace.
  bool shown() const { return isVisibleInTree(); }
  const std::string& title() const { return titleLabel_->text(); }
  const std::string& message() const { return messageLabel_->text(); }
  engine::Button* okButton() const { return ok_; }
  engine::Button* yesButton() const { return yesBtn_; }
  engine::Button* noButton() const { return noBtn_; }
  engine::Label* messageLabel() const { return messageLabel_; }
  engine::Label* titleLabel() const { return titleLabel_; }

  void enterTree() override;

 private:
  void layout();
  engine::Control* panel_ = nullptr;
  engine::Label* titleLabel_ = nullptr;
  engine::Label* messageLabel_ = nullptr;
  engine::Button* ok_ = nullptr;
  engine::Button* yesBtn_ = nullptr;
  engine::Button* noBtn_ = nullptr;
};

}  // namespace windows
