// A phone's services played by the test: it records every call the game makes and answers
// success, failure or a cancelled dialog when the test says so, as events on the main loop.
// Installed for its lifetime; declare it before the GameHarness so it outlives the scene.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "services/platform.h"
#include "state/global.h"

namespace testing_support {

enum class Answer { Success, Failure, Cancel };

class FakeGamesService : public services::GamesServicePlugin {
 public:
  // The error codes the fake answers with; the game only logs them.
  static constexpr const char* FAILED_CODE = "8";
  static constexpr const char* CANCELLED_CODE = "16";
  static constexpr const char* ACCOUNT = "player-42";

  struct Stored {
    std::string name, content, description;
  };

  void init(bool savedGames, bool showPopups, const std::string& savedGamesName) override {
    calls.push_back("init");
    initSavedGames = savedGames;
    initPopups = showPopups;
    initName = savedGamesName;
  }
  bool isSignedIn() override { return signedIn; }
  void signIn() override { calls.push_back("signIn"); }
  void signOut() override { calls.push_back("signOut"); }
  void loadPlayerStats(bool forceReload) override {
    calls.push_back(forceReload ? "loadPlayerStats(fresh)" : "loadPlayerStats");
  }
  void loadGame(const std::string& name) override { calls.push_back("loadGame " + name); }
  void saveGame(const std::string& name, const std::string& content, const std::string& description) override {
    calls.push_back("saveGame " + name);
    stored.push_back({name, content, description});
  }

  // The service's answer to a sign-in (a cancelled account dialog is a failure with its code).
  void answerSignIn(Answer a) {
    using R = services::GamesServiceResult;
    if (a == Answer::Success) {
      signedIn = true;
      result.emit(R::SignInSuccess, ACCOUNT);
    } else {
      result.emit(R::SignInFailed, a == Answer::Cancel ? CANCELLED_CODE : FAILED_CODE);
    }
  }
  void answerSignOut(bool ok) {
    if (ok) signedIn = false;
    result.emit(ok ? services::GamesServiceResult::SignOutSuccess : services::GamesServiceResult::SignOutFailed, "");
  }
  void answerLoad(const std::string& content) { result.emit(services::GamesServiceResult::GameLoaded, content); }

  bool signedIn = false;
  std::vector<std::string> calls;
  std::vector<Stored> stored;
  bool initSavedGames = false, initPopups = false;
  std::string initName;
};

class FakeReview : public services::ReviewPlugin {
 public:
  void requestReviewInfo() override { calls.push_back("requestReviewInfo"); }
  void launchReviewFlow() override { calls.push_back("launchReviewFlow"); }
  // The store's answer to the information request; a cancel is the player closing the prompt.
  void answerInfo(Answer a) {
    if (a == Answer::Failure)
      infoFailed.emit();
    else
      infoSuccess.emit("info-1");
  }
  void answerFlow() { flowSuccess.emit(); }
  std::vector<std::string> calls;
};

class FakeGameCenter : public services::GameCenterModule {
 public:
  std::string authenticate() override {
    ++authentications;
    return "OK";
  }
  int getPendingEventCount() override { return static_cast<int>(events.size()); }
  std::string popPendingEvent() override {
    std::string e = events.empty() ? "" : events.front();
    if (!events.empty()) events.pop_front();
    // A module that keeps adding events while it is read.
    if (refill) events.push_back("again");
    return e;
  }
  bool isAuthenticated() override { return authenticated; }
  int authentications = 0;
  bool authenticated = false;
  bool refill = false;
  std::deque<std::string> events;
};

class FakeAppStoreReview : public services::AppStoreReviewModule {
 public:
  void requestReview() override { ++requests; }
  int requests = 0;
};

// Which plugins the phone offers; the name is what platformName() answers meanwhile.
struct FakePhone {
  explicit FakePhone(const std::string& platform, bool gamesService = true, bool review = true,
                     bool gameCenterModule = false, bool appStore = false) {
    state::Global::setPlatformName(platform);
    services::Platform p;
    if (gamesService) p.gamesService = &pgs;
    if (review) p.review = &store;
    if (gameCenterModule) p.gameCenter = &gameCenter;
    if (appStore) p.appStoreReview = &appStoreReview;
    services::setPlatform(p);
  }
  ~FakePhone() {
    services::setPlatform({});
    state::Global::setPlatformName("");
  }
  FakePhone(const FakePhone&) = delete;
  FakePhone& operator=(const FakePhone&) = delete;

  FakeGamesService pgs;
  FakeReview store;
  FakeGameCenter gameCenter;
  FakeAppStoreReview appStoreReview;
};

}  // namespace testing_support
