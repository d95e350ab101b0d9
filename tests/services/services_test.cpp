// The games service, Game Center and the store review as the game uses them: on a desktop with
// no plugin at all, and on a phone whose side the test plays (tests/support/fake_platform.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/scene_tree.h"
#include "fake_platform.h"
#include "game_harness.h"
#include "services/game_center.h"
#include "services/gps.h"
#include "state/global.h"
#include "windows/rate_game.h"
#include "windows/window_settings.h"

using testing_support::Answer;
using testing_support::FakePhone;
using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {

// The one name a cloud copy goes by: the tests expect it both in the loadGame call and on each
// copy they inspect, so saving and loading must agree on it.
constexpr const char* SNAPSHOT = "VRK_SAVED_SNAPSHOT";

// Matches the whole recorded string, argument included: "loadGame" alone would not find "loadGame
// VRK_SAVED_SNAPSHOT".
bool has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The game plus shortcuts to the two parts these tests press and question. Declare the FakePhone,
// and the LogCapture if there is one, before it: the game talks to the plugins and logs while it
// is being built, and reverse destruction then takes the game down first.
struct Phone : GameHarness {
  services::GPS& gps() { return *game().gps.get(); }
  windows::WindowSettings& settings() { return *gui().windowSettings; }
  // Lets the settings window find the game node (it looks every half second until it does).
  void settle() { seconds(0.6); }
};

// The first level file of a pack in the record's progress.
state::SaveValue& firstProgress(state::Global& g) {
  state::SaveValue none;
  state::SaveValue& packs = g.get_save_var("levelProgress", none);
  // Needs a record with at least one pack holding at least one level, since neither begin() is
  // checked. The result is a reference into the record, not a copy.
  return packs.begin().value().begin().value();
}

}  // namespace

// No FakePhone is made here, so each service has to cope with finding no plugin. The two seconds
// of frames before the counts would expose a message repeated per frame or by a later retry.
TEST(DesktopServices, SayOnceAtStartThatNothingIsThereAndDoNothing) {
  LogCapture log;
  GameHarness h;
  h.seconds(2);
  EXPECT_EQ(log.count("[PGSPG]: NOT SUPPORTED ON THIS PLATFORM"), 1u);
  EXPECT_EQ(log.count("[IGC]: Game Center module NOT found"), 1u);
  EXPECT_EQ(log.count("[IAP_REVIEW]: "), 1u) << "the missing review plugin is named once";

  services::GPS& gps = *h.game().gps.get();
  // Baseline taken after the start messages. Everything below, from the sign-in calls to a save,
  // must leave the log at this length.
  const size_t before = log.lines.size();
  EXPECT_FALSE(gps.is_signed_in());
  EXPECT_FALSE(h.game().gameCenter.get()->is_signed_in());
  gps.toggleSignIn();
  gps.sign_out();
  gps.requestReviewInfo();
  h.global().set_save_var("mute", true);
  // Saves are written off the frame thread; a larger level catalogue makes the record slower to
  // seal, so the check waits for the writer rather than racing it.
  h.global().waitForSaves();
  EXPECT_TRUE(std::filesystem::exists(h.global().saveFilePath())) << "the local save is written";
  h.seconds(1);
  EXPECT_EQ(log.lines.size(), before) << "nothing more is logged, not once a frame either";
}

// The phone does offer the plugin here, so the empty call list shows that the switch, not a
// missing plugin, keeps the service quiet. The tree is built by hand because the test needs a GPS
// node whose enabled flag was left off.
TEST(DisabledService, LeavesThePluginAloneAndSavesOnlyLocally) {
  FakePhone phone("Android");
  testing_support::TempDir data;
  engine::files::setUserDataDir(data.str());
  LogCapture log;
  {
    // The inner block ends the tree and its nodes while the temporary directory, the log and the
    // fake phone still exist, and before the user data directory is set again below.
    engine::SceneTree tree;
    auto* g = tree.root()->make<state::Global>();
    auto* gps = tree.root()->make<services::GPS>();  // enabled stays off
    tree.frame(1.0 / 60);
    g->init_save();
    EXPECT_TRUE(log.contains("[PGSPG]: DISABLED!"));
    EXPECT_FALSE(gps->is_signed_in());
    EXPECT_TRUE(phone.pgs.calls.empty());
    g->waitForSaves();
    EXPECT_TRUE(std::filesystem::exists(g->saveFilePath()));
  }
  engine::files::setUserDataDir("");
}

