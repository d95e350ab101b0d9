// The one message window of the game: notices and yes/no questions. Callers show a message, then
// connect to `yes` or `closed` (showing a message drops every earlier listener).
#pragma once

#include <string>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "windows/window_base.h"

namespace windows {

class PopupWindow : public WindowBase {
 public:
  // Message font size for messages of up to 100 characters.
  static constexpr int DEFAULT_TEXT_SIZE = 70;
  PopupWindow();

  // Announced when the window starts to close, whichever button closed it.
  engine::Signal<> closed;
  // Announced when OK or Yes is pressed, before `closed`.
  engine::Signal<> yes;

  void showMessage(const std::string& message, const std::string& title = "", bool yesNo = false,
                   bool danger = false);
  // Shows the current level's information text as a notice without a title.
  void showLevelInfo();
  // Sets the Yes text to "OK" and fades in from transparent (also when already shown).
  void open() override;
  // Announces `closed` at once; then fades out if fully opaque.
  void close() override;
  void setOkLabelText(const std::string& text);
  // Back closes the window as No would (a notice announces only `closed`).
  void goBack() override { close(); }
  // Once answered the window no longer takes the keys, also when it was closed while fading in
  // and stays on screen.
  bool isUp() const override { return WindowBase::isUp() && !answered_; }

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


 protected:
  void layoutFor(double ratio) override;

 private:
  engine::Label* titleLabel_ = nullptr;
  engine::Label* messageLabel_ = nullptr;
  engine::Button* ok_ = nullptr;
  engine::Button* yesBtn_ = nullptr;
  engine::Button* noBtn_ = nullptr;
  bool answered_ = false;
};

}  // namespace windows
