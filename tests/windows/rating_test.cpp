// The rating window and its schedule after a finished level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "game_harness.h"
#include "hud/url_opener.h"
#include "services/gps.h"
#include "windows/level_finished.h"
#include "windows/popup_window.h"
#include "windows/rate_game.h"

using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {
// Times are in seconds, the unit of the clock replaced below, so offsets from INSTALL can be added
// directly.
constexpr std::int64_t INSTALL = 1'700'000'000;
constexpr std::int64_t HOUR = 3600, DAY = 24 * HOUR;

// A game whose clock is the member now, so a test moves days ahead by changing that value.
struct Rating : GameHarness {
  Rating() {
    // The function reads now through this at each call, so later changes take effect at once. The
    // member already has its value here, because initializers run before the constructor's body.
    global().unixTime = [this] { return now; };
    global().set_save_var("installTime", INSTALL);
  }
  windows::RateGame& win() { return *gui().rateGame; }
  std::int64_t now = INSTALL;
};
}  // namespace

TEST(RatingSchedule, OpensOnlyWhenItsTimesHaveComeAndTheRatingAllows) {
  struct Case {
    const char* name;
    int ratedGame;
    std::int64_t lastReviewRequest;  // -1: never opened
    std::int64_t now;
    bool opens;
  };
  // Ten days after the installation the 36 hours are long over, so only the last request and the
  // rating decide these cases.
  const std::int64_t later = INSTALL + 10 * DAY;
  // Both limits are strict: 36 hours is 129600 seconds and opens nothing, 129601 does. The same
  // holds for five days, 432000 seconds, after the last request.
  const std::vector<Case> cases = {
      {"first day", -1, -1, INSTALL + 2 * HOUR, false},
      {"exactly 36 hours", -1, -1, INSTALL + 36 * HOUR, false},
      {"just past 36 hours", -1, -1, INSTALL + 36 * HOUR + 1, true},
      {"asked 5 days ago to the second", -1, later, later + 5 * DAY, false},
      {"asked more than 5 days ago", -1, later, later + 5 * DAY + 1, true},
      {"three stars, asked long ago", 3, later, later + 30 * DAY, true},
      {"four stars never again", 4, -1, INSTALL + 400 * DAY, false},
      {"five stars never again", 5, later, later + 400 * DAY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rating r;
    r.global().set_save_var("ratedGame", c.ratedGame);
    r.global().set_save_var("lastReviewRequest", c.lastReviewRequest);
    r.now = c.now;
    EXPECT_EQ(r.gui().launchRateGameIfNeeded(), c.opens);
    r.step();
    EXPECT_EQ(r.win().isUp(), c.opens);
    // Opening stamps the current time as the last request, which starts the five days anew. A
    // refusal leaves the old value, including -1.
    EXPECT_EQ(r.global().get_save_var("lastReviewRequest"), c.opens ? c.now : c.lastReviewRequest);
  }
}

TEST(RatingSchedule, ClosingTheResultsWindowOffersIt) {
  Rating r;
  // Two days are 48 hours, past the limit of 36.
  r.now = INSTALL + 2 * DAY;
  r.loadLevel("CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER", 0);
  r.seconds(0.6);
  r.gui().popup->okButton()->click();
  r.seconds(0.6);
  r.gui().levelFinished->openResults(500, 30, 0, 0, 3, "c");
  r.seconds(0.6);
  r.gui().levelFinished->closeBtn->click();
  r.seconds(0.6);
  EXPECT_EQ(r.gui().screen(), "rating");
  // The next finished level, a day later, is not asked about again.
  r.win().laterBtn->click();
  r.seconds(0.6);
  // One day is within the five days since the window opened, so closing the results leads back to
  // the level.
  r.now += DAY;
  r.gui().levelFinished->openResults(500, 30, 0, 0, 3, "c");
  r.seconds(0.6);
  r.gui().levelFinished->closeBtn->click();
  r.seconds(0.6);
  EXPECT_EQ(r.gui().screen(), "level");
}

TEST(RatingWindow, LowRatingsOfferFeedbackHighOnesAskTheStore) {
  // The fake phone has to exist before the game is built, which finds its platform at start.
  testing_support::FakePhone phone("Android");
  Rating r;
  auto reviews = [&] { return std::count(phone.store.calls.begin(), phone.store.calls.end(), "requestReviewInfo"); };
  std::vector<std::string> opened;
  hud::setUrlHandler([&](const std::string& url) { opened.push_back(url); });
  r.win().open();
  r.seconds(0.6);
  EXPECT_TRUE(r.win().feedbackBtn->disabled) << "no feedback before a rating";
  // Star indices count from 0, so the third star gives a rating of 3.
  r.win().starBg[2]->click();
  EXPECT_EQ(r.global().get_save_var("ratedGame"), 3);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(r.win().star[k]->visible, k <= 2);
  EXPECT_FALSE(r.win().feedbackBtn->disabled);
  EXPECT_EQ(reviews(), 0);
  r.seconds(1);
  EXPECT_TRUE(r.win().isUp()) << "three stars leave the window open";

  r.win().starBg[3]->click();
  EXPECT_EQ(r.global().get_save_var("ratedGame"), 4);
  EXPECT_EQ(reviews(), 1);
  // At 0.4 seconds the window is still up; the next 0.2 bring it to 0.6, past the half second.
  r.seconds(0.4);
  EXPECT_TRUE(r.win().isUp());
  r.seconds(0.2);
  EXPECT_FALSE(r.win().isUp()) << "closes by itself half a second after the review request";

  r.win().open();
  r.seconds(0.6);
  r.win().starBg[0]->click();
  r.seconds(0.3);
  r.win().feedbackBtn->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u);
  hud::setUrlHandler(nullptr);
}

TEST(RatingWindow, TheDesktopHasNoStoreAndSaysSoOnce) {
  // Capturing starts before the game is built, because the line is written while it starts.
  LogCapture log;
  Rating r;
  r.win().open();
  r.seconds(0.6);
  r.win().starBg[4]->click();
  r.seconds(1);
  r.win().open();
  r.seconds(0.6);
  r.win().starBg[4]->click();
  r.seconds(1);
  EXPECT_EQ(log.count("[IAP_REVIEW]: "), 1u) << "said at start, not at each request";
  EXPECT_FALSE(r.game().gps.get()->hasReview());
}