// Starting the game is enough to get one sign-in request; no button is pressed.
TEST(GamesService, StartInitialisesThePluginAndSignsIn) {
  FakePhone phone("Android");
  LogCapture log;
  Phone h;
  EXPECT_TRUE(phone.pgs.initSavedGames);
  EXPECT_TRUE(phone.pgs.initPopups);
  EXPECT_EQ(phone.pgs.initName, "androidGoogleSavedGames");
  EXPECT_TRUE(log.contains("[PGSPG]: signed in: false"));
  EXPECT_TRUE(log.contains("[PGSPG]: signing in..."));
  EXPECT_TRUE(log.contains("[PGSPG]:Is signed in: false"));
  EXPECT_EQ(std::count(phone.pgs.calls.begin(), phone.pgs.calls.end(), "signIn"), 1);

  // Already signed in: asking again is refused and says why.
  phone.pgs.signedIn = true;
  // The flag was set straight on the fake, with no answer sent, so the service has to ask the
  // plugin for its state. The count of signIn calls below therefore stays at 1.
  h.gps().sign_in();
  EXPECT_TRUE(log.contains("[PGSPG]: no pgs or already signed in (true)"));
  EXPECT_EQ(std::count(phone.pgs.calls.begin(), phone.pgs.calls.end(), "signIn"), 1);
}

// Each row gets a fresh phone and game, so no sign-in state carries over from one answer to the
// next.
TEST(GamesService, SignInAnswersDecideWhatIsLoadedAndTheRowsLabel) {
  struct Case {
    const char* name;
    Answer answer;
    bool shared;  // sharedShapshotEnabled
    bool loadsCloud;
    const char* label;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"success", Answer::Success, true, true, "GOOGLE PLAY SIGN OUT", "[PGSPG]: sign in success player-42"},
      {"success, no cloud copy", Answer::Success, false, false, "GOOGLE PLAY SIGN OUT", "[PGSPG]: sign in success"},
      {"failure", Answer::Failure, true, false, "GOOGLE PLAY SIGN IN", "[PGSPG]: sign in failed 8"},
      {"cancelled", Answer::Cancel, true, false, "GOOGLE PLAY SIGN IN", "[PGSPG]: sign in failed 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePhone phone("Android");
    LogCapture log;
    Phone h;
    h.settle();
    h.global().set_save_var("sharedShapshotEnabled", c.shared);
    EXPECT_EQ(h.settings().signIn->text(), "GOOGLE PLAY SIGN IN");
    EXPECT_TRUE(h.settings().signIn->visible);
    // Drops the calls made during the start and by the save above, leaving just those the answer
    // itself causes.
    phone.pgs.calls.clear();
    phone.pgs.answerSignIn(c.answer);
    // Player stats depend on the answer alone, while the cloud copy also needs the shared switch.
    // In the second row, success with shared false, the stats are loaded and the snapshot is not.
    EXPECT_EQ(has(phone.pgs.calls, "loadPlayerStats(fresh)"), c.answer == Answer::Success);
    EXPECT_EQ(has(phone.pgs.calls, std::string("loadGame ") + SNAPSHOT), c.loadsCloud);
    EXPECT_EQ(h.settings().signIn->text(), c.label);
    EXPECT_TRUE(log.contains(c.logged));
  }
}

TEST(GamesService, EverySaveSendsTheWholeRecordToTheCloudUnlessSwitchedOff) {
  FakePhone phone("Android");
  Phone h;
  // Forgets copies sent during the start, so the counts below are one per set_save_var.
  phone.pgs.stored.clear();
  // Signed out: the copy still goes to the service, which decides.
  h.global().set_save_var("mute", true);
  ASSERT_EQ(phone.pgs.stored.size(), 1u);
  const auto& copy = phone.pgs.stored.back();
  EXPECT_EQ(copy.name, SNAPSHOT);
  EXPECT_EQ(copy.description, "SAVED GAME SNAPSHOT");
  // The copy is compared with the full record, so sending just the changed "mute" would fail.
  EXPECT_EQ(state::SaveValue::parse(copy.content), h.global().savegame.record());

  // A text that is not UTF-8 still makes a copy (with replacement characters) and a local save.
  h.global().set_save_var("player_name", std::string("\xff\xfe bad"));
  EXPECT_EQ(phone.pgs.stored.size(), 2u);
  EXPECT_TRUE(state::SaveValue::accept(phone.pgs.stored.back().content));

  // Turning the switch off is itself a save, and it already sends nothing: the count is 2 before
  // this line and still 2 after both calls.
  h.global().set_save_var("sharedShapshotEnabled", false);
  h.global().set_save_var("mute", false);
  EXPECT_EQ(phone.pgs.stored.size(), 2u) << "switched off: no copy";
}

