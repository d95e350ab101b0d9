// The rating window: one to five stars. A satisfied player is sent to the store's review prompt,
// a dissatisfied one is offered the feedback e-mail.
#pragma once

#include <array>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "windows/window_base.h"

namespace windows {

class RateGame : public WindowBase {
 public:
  static constexpr int STARS = 5;
  // A rating from this on asks the store for a review.
  static constexpr int REVIEW_FROM = 4;
  // Game seconds between the review request and the window closing by itself.
  static constexpr double CLOSE_AFTER_REVIEW = 0.5;

  RateGame();

  // 1 to 5 once chosen; 0 before.
  int rating = 0;
  engine::Label* title = nullptr;
  engine::Label* message = nullptr;
  // starBg0..starBg4 under windowPanel/stars; each holds its star picture `star`.
  std::array<engine::Button*, STARS> starBg{};
  std::array<engine::Control*, STARS> star{};
  engine::Button* feedbackBtn = nullptr;
  engine::Button* laterBtn = nullptr;

  // The feedback button asks for the feedback e-mail (the GUI opens the mail program).
  engine::Signal<> feedbackRequested;

  // Records the opening time, then fades in.
  void open() override;
  void onStarPressed(int k);
  // The store's review: the App Store module's prompt where there is one, else the games
  // service's review flow; on a desktop neither is there and nothing happens.
  void request_review();
  void onFeedbackPressed();
  void onLaterPressed();
  void goBack() override { onLaterPressed(); }

 protected:
  void layoutFor(double ratio) override;
  bool focusable(const engine::Button* b) const override;

 private:
  void enableFeedback(bool on);
  bool feedbackEnabled_ = false;
};

}  // namespace windows
