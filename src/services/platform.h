// What the game asks of the phone platforms' own services, and what it hears back. Each service
// is a plugin the platform may lack: a desktop has none of them, so every handle here is null
// there and the nodes that use them (services::GPS, services::GameCenter) do nothing.
#pragma once

#include <string>

#include "engine/signal.h"

namespace services {

// The results the games service reports back, each as one event on the main loop.
enum class GamesServiceResult {
  SignInSuccess,      // argument: the account id
  SignInFailed,       // argument: the service's error code
  SignOutSuccess,
  SignOutFailed,
  GameSaved,          // the cloud save was stored
  GameSaveFailed,
  GameLoaded,         // argument: the cloud save's content text
  GameLoadFailed,
  NewSaveCreated,     // argument: the cloud save's name
  PlayerInfoLoaded,   // argument: JSON text
  PlayerInfoFailed,
  PlayerStatsLoaded,  // argument: JSON text
  PlayerStatsFailed,
  AchievementResult,  // the game asks for none; logged should one come
  LeaderboardResult,  // the game asks for none; logged should one come
};

// The result's name as the log writes it ("sign in success").
const char* resultName(GamesServiceResult result);

// The games service: sign-in, player statistics and the cloud save of the save record.
class GamesServicePlugin {
 public:
  virtual ~GamesServicePlugin() = default;
  virtual void init(bool savedGames, bool showPopups, const std::string& savedGamesName) = 0;
  virtual bool isSignedIn() = 0;
  virtual void signIn() = 0;
  virtual void signOut() = 0;
  virtual void loadPlayerStats(bool forceReload) = 0;
  // Loads the cloud save of that name; the content comes back as GameLoaded.
  virtual void loadGame(const std::string& name) = 0;
  virtual void saveGame(const std::string& name, const std::string& content, const std::string& description) = 0;

  // Every result, with its argument ("" when it has none).
  engine::Signal<GamesServiceResult, std::string> result;
};

// The store's in-app review on the games-service platform.
class ReviewPlugin {
 public:
  virtual ~ReviewPlugin() = default;
  virtual void requestReviewInfo() = 0;
  virtual void launchReviewFlow() = 0;

  // The review information arrived (its text), or could not be had.
  engine::Signal<std::string> infoSuccess;
  engine::Signal<> infoFailed;
  // The review flow ended; the store never says whether the player rated.
  engine::Signal<> flowSuccess;
};

// The other phone platform's player service.
class GameCenterModule {
 public:
  virtual ~GameCenterModule() = default;
  // Starts the player's authentication; answers the platform's immediate result.
  virtual std::string authenticate() = 0;
  virtual int getPendingEventCount() = 0;
  // The oldest pending event, as text.
  virtual std::string popPendingEvent() = 0;
  virtual bool isAuthenticated() = 0;
};

// That platform's store review prompt, which needs no information first.
class AppStoreReviewModule {
 public:
  virtual ~AppStoreReviewModule() = default;
  virtual void requestReview() = 0;
};

// The plugins of this run; null where the platform has none. Not owned: whoever installs them
// keeps them alive while the scene runs.
struct Platform {
  GamesServicePlugin* gamesService = nullptr;
  ReviewPlugin* review = nullptr;
  GameCenterModule* gameCenter = nullptr;
  AppStoreReviewModule* appStoreReview = nullptr;
};

// The platform's plugins: none on a desktop.
const Platform& platform();
// Replaces them (tests play the phone's side); a default Platform puts the desktop's back.
void setPlatform(const Platform& plugins);

}  // namespace services
