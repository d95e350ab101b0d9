#include "services/gps.h"

#include "engine/json_depth.h"
#include "engine/log.h"
#include "state/global.h"
#include "state/save_container.h"

namespace services {

namespace {
void logLine(const std::string& text) { engine::log::line(text); }

const char* yesNo(bool b) { return b ? "true" : "false"; }

// A result's argument on one log line: the service's texts may hold line breaks.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// The record as JSON text. A string that is not valid UTF-8 is stored with replacement
// characters rather than failing the save.
std::string recordText(const state::SaveValue& record) {
  return record.dump(-1, ' ', false, state::SaveValue::error_handler_t::replace);
}
}  // namespace

GPS::GPS() : engine::Node("gps") {
  // Results and sign-in keep coming while the game stands paused on the menus.
  pauseMode = engine::PauseMode::Always;
}

GPS::~GPS() {
  if (auto* g = state::Global::instance(); g && g->cloudSave == this) g->cloudSave = nullptr;
}

void GPS::ready() {
  // Every save offers its copy; saveSnapshot itself does nothing without the service.
  if (auto* g = state::Global::instance()) g->cloudSave = this;

  const Platform& p = platform();
  if (p.review) {
    review_ = p.review;
    review_->infoSuccess.connect(
        [this](const std::string& info) {
          logLine("[IAP_REVIEW]: info success " + info);
          launchReviewFlow();
        },
        engine::CONNECT_DEFAULT, this);
    review_->infoFailed.connect([] { logLine("[IAP_REVIEW]: info failed"); }, engine::CONNECT_DEFAULT, this);
    review_->flowSuccess.connect([] { logLine("[IAP_REVIEW]: flow success"); }, engine::CONNECT_DEFAULT, this);
  } else {
    logLine("[IAP_REVIEW]: review plugin not found, no review will be asked for");
  }

  if (!enabled) {
    logLine("[PGSPG]: DISABLED!");
    return;
  }
  if (!p.gamesService) {
    logLine("[PGSPG]: NOT SUPPORTED ON THIS PLATFORM");
    return;
  }
  pgs_ = p.gamesService;
  pgs_->init(true, true, SAVED_GAMES_NAME);
  const bool signedIn = pgs_->isSignedIn();
  logLine(std::string("[PGSPG]: signed in: ") + yesNo(signedIn));
  pgs_->result.connect([this](GamesServiceResult r, const std::string& arg) { onResult(r, arg); },
                       engine::CONNECT_DEFAULT, this);
  if (!signedIn) {
    logLine("[PGSPG]: signing in...");
    sign_in();
  }
  signedInChanged.emit();
}

bool GPS::is_signed_in() { return pgs_ && pgs_->isSignedIn(); }

bool GPS::isSignedIn() {
  if (!pgs_) {
    logLine("[PGSPG]: no pgs!");
    return false;
  }
  const bool signedIn = pgs_->isSignedIn();
  logLine(std::string("[PGSPG]:") + "Is signed in: " + yesNo(signedIn));
  return signedIn;
}

void GPS::sign_in() {
  const bool signedIn = isSignedIn();
  if (pgs_ && !signedIn) {
    pgs_->signIn();
    return;
  }
  logLine(std::string("[PGSPG]: no pgs or already signed in (") + yesNo(signedIn) + ")");
}

void GPS::sign_out() {
  if (pgs_) pgs_->signOut();
}

void GPS::toggleSignIn() {
  if (!pgs_) return;
  if (pgs_->isSignedIn())
    sign_out();
  else
    sign_in();
}

void GPS::saveSnapshot(const state::SaveValue& data_to_save) {
  if (!pgs_) return;
  pgs_->saveGame(SNAPSHOT_NAME, recordText(data_to_save), SNAPSHOT_DESCRIPTION);
}

void GPS::requestReviewInfo() {
  if (review_) review_->requestReviewInfo();
}

void GPS::launchReviewFlow() {
  if (review_) review_->launchReviewFlow();
}

void GPS::onResult(GamesServiceResult result, const std::string& argument) {
  std::string line = std::string("[PGSPG]: ") + resultName(result);
  if (!argument.empty()) line += " " + oneLine(argument);

  switch (result) {
    case GamesServiceResult::SignInSuccess: {
      logLine(line);
      pgs_->loadPlayerStats(true);
      const state::Global* g = state::Global::instance();
      if (g && g->get_save_var("sharedShapshotEnabled", false) == true) pgs_->loadGame(SNAPSHOT_NAME);
      signedInChanged.emit();
      return;
    }
    case GamesServiceResult::SignInFailed:
    case GamesServiceResult::SignOutSuccess:
    case GamesServiceResult::SignOutFailed:
      logLine(line);
      signedInChanged.emit();
      return;
    case GamesServiceResult::GameLoaded:
    case GamesServiceResult::PlayerInfoLoaded: {
      // Only read and logged: a cloud save never replaces the record in play, newer or not.
      // The text comes from outside: nesting deeper than any record would is refused unread.
      const state::SaveValue parsed = engine::jsonDepthWithin(argument, state::MAX_RECORD_DEPTH)
                                          ? state::SaveValue::parse(argument, nullptr, false)
                                          : state::SaveValue(state::SaveValue::value_t::discarded);
      if (parsed.is_discarded())
        logLine(std::string("[PGSPG]: ") + resultName(result) + ", not JSON (" + std::to_string(argument.size()) +
                " bytes)");
      else
        logLine(std::string("[PGSPG]: ") + resultName(result) + " " + recordText(parsed));
      return;
    }
    default:
      logLine(line);
      return;
  }
}

}  // namespace services
