// Replays: every run that parks is recorded (the input of each frame as --input lines, each
// frame's real length, the screen, the settings that drive the truck, what was held at the
// start, the rig's path for the ghost), the best one per level is kept beside the save record,
// and a replay plays back in the real simulation frame for frame. A run begun by a restart is
// kept with the attempts before it since the level was loaded: the restarted physics world
// remembers them, so the replay plays them first, unseen. Also shows the ghost of the best run and the reversing guide
// in the level in play. One node under the root; the driver hands it the frames.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/input_script.h"
#include "app/replay_writer.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/weak.h"
#include "game/game.h"
#include "state/player_aids.h"
#include "state/save_record.h"
#include "vehicle/rig_ghost.h"

namespace vehicle {
class ReversingGuide;
}
namespace engine {
class InterfaceLayer;
}

namespace app {

// Save keys of the settings that change how input drives the truck: a replay plays under the
// values it was recorded with.
const std::vector<std::string>& drivingSettingKeys();
// The aids' save keys and defaults live with the save record (state/player_aids.h).
using state::GHOST_KEY;
using state::GUIDE_KEY;
using state::guideOnByDefault;

// One recorded run.
struct Replay {
  static constexpr int VERSION = 1;
  std::string pack;
  int index = 0;
  // Digest of the level file the run was driven on (state::levelFileHash).
  std::string levelHash;
  // Screen in pixels.
  engine::Vec2 screen{1280, 720};
  // The replay begins with a restart of the level in play (no information popup) rather than a
  // load. Recordings always begin with the load; the flag reads older files.
  bool restart = false;
  // The run began inside a frame's input stage (a button press); else at the end of a frame.
  bool inputStage = true;
  // The game was paused and fast-forward on when the run began.
  bool paused = false;
  bool fastForward = false;
  // The driving settings, by key; a key that is missing was absent from the record.
  nlohmann::json settings = nlohmann::json::object();
  // Keys, buttons, fingers and sticks held when the recording began.
  std::vector<engine::InputEvent> held;
  // The frame the kept run begins (its restart); the frames before it are the attempts since
  // the load, played unseen.
  uint64_t shownFrom = 0;
  // The run's results.
  int stars = 0;
  int score = 0;
  int time = 0;
  // Events by frame counted from the recording's first frame, and the frames' real lengths by
  // frame, in rising frame order (a recording appends one every frame).
  std::vector<ScriptedEvent> events;
  std::vector<std::pair<uint64_t, double>> frameDt;
  // Frames the replay lasts.
  uint64_t frames = 0;
  std::vector<vehicle::GhostPose> ghost;
};

// The replay file's text: comments, the header line, the ghost line, then --input lines.
std::string replayText(const Replay& replay);
struct ParsedReplay {
  std::optional<Replay> replay;
  std::string error;
};
// A replay from its text; `name` appears in messages. A file without a valid header is refused.
ParsedReplay parseReplay(std::string_view text, const std::string& name);
// Reads a replay file (bounded like an input script).
ParsedReplay loadReplayFile(const std::string& path);
// A level's shipped solution as a replay: it plays as `--level PACK N --input FILE` does (the
// level loads at the end of frame 0, under a new player's settings, on a 1280 x 720 screen).
ParsedReplay loadSolution(const std::string& pack, int index);

class Replays : public engine::Node {
 public:
  // Game seconds recorded after the park (less than the 1.5 s before the results open).
  static constexpr double SECONDS_AFTER_PARK = 1.0;
  // Replay frames per drawn frame under the replay's fast-forward.
  static constexpr int FAST_FRAMES = 4;
  // Frames of the unseen attempts before a restart run per drawn frame (about a tenth of a
  // second's work), so that a long session sets up without the window freezing; a cover hides them.
  static constexpr int SETUP_FRAMES_PER_DRAW = 1500;
  // Whether the replay is still playing the attempts before its kept run.
  bool settingUp() const { return player_ && player_->pos < static_cast<long>(player_->replay.shownFrom); }
  // A run longer than this many frames is not kept (half an hour at 60 frames per second).
  static constexpr uint64_t MAX_RECORDED_FRAMES = 60ull * 60 * 30;
  // Ghost poses are sampled this often, game seconds.
  static constexpr double GHOST_SAMPLE = 1.0 / 30.0;

  Replays();
  ~Replays() override;

