// The games-service node `gps`: sign-in, the cloud copy of the save record and the store's
// review flow, through the platform's plugins. Where a plugin is absent (every desktop) each
// operation does nothing or answers "not signed in", and the start says so once in the log.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/signal.h"
#include "services/platform.h"
#include "state/cloud_save.h"

namespace services {

class GPS : public engine::Node, public state::CloudSave {
 public:
  // Name of the cloud save that holds the record, and its description.
  static constexpr const char* SNAPSHOT_NAME = "VRK_SAVED_SNAPSHOT";
  static constexpr const char* SNAPSHOT_DESCRIPTION = "SAVED GAME SNAPSHOT";
  // The saved-games name the plugin is initialised with.
  static constexpr const char* SAVED_GAMES_NAME = "androidGoogleSavedGames";

  GPS();
  ~GPS() override;

  // A setting of the node in the main scene: whether the games service is used at all.
  bool enabled = false;

  // Asks the service to sign the player in, unless there is none or the player already is.
  void sign_in();
  void sign_out();
  // The settings window's sign-in row: out when in, else in.
  void toggleSignIn();
  // The service's sign-in state; false without the service.
  bool is_signed_in();
  // The same, written to the log.
  bool isSignedIn();
  // Stores the whole record as JSON text in the cloud save, signed in or not (the service decides).
  void saveSnapshot(const state::SaveValue& data_to_save) override;
  // Asks the store for review information; the review flow follows when it arrives.
  void requestReviewInfo();
  void launchReviewFlow();

  // Whether the games service or the review plugin is there to use.
  bool hasGamesService() const { return pgs_ != nullptr; }
  bool hasReview() const { return review_ != nullptr; }

  // The sign-in state may have changed: the settings window refreshes its sign-in row.
  engine::Signal<> signedInChanged;

  void ready() override;

 private:
  void onResult(GamesServiceResult result, const std::string& argument);

  // Present when the platform has the plugin and `enabled` is set.
  GamesServicePlugin* pgs_ = nullptr;
  ReviewPlugin* review_ = nullptr;
};

}  // namespace services
