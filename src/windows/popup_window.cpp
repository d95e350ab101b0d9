/*
 * Shows one reusable card with a text and either a single OK button or a Yes/No pair.
 * showMessage() drops the old listeners, fills the labels, picks the buttons and then calls
 * open(), which resets the answer state and lets the base window lay out, focus and fade. OK and
 * Yes emit `yes` and then go through close(); No goes straight to close(), which emits `closed`.
 * Listeners therefore have to be connected after showMessage(), once for each message.
 */
#include "windows/popup_window.h"

#include "engine/text_fit.h"
#include "windows/window_style.h"

#include <algorithm>

#include "game/game.h"
#include "game/level.h"
#include "state/global.h"

namespace windows {

namespace {
// The message is drawn at this fraction of its nominal size: the nominal sizes were made for a
// label shown at half scale.
constexpr double MESSAGE_TEXT_SCALE = 0.5;
constexpr double TITLE_SIZE = 44.0;
constexpr engine::Color TITLE_COLOUR{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color GREEN{0.35f, 0.85f, 0.4f, 1};
constexpr engine::Color RED{0.95f, 0.3f, 0.28f, 1};
}  // namespace

PopupWindow::PopupWindow() : WindowBase("popup") {
  titleLabel_ = windowPanel->make<engine::Label>("title");
  titleLabel_->setFontSize(TITLE_SIZE);
  titleLabel_->setFace(engine::FontFace::Bold);
  titleLabel_->color = TITLE_COLOUR;
  titleLabel_->hAlign = engine::HAlign::Center;
  titleLabel_->vAlign = engine::VAlign::Center;
  titleLabel_->setFitToRect(true);

  messageLabel_ = windowPanel->make<engine::Label>("message");
  messageLabel_->setAutowrap(true);
  messageLabel_->setFitToRect(true);
  messageLabel_->minFontSize = 6;
  messageLabel_->hAlign = engine::HAlign::Center;
  messageLabel_->vAlign = engine::VAlign::Center;

  ok_ = windowPanel->make<engine::Button>("ok", "OK");
  yesBtn_ = windowPanel->make<engine::Button>("yes", "OK");
  noBtn_ = windowPanel->make<engine::Button>("no", "CANCEL");
  for (auto* b : {ok_, yesBtn_, noBtn_}) styleMenuButton(b);

  // OK emits `yes` too, so a caller can wait for the acknowledgement of a notice just as for a
  // Yes.
  ok_->pressed.connect([this] {
    yes.emit();
    close();
  });
  yesBtn_->pressed.connect([this] {
    yes.emit();
    close();
  });
  noBtn_->pressed.connect([this] { close(); });
  setEntries({ok_, yesBtn_, noBtn_});
}

// Loses a tenth of a unit for each character past 100 and stops at 6: 100 characters give 70, 200
// give 60, and 740 or more give 6. showMessage() then halves the result.
double PopupWindow::messageFontSize(size_t length) {
  if (length <= 100) return DEFAULT_TEXT_SIZE;
  return std::max(6.0, DEFAULT_TEXT_SIZE - (static_cast<double>(length) - 100.0) * 0.1);
}

void PopupWindow::showMessage(const std::string& message, const std::string& title, bool yesNo, bool danger) {
  yes.disconnectAll();
  closed.disconnectAll();
  // Sized by characters, not bytes, so a German or Russian text is not shrunk for its letters.
  messageLabel_->setFontSize(messageFontSize(engine::characterCount(message)) * MESSAGE_TEXT_SCALE);
  messageLabel_->setText(engine::tabsAsSpaces(message));
  titleLabel_->setText(title);
  ok_->setVisible(!yesNo);
  yesBtn_->setVisible(yesNo);
  noBtn_->setVisible(yesNo);
  yesBtn_->modulate = yesNo ? (danger ? RED : GREEN) : WHITE;
  // The texts and button visibility have to be set by now, because opening lays out by whether
  // there is a title and focuses the first visible button. Opening also resets the Yes text, so a
  // caller's setOkLabelText() must follow showMessage().
  open();
  // A dangerous question starts on the safe answer.
  if (yesNo && danger) focusButton(noBtn_);
}

// With no global, game or level, the notice opens with an empty message.
void PopupWindow::showLevelInfo() {
  auto* global = state::Global::instance();
  game::Game* g = global ? global->game.get() : nullptr;
  game::Level* level = g ? g->currentLevel.get() : nullptr;
  showMessage(level ? level->info : std::string(), "");
}

void PopupWindow::setOkLabelText(const std::string& text) { yesBtn_->setText(text); }

void PopupWindow::open() {
  answered_ = false;
  setOkLabelText("OK");
  WindowBase::open();
}

void PopupWindow::close() {
  // Set before the signal, so a `closed` listener that asks isUp() already gets false.
  answered_ = true;
  closed.emit();
  WindowBase::close();
}

void PopupWindow::layoutFor(double ratio) {
  // Portrait screens get a taller, nearly full-width card.
  if (ratio < 1.0)
    windowPanel->setAnchors(0.06, 0.28, 0.94, 0.72);
  else
    windowPanel->setAnchors(0.2, 0.2, 0.8, 0.8);
  windowPanel->setOffsets(0, 0, 0, 0);

  bool hasTitle = !titleLabel_->text().empty();
  titleLabel_->setVisible(hasTitle);
  titleLabel_->setAnchors(0, 0, 1, 0);
  titleLabel_->setOffsets(24, 18, -24, 78);
  messageLabel_->setAnchors(0, 0, 1, 1);
  // Without a title the message starts at 32 instead of 86 and takes over the free space.
  messageLabel_->setOffsets(36, hasTitle ? 86 : 32, -36, -110);

  ok_->setAnchors(0.5, 1, 0.5, 1);
  ok_->setOffsets(-110, -92, 110, -28);
  yesBtn_->setAnchors(0.5, 1, 0.5, 1);
  // Yes and No share the row of OK, each 220 wide with a gap of 40 around the centre line;
  // showMessage() never shows OK together with them.
  yesBtn_->setOffsets(-240, -92, -20, -28);
  noBtn_->setAnchors(0.5, 1, 0.5, 1);
  noBtn_->setOffsets(20, -92, 240, -28);
}

}  // namespace windows