  // The run in play as recorded so far (its frames up to the last one run), if it is recorded.
  std::optional<Replay> recordingSoFar() const;
  // The last run that parked in this program, as recorded.
  const std::optional<Replay>& lastRun() const { return lastRun_; }
  // Returns once the kept replays handed to the writer thread are on disk.
  void waitForWrites() const { writer_.wait(); }
  // The stored best run of a level when its level file is unchanged (a broken file is logged).
  std::optional<Replay> bestRun(const std::string& pack, int index) const;

  // Starts a replay; false (logged) when the level file is missing or differs from the one it
  // was recorded on. The frames run through stepFrame.
  bool play(Replay replay);
  bool playing() const { return player_.has_value(); }
  // The replay's own pause and fast-forward, and a restart from its first frame.
  bool replayPaused() const { return player_ && player_->paused; }
  void setReplayPaused(bool on);
  bool replayFast() const { return player_ && player_->fast; }
  void setReplayFast(bool on);
  void restartReplay();
  // All frames played.
  bool finished() const { return player_ && player_->pos >= static_cast<long>(player_->replay.frames); }
  // Ends the replay: the player's settings and screen come back, the level-select page opens.
  void stop();
  // The frame of the driver: a replay's frames while one plays, else tree.frame(dt).
  void stepFrame(engine::SceneTree& tree, double dt);
  // The player's input while a replay plays (window runs): its keys steer the replay; true when
  // the event is kept from the game.
  bool interceptInput(const engine::InputEvent& event);
  // Frames a headless run of this replay needs (its warm-up and its frames).
  uint64_t framesNeeded() const;

  // The ghost and the guide in the level in play, and their trace fields.
  vehicle::RigGhost* ghost() const { return ghost_.get(); }
  vehicle::ReversingGuide* guide() const;
  nlohmann::json traceGhost() const;
  nlohmann::json traceGuide() const;
  // For the trace: whether a replay plays, its frame and its pause and fast-forward.
  nlohmann::json traceReplay() const;

  void ready() override;
  void process(double dt) override;

 private:
  // Set when Escape closed the replay: its back request that follows is swallowed.
  bool swallowBack_ = false;
  struct Recording {
    Replay replay;
    long frame = -1;
    // Game time the run in play began, its last ghost sample and its park (-1 before them).
    double startTime = 0.0;
    double lastSample = -1.0;
    double parkedAt = -1.0;
    // The run in play has been kept already (the recording goes on in case of a restart).
    bool kept = false;
    bool hasPrevious = false;
    engine::InputEvent previous;
  };
  struct Player {
    Replay replay;
    // Frame of the replay the next stepFrame runs (the one running, inside a frame); negative for
  // the warm-up frames.
    long pos = 0;
    long firstPos = 0;
    bool paused = false;
    bool fast = false;
    // Game time of the replayed run's park; -1 before it.
    double parkedAt = -1.0;
    // The player's save record as it was: the replay's own settings, and whatever its unseen
    // attempts touched, never stay.
    state::SaveValue savedRecord;
    engine::Vec2 savedScreen{};
  };

  game::Game* game() const;
  void onRunStarted(bool restart);
  void frameStarting(double dt);
  void eventDispatching(const engine::InputEvent& e);
  void keepRecording();
  // Plays on through the frames before the shown run, a share of them per drawn frame.
  void skipToShownRun(engine::SceneTree& tree);
  void runReplayFrame(engine::SceneTree& tree);
  // Logs the replay writes finished since the last call.
  void logWrites();
  void startReplayFrame(long pos);
  void applySettings(const nlohmann::json& settings);
  void updateAids();
  void buildOverlay();
  void updateOverlay();

  // Readers of the kept replays wait for it first, so they never see a file half a run old.
  mutable ReplayWriter writer_;
  std::optional<Recording> rec_;
  std::optional<Replay> lastRun_;
  std::optional<Player> player_;
  // The aids' settings, read every frame.
  state::SavedFlag ghostFlag_{GHOST_KEY, true};
  state::SavedFlag guideFlag_{GUIDE_KEY};
  double currentDt_ = 1.0 / 60.0;
  // Game time when the run in play began (the ghost's clock).
  double runStart_ = 0.0;
  engine::Weak<vehicle::RigGhost> ghost_;
  engine::Weak<engine::Node> guide_;
  engine::InterfaceLayer* overlay_ = nullptr;
  engine::Label* mark_ = nullptr;
  engine::Label* help_ = nullptr;
  engine::Control* cover_ = nullptr;
};

}  // namespace app
