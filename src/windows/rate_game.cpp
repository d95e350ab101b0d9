/*
 * Collects a star rating and sends the player one of two ways by its value. onStarPressed() lights
 * the stars, stores the rating and then either requests a store review and closes after a short
 * delay, or enables the feedback button and stays open. The feedback and later handlers save
 * before they dismiss the window, and the review path saves inside request_review(). The feedback
 * button's state is held in a flag, in the button's own disabled field and in its opacity, which
 * enableFeedback() changes together.
 */
#include "windows/rate_game.h"

#include "engine/scene_tree.h"
#include "game/game.h"
#include "services/gps.h"
#include "services/platform.h"
#include "state/global.h"
#include "windows/hud_star.h"
#include "windows/window_style.h"

namespace windows {

namespace {
constexpr engine::Color AMBER{1.0f, 0.78f, 0.25f, 1.0f};
// The feedback button's opacity until a low rating makes it useful.
constexpr double FEEDBACK_IDLE = 0.5;

// A star place: a dark disc the star picture sits on.
class StarPlace : public engine::Button {
 public:
  explicit StarPlace(std::string name) : engine::Button(std::move(name)) {
    cooldownAfterPress = 0.25;
    normalLook.fill = {0.05f, 0.06f, 0.08f, 0.85f};
    normalLook.cornerRadius = 999;
    normalLook.border = {1, 1, 1, 0.3f};
    normalLook.borderWidth = 2;
    hoverLook = normalLook;
    hoverLook.fill = {0.16f, 0.17f, 0.21f, 0.95f};
    pressedLook = hoverLook;
  }
};
}  // namespace

RateGame::RateGame() : WindowBase("rateGame") {
  title = windowPanel->make<engine::Label>("title", "ENJOYING VARNOCK?");
  title->setFace(engine::FontFace::Bold);
  title->color = AMBER;
  title->hAlign = engine::HAlign::Center;
  title->vAlign = engine::VAlign::Center;
  title->setFitToRect(true);
  message = caption(windowPanel, "message", "Tap a star to rate the game.", 28);
  message->hAlign = engine::HAlign::Center;
  message->vAlign = engine::VAlign::Center;
  message->setAutowrap(true);
  message->setFitToRect(true);

  auto* stars = windowPanel->make<engine::Control>("stars");
  stars->mouseFilter = engine::MouseFilter::Ignore;
  std::vector<engine::Button*> entries;
  for (int k = 0; k < STARS; ++k) {
    starBg[k] = stars->add(std::make_unique<StarPlace>("starBg" + std::to_string(k)));
    star[k] = starBg[k]->add(std::make_unique<HudStar>("star"));
    // The picture fills the middle 72 percent of its disc, leaving a dark rim around it.
    star[k]->setAnchors(0.14, 0.14, 0.86, 0.86);
    star[k]->hide();
    // k is captured by value, so each button keeps its own zero-based index after the loop ends.
    starBg[k]->pressed.connect([this, k] { onStarPressed(k); });
    entries.push_back(starBg[k]);
  }
  feedbackBtn = windowPanel->make<engine::Button>("feedbackBtn", "SEND FEEDBACK");
  laterBtn = windowPanel->make<engine::Button>("later", "LATER");
  styleMenuButton(feedbackBtn, true);
  styleMenuButton(laterBtn);
  feedbackBtn->pressed.connect([this] { onFeedbackPressed(); });
  laterBtn->pressed.connect([this] { onLaterPressed(); });
  entries.push_back(feedbackBtn);
  entries.push_back(laterBtn);
  setEntries(entries);
  // Has to come after styleMenuButton(), because it copies the button's normal look.
  enableFeedback(false);
}

bool RateGame::focusable(const engine::Button* b) const {
  if (b == feedbackBtn && !feedbackEnabled_) return false;
  return WindowBase::focusable(b);
}

// The disabled look is a copy of the normal one, so only the lower opacity shows that the button
// is locked.
void RateGame::enableFeedback(bool on) {
  feedbackEnabled_ = on;
  feedbackBtn->disabled = !on;
  feedbackBtn->disabledLook = feedbackBtn->normalLook;
  feedbackBtn->setOpacity(on ? 1.0 : FEEDBACK_IDLE);
}

void RateGame::open() {
  // Written on opening, so the time counts even if the player leaves without rating.
  if (auto* g = state::Global::instance()) g->set_save_var("lastReviewRequest", g->unixTime());
  WindowBase::open();
}

// k is zero-based: k = 2 lights stars 0 to 2 and stores a rating of 3, which enables feedback,
// while k = 3 stores 4 and asks for a review. A later press replaces the earlier rating and
// relights the row.
void RateGame::onStarPressed(int k) {
  for (int i = 0; i < STARS; ++i) star[i]->setVisible(i <= k);
  rating = k + 1;
  if (auto* g = state::Global::instance()) g->set_save_var("ratedGame", rating);
  if (rating >= REVIEW_FROM) {
    message->setText("Thank you!");
    request_review();
    engine::SceneTree* t = tree();
    // Without a scene tree there is no timer, and the window stays until the player closes it.
    if (!t) return;
    engine::Weak<RateGame> self(this);
    t->createTimer(CLOSE_AFTER_REVIEW, false, true, this)->timeout.connect([self] {
      // dismiss() is used because close() would be ignored if the window were not yet fully
      // opaque. The weak pointer covers a window destroyed before the timer ends.
      if (auto* w = self.get()) w->dismiss();
    });
    return;
  }
  message->setText("Thank you! Tell us what would make it better.");
  enableFeedback(true);
}

// Saves first, so the new rating is handed to save() before any store prompt starts. The App Store
// module wins when present; otherwise the games service is asked only if the global, the game and
// the service all exist.
void RateGame::request_review() {
  if (auto* g = state::Global::instance()) g->save();
  if (auto* appStore = services::platform().appStoreReview) {
    appStore->requestReview();
    return;
  }
  game::Game* game = state::Global::instance() ? state::Global::get().game.get() : nullptr;
  if (services::GPS* gps = game ? game->gps.get() : nullptr) gps->requestReviewInfo();
}

void RateGame::onFeedbackPressed() {
  if (auto* g = state::Global::instance()) g->save();
  feedbackRequested.emit();
  dismiss();
}

void RateGame::onLaterPressed() {
  if (auto* g = state::Global::instance()) g->save();
  dismiss();
}

void RateGame::layoutFor(double ratio) {
  const bool portrait = ratio < 1.0;
  if (portrait)
    windowPanel->setAnchors(0.06, 0.3, 0.94, 0.7);
  else
    windowPanel->setAnchors(0.25, 0.2, 0.75, 0.8);
  windowPanel->setOffsets(0, 0, 0, 0);
  const double s = portrait ? 1.5 : 1.0;
  title->setFontSize(44 * s);
  title->setAnchors(0, 0, 1, 0);
  title->setOffsets(30, 24, -30, 24 + 60 * s);
  message->setFontSize(28 * s);
  message->setAnchors(0, 0, 1, 0);
  message->setOffsets(40, 30 + 64 * s, -40, 30 + 110 * s);
  // Looked up by the name given in the constructor, and the result is used without a null test, so
  // both names must change together.
  auto* stars = static_cast<engine::Control*>(windowPanel->findChild("stars"));
  // In landscape the row is 5 * 76 + 4 * 14 = 436 wide, in portrait 1.5 times that, 654. It is
  // centred on the panel and lowered by 10 * s.
  const double d = 76 * s, gap = 14 * s, w = STARS * d + (STARS - 1) * gap;
  stars->setAnchors(0.5, 0.5, 0.5, 0.5);
  stars->setOffsets(-w / 2, -d / 2 + 10 * s, w / 2, d / 2 + 10 * s);
  for (int k = 0; k < STARS; ++k) {
    starBg[k]->setAnchors(0, 0, 0, 0);
    // Positions are relative to the row: in landscape the disc with k = 2 spans 180 to 256.
    starBg[k]->setOffsets(k * (d + gap), 0, k * (d + gap) + d, d);
  }
  feedbackBtn->setFontSize(26 * s);
  laterBtn->setFontSize(26 * s);
  feedbackBtn->setAnchors(0.5, 1, 0.5, 1);
  feedbackBtn->setOffsets(-250 * s, -28 - 64 * s, -12 * s, -28);
  laterBtn->setAnchors(0.5, 1, 0.5, 1);
  laterBtn->setOffsets(12 * s, -28 - 64 * s, 250 * s, -28);
}

}  // namespace windows
