/*
 * Holds the one set of plugin pointers that the service nodes read, and names the games service's
 * results for the log. The set starts all null and is replaced as a whole.
 */
#include "services/platform.h"

namespace services {

namespace {
Platform& current() {
  // A desktop build has no phone plugins: everything stays null.
  static Platform plugins;
  return plugins;
}
}  // namespace

const char* resultName(GamesServiceResult result) {
  switch (result) {
    case GamesServiceResult::SignInSuccess: return "sign in success";
    case GamesServiceResult::SignInFailed: return "sign in failed";
    case GamesServiceResult::SignOutSuccess: return "sign out success";
    case GamesServiceResult::SignOutFailed: return "sign out failed";
    case GamesServiceResult::GameSaved: return "game saved";
    case GamesServiceResult::GameSaveFailed: return "game save failed";
    case GamesServiceResult::GameLoaded: return "game loaded";
    case GamesServiceResult::GameLoadFailed: return "game load failed";
    case GamesServiceResult::NewSaveCreated: return "new save created";
    case GamesServiceResult::PlayerInfoLoaded: return "player info loaded";
    case GamesServiceResult::PlayerInfoFailed: return "player info failed";
    case GamesServiceResult::PlayerStatsLoaded: return "player stats loaded";
    case GamesServiceResult::PlayerStatsFailed: return "player stats failed";
    case GamesServiceResult::AchievementResult: return "achievement result";
    case GamesServiceResult::LeaderboardResult: return "leaderboard result";
  }
  // Reached only by a value outside the enumerators listed above.
  return "unknown result";
}

const Platform& platform() { return current(); }

// Assigns into the same object, so references from platform() see the new pointers. GPS and
// GameCenter copy theirs in ready(), so install the plugins before that runs.
void setPlatform(const Platform& plugins) { current() = plugins; }

}  // namespace services