TEST(GamesService, ACloudSaveThatArrivesNeverReplacesTheLocalRecord) {
  struct Case {
    const char* name;
    std::string content;  // empty: built from the local record below
    const char* logged;
  };
  // A hundred thousand brackets that never close: the text must be turned down like any other
  // non-JSON, not bring the game down in the parser.
  std::string deep(100000, '[');
  const std::vector<Case> cases = {
      {"newer: more progress", "", "[PGSPG]: game loaded {"},
      {"older: an earlier version's record", R"({"version":0.1,"levelProgress":{}})", "[PGSPG]: game loaded {"},
      {"not JSON", "not a record", "[PGSPG]: game loaded, not JSON"},
      {"nested too deep", deep, "[PGSPG]: game loaded, not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePhone phone("Android");
    LogCapture log;
    Phone h;
    phone.pgs.answerSignIn(Answer::Success);
    ASSERT_TRUE(has(phone.pgs.calls, std::string("loadGame ") + SNAPSHOT));
    std::string content = c.content;
    if (content.empty()) {
      // Starts from a copy of this game's own record, so the cloud version differs just in the
      // first level's stars and score and cannot be turned down for its shape.
      state::SaveValue newer = h.global().savegame.record();
      state::SaveValue& entry = newer["levelProgress"].begin().value().begin().value();
      entry["stars"] = 3;
      entry["score"] = 9999;
      content = newer.dump();
    }
    const state::SaveValue local = h.global().savegame.record();
    // Counted after the sign-in, so a save set off by the loaded game would be the one thing to
    // raise it.
    const auto savedBefore = phone.pgs.stored.size();
    phone.pgs.answerLoad(content);
    // Runs a frame so that a change put off until the next one would show as well.
    h.step();
    EXPECT_EQ(h.global().savegame.record(), local);
    // In the first row the cloud copy holds 3 stars for this same level, so a merge of progress
    // would show up here.
    EXPECT_EQ(firstProgress(h.global())["stars"], 0);
    EXPECT_EQ(phone.pgs.stored.size(), savedBefore) << "nothing is saved because of it";
    EXPECT_TRUE(log.contains(c.logged));
  }
}

TEST(GamesService, EveryOtherResultIsOneLogLine) {
  FakePhone phone("Android");
  LogCapture log;
  Phone h;
  // Emitted directly with a line break after the comma; the expected log text has a space there,
  // which keeps the result on one line.
  phone.pgs.result.emit(services::GamesServiceResult::PlayerStatsLoaded, "{\"a\":1,\n\"b\":2}");
  phone.pgs.result.emit(services::GamesServiceResult::GameSaveFailed, "");
  EXPECT_TRUE(log.contains("[PGSPG]: player stats loaded {\"a\":1, \"b\":2}"));
  EXPECT_TRUE(log.contains("[PGSPG]: game save failed"));
}

// The label follows the service's answers, not the press: a press only sends the request, a
// refused sign-out leaves the text alone, and a granted one changes it.
TEST(GamesService, ToggleSignsOutAndTheLabelFollowsTheServicesAnswer) {
  FakePhone phone("Android");
  Phone h;
  phone.pgs.answerSignIn(Answer::Success);
  h.settle();
  ASSERT_EQ(h.settings().signIn->text(), "GOOGLE PLAY SIGN OUT");
  phone.pgs.calls.clear();
  h.settings().signIn->click();
  EXPECT_EQ(phone.pgs.calls, std::vector<std::string>{"signOut"});
  EXPECT_EQ(h.settings().signIn->text(), "GOOGLE PLAY SIGN OUT") << "unchanged until the service answers";
  phone.pgs.answerSignOut(false);
  EXPECT_EQ(h.settings().signIn->text(), "GOOGLE PLAY SIGN OUT");
  phone.pgs.answerSignOut(true);
  EXPECT_EQ(h.settings().signIn->text(), "GOOGLE PLAY SIGN IN");
  h.seconds(0.3);  // past the button's rest after a press
  // The same button now asks for the opposite, because the service has become signed out.
  h.settings().signIn->click();
  EXPECT_TRUE(has(phone.pgs.calls, "signIn"));
}

TEST(GamesService, WithoutThePluginTheSignInRowIsGone) {
  FakePhone phone("Android", false);
  Phone h;
  h.settle();
  EXPECT_FALSE(h.settings().signIn->visible);
  EXPECT_TRUE(h.settings().haptic->visible) << "the phone's other rows stay";
  EXPECT_TRUE(h.settings().review->visible);
}

// The steps form a chain: the press saves the rating and asks for the info, and only the info's
// arrival launches the flow. A failed request ends the chain, yet the window still closes.
TEST(StoreReview, FourStarsAskForTheReviewInfoAndItsArrivalLaunchesTheFlow) {
  struct Case {
    const char* name;
    Answer info;
    bool launches;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"info arrives", Answer::Success, true, "[IAP_REVIEW]: info success info-1"},
      {"info fails", Answer::Failure, false, "[IAP_REVIEW]: info failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePhone phone("Android");
    LogCapture log;
    Phone h;
    windows::RateGame& win = *h.gui().rateGame;
    win.open();
    h.seconds(0.6);
    // Star indexes start at 0, so index 3 is the fourth star and the saved rating is 4.
    win.starBg[3]->click();
    EXPECT_EQ(phone.store.calls, std::vector<std::string>{"requestReviewInfo"});
    EXPECT_EQ(h.global().get_save_var("ratedGame"), 4) << "saved before the store is asked";
    phone.store.answerInfo(c.info);
    // Checked with no frame in between: the launch must happen within the answer itself.
    EXPECT_EQ(has(phone.store.calls, "launchReviewFlow"), c.launches);
    EXPECT_TRUE(log.contains(c.logged));
    if (c.launches) {
      phone.store.answerFlow();
      EXPECT_TRUE(log.contains("[IAP_REVIEW]: flow success"));
    }
    h.seconds(0.6);
    EXPECT_FALSE(win.isUp());
  }
}

TEST(StoreReview, WhereThePlatformHasItsOwnPromptThatIsAskedInstead) {
  // The store review plugin is present too, so the empty list of store calls below shows that the
  // platform's own prompt takes precedence over it.
  FakePhone phone("iOS", false, true, true, true);
  Phone h;
  windows::RateGame& win = *h.gui().rateGame;
  win.open();
  h.seconds(0.6);
  win.starBg[4]->click();
  EXPECT_EQ(phone.appStoreReview.requests, 1);
  EXPECT_TRUE(phone.store.calls.empty());
}

// With nobody to ask, the rating must still finish: the window closes as it does after a normal
// one.
TEST(StoreReview, WithoutTheReviewPluginAFiveStarRatingAsksNothing) {
  FakePhone phone("Android", true, false);
  LogCapture log;
  Phone h;
  EXPECT_TRUE(log.contains("[IAP_REVIEW]: review plugin not found"));
  h.gui().rateGame->open();
  h.seconds(0.6);
  h.gui().rateGame->starBg[4]->click();
  h.seconds(0.6);
  EXPECT_FALSE(h.gui().rateGame->isUp());
  EXPECT_TRUE(phone.store.calls.empty());
}

TEST(StoreReview, ThePhonesRateRowOpensTheRatingWindow) {
  FakePhone phone("Android");
  Phone h;
  h.gui().showSettings();
  h.seconds(0.6);
  h.settings().review->click();
  h.seconds(0.6);
  EXPECT_TRUE(h.gui().rateGame->isUp());
}

TEST(GameCenter, AuthenticatesLogsItsEventsAndShowsTheStateOnTheRow) {
  FakePhone phone("iOS", false, false, true);
  // Queued before the game exists, so both events have to be picked up from the module's queue by
  // the running frames.
  phone.gameCenter.events = {"auth changed", "ready"};
  LogCapture log;
  Phone h;
  EXPECT_EQ(phone.gameCenter.authentications, 1);
  EXPECT_TRUE(log.contains("[IGC]: Game Center module found"));
  EXPECT_TRUE(log.contains("GameCenter authenticate result: OK."));
  h.step();
  EXPECT_TRUE(log.contains("GameCenter event: auth changed."));
  EXPECT_TRUE(log.contains("GameCenter event: ready."));
  EXPECT_TRUE(phone.gameCenter.events.empty());

  h.settle();
  EXPECT_EQ(h.settings().signIn->text(), "GAME CENTER SIGN IN");
  phone.gameCenter.authenticated = true;
  // The fake's flag changed without any event, so the row is told to read the state again.
  h.settings().updateSignedIn();
  EXPECT_EQ(h.settings().signIn->text(), "GAME CENTER SIGN OUT");
  h.settings().signIn->click();
  EXPECT_EQ(h.settings().signIn->text(), "GAME CENTER SIGN OUT") << "a press there changes nothing";

  // A module that adds an event for every one taken cannot hold up the frame.
  phone.gameCenter.refill = true;
  phone.gameCenter.events = {"one"};
  h.step(3);
  // Three frames give three lines: the first logs "one", the next two log "again" for the events
  // added in the meantime. Emptying the queue within a frame would never end, as each event taken
  // brings another.
  EXPECT_EQ(log.count("GameCenter event: again."), 2u);
}
