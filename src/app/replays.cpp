#include "app/replays.h"

#include "app/replay_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL_keycode.h>

#include "engine/color_rect.h"
#include "engine/deferred.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/interface_layer.h"
#include "engine/log.h"
#include "engine/scene_tree.h"
#include "game/level.h"
#include "game/level_label.h"
#include "game/run_state.h"
#include "hud/gui.h"
#include "sound/sfx.h"
#include "state/global.h"
#include "state/replay_store.h"
#include "vehicle/reversing_guide.h"
#include "vehicle/trailer.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "windows/level_failed.h"
#include "windows/level_finished.h"
#include "windows/level_select.h"
#include "windows/menu_ground.h"
#include "windows/popup_window.h"
#include "windows/rate_game.h"
#include "windows/window_pause.h"
#include "windows/window_settings.h"
#include "windows/window_title.h"
#include "windows/window_tutorial.h"

namespace app {

namespace {

using json = nlohmann::json;

// The frame length of a headless run, of the solutions and of the warm-up frames.
constexpr double FIXED_DT = 1.0 / 60.0;
// The screen the solutions were recorded on (the test harness's).
constexpr engine::Vec2 SOLUTION_SCREEN{1280, 720};
// Frames a solution may run on after its last input while the rig comes to rest in the bay.
constexpr uint64_t SOLUTION_TAIL_FRAMES = 60 * 30;
// Draw order of the replay's own marks: over every window.
constexpr int OVERLAY_LAYER = 50;
constexpr long long MAX_SIDE = 16384;

state::Global* global() { return state::Global::instance(); }

json drivingSettingsNow() {
  json out = json::object();
  if (auto* g = global())
    for (const auto& key : drivingSettingKeys())
      if (g->savegame.has(key)) out[key] = g->savegame.get_save_var(key);
  return out;
}

std::string levelFilePath(const std::string& pack, int index) {
  auto* g = global();
  const std::string target = game::levelTargetPath(pack, index);
  return g ? g->levelsFilesPath() + "/" + target : target;
}

bool flagSetting(const char* key, bool fallback) {
  auto* g = global();
  if (!g) return fallback;
  // Read every frame: a look at the stored value, no copy of it.
  const state::SaveValue& v = g->savegame.get_save_var(key);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

template <class T>
bool readInt(const json& h, const char* name, long long lo, long long hi, T& out) {
  auto it = h.find(name);
  if (it == h.end() || !it->is_number_integer()) return false;
  const long long v = it->get<long long>();
  if (v < lo || v > hi) return false;
  out = static_cast<T>(v);
  return true;
}

bool readBool(const json& h, const char* name, bool& out) {
  auto it = h.find(name);
  if (it == h.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

// What was held at the start, as --input lines without their frame.
json heldToJson(const std::vector<engine::InputEvent>& held) {
  json out = json::array();
  const engine::InputEvent* previous = nullptr;
  for (const engine::InputEvent& e : held) {
    if (auto j = scriptObject(0, e, previous)) {
      j->erase("frame");
      out.push_back(json(*j));
    }
    previous = &e;
  }
  return out;
}

// The held events back from the header; nothing (and an error) when a line is not an event.
std::optional<std::vector<engine::InputEvent>> heldFromJson(const json& list, const std::string& name) {
  std::vector<engine::InputEvent> out;
  if (list.is_null()) return out;
  if (!list.is_array()) return std::nullopt;
  std::string text;
  for (const json& j : list) {
    if (!j.is_object() || j.contains("frame")) return std::nullopt;
    json line = j;
    line["frame"] = 0;
    text += line.dump() + "\n";
  }
  InputScript script = parseInputScript(text, name);
  if (!script.ok() || !script.frameDt.empty()) return std::nullopt;
  for (ScriptedEvent& e : script.events) out.push_back(std::move(e.event));
  return out;
}

}  // namespace

const std::vector<std::string>& drivingSettingKeys() {
  static const std::vector<std::string> keys = {"controlsMode", "flip_buttons", "gestures_btns", "steeringReturn",
                                                "gamepad_setup"};
  return keys;
}

std::string replayText(const Replay& r) {
  std::string out;
  out += "# Varnock replay of " + r.pack + " level" + std::to_string(r.index) + ": " + std::to_string(r.stars) +
         " stars, score " + std::to_string(r.score) + ", " + std::to_string(r.time) + " s\n";
  nlohmann::ordered_json h;
  h["version"] = Replay::VERSION;
  h["pack"] = r.pack;
  h["index"] = r.index;
  h["levelHash"] = r.levelHash;
  h["width"] = static_cast<long long>(r.screen.x);
  h["height"] = static_cast<long long>(r.screen.y);
  h["start"] = r.inputStage ? "input" : "deferred";
  h["restart"] = r.restart;
  h["paused"] = r.paused;
  h["fastForward"] = r.fastForward;
  h["settings"] = r.settings;
  h["held"] = heldToJson(r.held);
  h["shownFrom"] = r.shownFrom;
  h["frames"] = r.frames;
  h["stars"] = r.stars;
  h["score"] = r.score;
  h["time"] = r.time;
  out += nlohmann::ordered_json{{"replay", h}}.dump() + "\n";
  out += json{{"ghost", vehicle::ghostTrackToJson(r.ghost)}}.dump() + "\n";
  size_t next = 0;
  const engine::InputEvent* previous = nullptr;
  // Nearly every frame has the same length: its line is made once, then only the frame number
  // changes (the text is dtLine's, byte for byte).
  double lastDt = 0.0;
  std::string dtHead, dtTail;
  auto dt = r.frameDt.begin();
  for (uint64_t f = 0; f < r.frames; ++f) {
    while (dt != r.frameDt.end() && dt->first < f) ++dt;
    if (dt != r.frameDt.end() && dt->first == f) {
      if (dtHead.empty() || std::memcmp(&lastDt, &dt->second, sizeof lastDt) != 0) {
        lastDt = dt->second;
        const std::string sample = dtLine(0, lastDt);
        const size_t cut = sample.find('0');
        dtHead = sample.substr(0, cut);
        dtTail = sample.substr(cut + 1);
      }
      out += dtHead;
      out += std::to_string(f);
      out += dtTail;
      out += '\n';
    }
    for (; next < r.events.size() && r.events[next].frame == f; ++next) {
      const engine::InputEvent& e = r.events[next].event;
      if (auto line = scriptLine(f, e, previous)) out += *line + "\n";
      previous = &e;
    }
  }
  return out;
}

ParsedReplay parseReplay(std::string_view text, const std::string& name) {
  ParsedReplay out;
  InputScript script = parseInputScript(text, name);
  if (!script.ok()) {
    out.error = script.error;
    return out;
  }
  const json& h = script.replay;
  Replay r;
  long long w = 0, ht = 0;
  int version = 0;
  bool ok = h.is_object() && readInt(h, "version", 1, Replay::VERSION, version) && h.contains("pack") &&
            h.at("pack").is_string() && readInt(h, "index", 0, 1 << 20, r.index) && h.contains("levelHash") &&
            h.at("levelHash").is_string() && readInt(h, "width", 1, MAX_SIDE, w) && readInt(h, "height", 1, MAX_SIDE, ht) &&
            h.contains("start") && h.at("start").is_string() && readBool(h, "restart", r.restart) &&
            readBool(h, "paused", r.paused) && readBool(h, "fastForward", r.fastForward) && h.contains("settings") &&
            h.at("settings").is_object() &&
            readInt(h, "frames", 1, static_cast<long long>(Replays::MAX_RECORDED_FRAMES), r.frames) &&
            readInt(h, "stars", 0, 3, r.stars) && readInt(h, "score", -(1 << 30), 1 << 30, r.score) &&
            readInt(h, "time", 0, 1 << 30, r.time);
  const std::string start = ok ? h.at("start").get<std::string>() : "";
  std::optional<std::vector<engine::InputEvent>> held;
  if (ok) held = heldFromJson(h.contains("held") ? h.at("held") : json(), name);
  if (ok && h.contains("shownFrom")) ok = readInt(h, "shownFrom", 0, static_cast<long long>(r.frames) - 1, r.shownFrom);
  if (!ok || !held || (start != "input" && start != "deferred")) {
    out.error = name + ": not a replay (no valid \"replay\" header line)";
    return out;
  }
  r.pack = h.at("pack").get<std::string>();
  r.levelHash = h.at("levelHash").get<std::string>();
  r.screen = {static_cast<double>(w), static_cast<double>(ht)};
  r.inputStage = start == "input";
  r.held = std::move(*held);
  for (const auto& key : drivingSettingKeys())
    if (h.at("settings").contains(key)) r.settings[key] = h.at("settings").at(key);
  r.events = std::move(script.events);
  r.frameDt.assign(script.frameDt.begin(), script.frameDt.end());
  r.ghost = vehicle::ghostTrackFromJson(script.ghost);
  out.replay = std::move(r);
  return out;
}

ParsedReplay loadReplayFile(const std::string& path) {
  engine::files::ReadResult read = engine::files::readFile(path, MAX_SCRIPT_BYTES, false);
  if (!read.ok()) {
    ParsedReplay out;
    out.error = path + ": cannot read the replay (" + engine::files::readErrorText(read.error) + ")";
    return out;
  }
  return parseReplay(read.text, path);
}

ParsedReplay loadSolution(const std::string& pack, int index) {
  ParsedReplay out;
  const std::string path = state::solutionPath(pack, index);
  const InputScript script = path.empty() ? InputScript{} : loadInputScript(path);
  if (path.empty() || !script.ok()) {
    out.error = path.empty() ? "no solution for " + pack + " level" + std::to_string(index) : script.error;
    return out;
  }
  Replay r;
  r.pack = pack;
  r.index = index;
  r.screen = SOLUTION_SCREEN;
  // As --level starts: the title page has paused the game, the level loads at the end of frame
  // 0, and a new player's settings drive.
  r.inputStage = false;
  r.paused = true;
  r.settings = {{"controlsMode", "gestures"}, {"steeringReturn", false}};
  uint64_t last = 0;
  for (const ScriptedEvent& e : script.events) {
    if (e.frame == 0) continue;
    r.events.push_back({e.frame - 1, e.line, e.event});
    last = std::max(last, e.frame - 1);
  }
  r.frames = last + SOLUTION_TAIL_FRAMES;
  out.replay = std::move(r);
  return out;
}

Replays::Replays() : engine::Node("replays") { pauseMode = engine::PauseMode::Always; }

Replays::~Replays() {
  writer_.wait();
  logWrites();
  if (auto* t = tree()) t->setFrameObserver({});
  if (game::Game* g = game()) g->replayAvailable = nullptr;
}

game::Game* Replays::game() const {
  auto* g = global();
  return g ? g->game.get() : nullptr;
}

void Replays::ready() {
  if (auto* t = tree()) {
    t->setFrameObserver({[this](double dt) { frameStarting(dt); },
                         [this](const engine::InputEvent& e) { eventDispatching(e); }});
  }
  if (game::Game* g = game()) {
    g->runStarted.connect([this](bool restart) { onRunStarted(restart); }, engine::CONNECT_DEFAULT, this);
    g->replayRequested.connect(
        [this](const game::Game::ReplayRequest& req) {
          ParsedReplay p;
          if (req.kind == game::Game::ReplayKind::Solution) {
            p = loadSolution(req.pack, req.index);
          } else if (req.kind == game::Game::ReplayKind::LastRun && lastRun_ && lastRun_->pack == req.pack &&
                     lastRun_->index == req.index) {
            p.replay = lastRun_;
          } else if (auto best = bestRun(req.pack, req.index)) {
            p.replay = std::move(best);
          }
          if (!p.replay) {
            engine::log::line("replay not played: " + (p.error.empty() ? std::string("none for this level") : p.error));
            return;
          }
          // The request comes from a button in the middle of a frame: the replay starts with the next one.
          engine::callDeferred([this, r = std::move(*p.replay)]() mutable { play(std::move(r)); });
        },
        engine::CONNECT_DEFAULT, this);
    g->replayAvailable = [this](game::Game::ReplayKind kind, const std::string& pack, int index) {
      switch (kind) {
        case game::Game::ReplayKind::Solution:
          return engine::files::exists(state::solutionPath(pack, index));
        case game::Game::ReplayKind::LastRun:
          return lastRun_ && lastRun_->pack == pack && lastRun_->index == index;
        case game::Game::ReplayKind::Best: {
          // The header and the level file's digest say it: no need to read the whole run.
          writer_.wait();
          const std::string path = state::replayPath(pack, index);
          if (path.empty() || !engine::files::exists(path)) return false;
          const auto summary = state::readReplaySummary(path);
          return summary && !summary->levelHash.empty() &&
                 summary->levelHash == state::levelFileHash(levelFilePath(pack, index));
        }
      }
      return false;
    };
  }
  buildOverlay();
}

std::optional<Replay> Replays::bestRun(const std::string& pack, int index) const {
  writer_.wait();
  const std::string path = state::replayPath(pack, index);
  if (path.empty() || !engine::files::exists(path)) return std::nullopt;
  ParsedReplay p = loadReplayFile(path);
  if (!p.replay) {
    engine::log::line("replay skipped: " + p.error);
    return std::nullopt;
  }
  if (p.replay->pack != pack || p.replay->index != index) return std::nullopt;
  const std::string hash = state::levelFileHash(levelFilePath(pack, index));
  if (hash.empty() || hash != p.replay->levelHash) {
    engine::log::line("replay of " + pack + " level" + std::to_string(index) + " was driven on another version of the level; not offered");
    return std::nullopt;
  }
  return p.replay;
}

void Replays::onRunStarted(bool restart) {
  engine::SceneTree* t = tree();
  game::Game* g = game();
  if (!t || !g) return;
  runStart_ = t->gameTime();
  if (g->replaying) {
    rec_.reset();
  } else if (restart) {
    // A restart keeps the level's physics world, whose broad phase remembers the attempts
    // before: the recording since the load goes on, and the kept run begins here.
    if (rec_) {
      rec_->replay.shownFrom = static_cast<uint64_t>(std::max(0L, rec_->frame + (t->inInputStage() ? 0 : 1)));
      rec_->replay.ghost.clear();
      rec_->startTime = t->gameTime();
      rec_->lastSample = -1.0;
      rec_->parkedAt = -1.0;
      rec_->kept = false;
    }
  } else {
    rec_.reset();
    Recording rec;
    Replay& r = rec.replay;
    r.pack = g->currentLevelPack;
    r.index = g->currentLevelID;
    r.levelHash = state::levelFileHash(levelFilePath(r.pack, r.index));
    r.screen = t->screenSize();
    r.inputStage = t->inInputStage();
    r.paused = t->paused();
    r.fastForward = g->fastForward;
    r.settings = drivingSettingsNow();
    // A key held from before must drive the replay as it drove the run.
    r.held = engine::Input::get().heldEvents();
    rec.startTime = t->gameTime();
    // Started by a press: the rest of this frame is the run's first frame; else the next one is.
    if (r.inputStage) {
      rec.frame = 0;
      r.frameDt.emplace_back(0, currentDt_);
    }
    if (!r.levelHash.empty()) rec_ = std::move(rec);
  }
  updateAids();
}

void Replays::frameStarting(double dt) {
  currentDt_ = dt;
  if (player_) startReplayFrame(player_->pos);
  if (!rec_) return;
  ++rec_->frame;
  if (static_cast<uint64_t>(rec_->frame) >= MAX_RECORDED_FRAMES) {
    engine::log::line("run too long to keep as a replay");
    rec_.reset();
    return;
  }
  rec_->replay.frameDt.emplace_back(static_cast<uint64_t>(rec_->frame), dt);
}

void Replays::eventDispatching(const engine::InputEvent& e) {
  if (!rec_ || rec_->frame < 0) return;
  rec_->replay.events.push_back({static_cast<uint64_t>(rec_->frame), 0, e});
}

std::optional<Replay> Replays::recordingSoFar() const {
  if (!rec_ || rec_->frame < 0) return std::nullopt;
  Replay r = rec_->replay;
  r.frames = static_cast<uint64_t>(rec_->frame) + 1;
  return r;
}

void Replays::keepRecording() {
  game::Game* g = game();
  game::RunState* run = g ? g->run() : nullptr;
  if (!rec_ || !run) return;
  // A copy: the recording goes on, for a run that begins with a restart after this one. The
  // writer gets its own copy only when the run is kept on disk.
  rec_->kept = true;
  lastRun_ = rec_->replay;
  const Replay& r = *lastRun_;
  lastRun_->frames = r.frameDt.empty() ? 0 : r.frameDt.back().first + 1;
  lastRun_->stars = run->stars();
  lastRun_->score = run->score();
  lastRun_->time = run->time();
  const std::string path = state::replayPath(r.pack, r.index);
  if (path.empty()) return;
  // The stored best is the one on disk once the writes handed over earlier are done.
  writer_.wait();
  const std::optional<state::ReplaySummary> stored = state::readReplaySummary(path);
  // A replay of another version of the level is no rival.
  const bool rival = stored && stored->levelHash == r.levelHash;
  if (!state::betterRun(r.stars, r.score, rival ? stored : std::nullopt)) return;
  writer_.submit(path, [run = r] { return replayText(run); });
}

void Replays::logWrites() {
  for (const auto& [path, e] : writer_.takeResults()) {
    if (e != state::SaveError::None)
      engine::log::line(std::string("replay cannot be written: ") + path + " (" + state::saveErrorText(e) + ")");
    else
      engine::log::line("best run kept as a replay: " + path);
  }
}

void Replays::applySettings(const nlohmann::json& settings) {
  auto* g = global();
  if (!g) return;
  for (const auto& key : drivingSettingKeys()) {
    if (settings.contains(key))
      g->savegame.set_save_var(key, settings.at(key), false);
    else
      g->savegame.erase(key);
  }
  if (hud::GUI* gui = g->gui.get()) gui->updateControls();
}

bool Replays::play(Replay replay) {
  engine::SceneTree* t = tree();
  game::Game* g = game();
  auto* gl = global();
  if (!t || !g || !gl) return false;
  const std::string file = levelFilePath(replay.pack, replay.index);
  const std::string hash = state::levelFileHash(file);
  // A solution carries no digest: it ships with its level and the tests prove them together.
  if (hash.empty() || (!replay.levelHash.empty() && hash != replay.levelHash)) {
    engine::log::line("replay not played: the level file " + file +
                      (hash.empty() ? " is missing" : " changed since the run was recorded"));
    return false;
  }
  if (player_) stop();
  rec_.reset();
  Player p;
  p.savedRecord = gl->savegame.record();
  p.savedScreen = t->screenSize();
  std::stable_sort(replay.events.begin(), replay.events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  const long warmups = (replay.restart ? 1 : 0) + (replay.inputStage ? 0 : 1);
  p.pos = p.firstPos = -warmups;
  p.replay = std::move(replay);
  player_ = std::move(p);
  gl->savegame.holdSaves(true);
  g->replaying = true;
  t->setScreenSize(player_->replay.screen);
  engine::log::line("replay of " + player_->replay.pack + " level" + std::to_string(player_->replay.index) + ": " +
                    std::to_string(player_->replay.frames) + " frames");
  updateOverlay();
  return true;
}

void Replays::startReplayFrame(long pos) {
  game::Game* g = game();
  engine::SceneTree* t = tree();
  auto* gl = global();
  if (!g || !t || !gl || !player_) return;
  const Replay& r = player_->replay;
  hud::GUI* gui = gl->gui.get();
  auto hideWindows = [gui] {
    if (!gui) return;
    for (windows::WindowBase* w : std::initializer_list<windows::WindowBase*>{
             gui->popup, gui->levelFinished, gui->windowLevelFailed, gui->windowPause, gui->windowSettings,
             gui->windowTitle, gui->windowLevelSel, gui->windowTutorial, gui->rateGame})
      if (w && w->isOpen()) w->hideNow();
  };
  const long startPos = r.inputStage ? 0 : -1;
  if (r.restart && pos == player_->firstPos) {
    // The level first, so that the run can begin with its restart.
    hideWindows();
    t->setPaused(false);
    g->unloadLevel();
    g->loadLevel(r.pack, r.index);
  }
  if (pos != startPos) return;
  hideWindows();
  engine::Input::get().reset();
  applySettings(r.settings);
  g->setFastForward(r.fastForward);
  t->setPaused(r.paused);
  const std::string pack = r.pack;
  const int index = r.index;
  const bool restart = r.restart;
  auto begin = [pack, index, restart, held = r.held, weak = engine::Weak<game::Game>(g)] {
    game::Game* gm = weak.get();
    if (!gm) return;
    // The hands as the recorded run found them, at the same point of the frame.
    engine::Input::get().holdFrom(held);
    if (restart) {
      gm->restartLevel();
    } else {
      gm->unloadLevel();
      gm->loadLevel(pack, index);
    }
  };
  if (r.inputStage)
    begin();
  else
    engine::callDeferred(begin);
}

void Replays::runReplayFrame(engine::SceneTree& t) {
  const long pos = player_->pos;
  double frameDt = FIXED_DT;
  if (pos >= 0) {
    const uint64_t f = static_cast<uint64_t>(pos);
    const auto& events = player_->replay.events;
    auto lo = std::lower_bound(events.begin(), events.end(), f,
                               [](const ScriptedEvent& e, uint64_t frame) { return e.frame < frame; });
    for (auto it = lo; it != events.end() && it->frame == f; ++it) t.pushInput(it->event);
    const auto& lengths = player_->replay.frameDt;
    auto it = std::lower_bound(lengths.begin(), lengths.end(), f,
                               [](const std::pair<uint64_t, double>& l, uint64_t frame) { return l.first < frame; });
    if (it != lengths.end() && it->first == f) frameDt = it->second;
  }
  t.frame(frameDt);
  if (player_ && player_->pos == pos) ++player_->pos;
}

void Replays::skipToShownRun(engine::SceneTree& t) {
  for (int i = 0; i < SETUP_FRAMES_PER_DRAW && !finished() && settingUp(); ++i) runReplayFrame(t);
}

void Replays::stepFrame(engine::SceneTree& t, double dt) {
  if (!player_) {
    t.frame(dt);
    return;
  }
  if (player_->paused || finished()) return;
  // The attempts before the kept run's restart are not shown: they only set the world up.
  if (settingUp()) {
    skipToShownRun(t);
    updateOverlay();
    if (settingUp()) return;
  }
  const int n = player_->fast ? FAST_FRAMES : 1;
  for (int i = 0; i < n && player_ && !finished(); ++i) runReplayFrame(t);
  updateOverlay();
}

uint64_t Replays::framesNeeded() const {
  if (!player_) return 0;
  return static_cast<uint64_t>(player_->replay.frames - player_->firstPos);
}

void Replays::setReplayPaused(bool on) {
  if (player_) player_->paused = on;
  updateOverlay();
}

void Replays::setReplayFast(bool on) {
  if (player_) player_->fast = on;
  updateOverlay();
}

void Replays::restartReplay() {
  if (!player_) return;
  player_->pos = player_->firstPos;
  player_->paused = false;
  player_->parkedAt = -1.0;
  updateOverlay();
}

void Replays::stop() {
  if (!player_) return;
  Player p = std::move(*player_);
  player_.reset();
  auto* gl = global();
  game::Game* g = game();
  engine::SceneTree* t = tree();
  if (gl) {
    gl->savegame.replaceRecord(std::move(p.savedRecord));
    if (hud::GUI* gui = gl->gui.get()) gui->updateControls();
  }
  engine::Input::get().reset();
  if (gl) gl->savegame.holdSaves(false);
  if (t) t->setScreenSize(p.savedScreen);
  if (g) {
    g->replaying = false;
    g->setFastForward(false);
    // The replayed run ends here: left in play, its rig would roll on with the controls as the
    // replay left them, park, and score a run the player never drove.
    g->unloadLevel();
  }
  // Back where the player chooses what to play next, with the game paused as on every menu.
  if (t) t->setPaused(true);
  if (gl && gl->sfx) gl->sfx->stopEngine();
  if (hud::GUI* gui = gl ? gl->gui.get() : nullptr) {
    if (gui->levelFinished && gui->levelFinished->isOpen()) gui->levelFinished->hideNow();
    gui->windowLevelSel->closeBtnLeadsToTitle = true;
    // No level stands behind the page any more: the menus' own ground hides the last HUD.
    if (auto* ground = gui->windowLevelSel->colorRect.get()) ground->show();
    gui->windowLevelSel->openForLevel(p.replay.pack, p.replay.index);
  }
  updateOverlay();
}

bool Replays::interceptInput(const engine::InputEvent& e) {
  using T = engine::InputEvent::Type;
  // Escape comes as a key and then a back request; the key closed the replay, and the request
  // must not go on to the level select that opened in its place.
  if (swallowBack_) {
    swallowBack_ = false;
    if (e.type == T::Back) return true;
  }
  if (!player_) return false;
  if (e.type == T::Quit) return false;
  if (e.type == T::Resize) {
    if (e.position.x > 0 && e.position.y > 0) player_->savedScreen = e.position;
    return true;
  }
  const bool press = (e.type == T::Key && e.pressed && !e.echo) || (e.type == T::MouseButton && e.pressed) ||
                     (e.type == T::GamepadButton && e.pressed);
  if (!press) return true;
  if (e.type == T::Key) {
    switch (e.key) {
      case SDLK_SPACE:
      case SDLK_p: setReplayPaused(!replayPaused()); break;
      case SDLK_f:
      case SDLK_RIGHT: setReplayFast(!replayFast()); break;
      case SDLK_r: restartReplay(); break;
      case SDLK_ESCAPE:
      case SDLK_AC_BACK:
        stop();
        swallowBack_ = true;
        break;
      case SDLK_RETURN:
      case SDLK_q: stop(); break;
      default: break;
    }
  } else if (e.type == T::MouseButton && e.button == 1) {
    // A click on the bar: its left quarter pauses, the next fast-forwards, the next restarts, the
    // right one closes; a click anywhere else pauses or goes on. The replay is drawn at its own
    // screen size, fitted into the window.
    const engine::Vec2 screen = tree() ? tree()->screenSize() : engine::Vec2{1, 1};
    const engine::Vec2 at = fitInto(screen, player_->savedScreen).toContent(e.position);
    if (at.y > screen.y * 0.88) {
      const double x = at.x / screen.x;
      if (x < 0.25) setReplayPaused(!replayPaused());
      else if (x < 0.5) setReplayFast(!replayFast());
      else if (x < 0.75) restartReplay();
      else stop();
    } else {
      setReplayPaused(!replayPaused());
    }
  } else if (e.type == T::GamepadButton) {
    if (e.button == 1 /* b */) stop();
    else if (e.button == 0 /* a */) setReplayPaused(!replayPaused());
  }
  return true;
}

vehicle::ReversingGuide* Replays::guide() const { return static_cast<vehicle::ReversingGuide*>(guide_.get()); }

void Replays::updateAids() {
  if (auto* old = ghost_.get()) old->queueFree();
  if (auto* old = guide_.get()) old->queueFree();
  ghost_.reset();
  guide_.reset();
  game::Game* g = game();
  game::Level* level = g ? g->currentLevel.get() : nullptr;
  if (!level) return;
  auto* guide = level->add(std::make_unique<vehicle::ReversingGuide>());
  guide_ = guide;
  if (g->replaying || !flagSetting(GHOST_KEY, true)) return;
  vehicle::TruckTrailer* rig = level->rig.get();
  vehicle::Truck* truck = rig ? rig->_truck.get() : nullptr;
  vehicle::Trailer* trailer = rig ? rig->_trailer.get() : nullptr;
  if (!truck || !trailer) return;
  std::optional<Replay> best = bestRun(g->currentLevelPack, g->currentLevelID);
  if (!best || best->ghost.empty()) return;
  ghost_ = level->add(std::make_unique<vehicle::RigGhost>(std::move(best->ghost), truck->scene(), trailer->scene()));
}

void Replays::process(double) {
  if (writer_.hasResults()) logWrites();
  engine::SceneTree* t = tree();
  game::Game* g = game();
  if (!t || !g) return;
  auto* gl = global();
  game::RunState* run = g->run();
  game::Level* level = g->currentLevel.get();
  if (auto* guide = static_cast<vehicle::ReversingGuide*>(guide_.get())) {
    // Set only when it changes: a handle's copy costs a shared count's round trip every frame.
    if (vehicle::TruckTrailer* now = level ? level->rig.get() : nullptr; guide->rig.get() != now)
      guide->rig = level ? level->rig : engine::Weak<vehicle::TruckTrailer>();
    const bool defaultOn = guideOnByDefault(g->currentLevelPack, g->currentLevelID);
    guide->enabled = gl ? guideFlag_.get(gl->savegame, defaultOn) : defaultOn;
    // Drawn over the ground and under the rig: just before the rig among the level's children
    // (a restart adds the new rig last).
    if (vehicle::TruckTrailer* rig = level ? level->rig.get() : nullptr;
        rig && rig->parent() == guide->parent() && guide->indexInParent() > rig->indexInParent())
      level->moveChild(guide, rig->indexInParent());
  }
  if (auto* ghost = ghost_.get()) {
    ghost->setTime(t->gameTime() - runStart_);
    ghost->visible = (!gl || ghostFlag_.get(gl->savegame)) && !g->replaying;
  }
  if (player_ && player_->pos >= static_cast<long>(player_->replay.shownFrom) && player_->pos >= 0 && run &&
      run->finished()) {
    // A replay ends parked: a moment after the park, before the results would open.
    if (player_->parkedAt < 0) player_->parkedAt = t->gameTime();
    if (t->gameTime() - player_->parkedAt >= SECONDS_AFTER_PARK - 1e-9)
      player_->pos = static_cast<long>(player_->replay.frames);
  }
  if (!rec_) return;
  // The level is gone (back on the menus): nothing more can park in this recording.
  if (!run || !level) {
    rec_.reset();
    return;
  }
  // A failed run is not kept, but the recording goes on: a restart after it is a new run on a
  // world that remembers this one.
  if (run->failed() || rec_->kept) return;
  const double now = t->gameTime() - rec_->startTime;
  if (rec_->frame >= 0 && (rec_->lastSample < 0 || now - rec_->lastSample >= GHOST_SAMPLE - 1e-9)) {
    if (auto* rig = level ? level->rig.get() : nullptr)
      if (auto pose = vehicle::ghostPoseOf(*rig, now)) {
        rec_->replay.ghost.push_back(*pose);
        rec_->lastSample = now;
      }
  }
  if (run->finished() && rec_->parkedAt < 0) rec_->parkedAt = t->gameTime();
  if (rec_->parkedAt >= 0 && t->gameTime() - rec_->parkedAt >= SECONDS_AFTER_PARK - 1e-9) keepRecording();
}

nlohmann::json Replays::traceGhost() const {
  const vehicle::RigGhost* g = ghost_.get();
  return g ? g->trace() : nlohmann::json{{"shown", false}};
}

nlohmann::json Replays::traceGuide() const {
  const vehicle::ReversingGuide* g = guide();
  return g ? g->trace() : nlohmann::json{{"shown", false}};
}

nlohmann::json Replays::traceReplay() const {
  if (!player_) return nullptr;
  return {{"frame", player_->pos},
          {"frames", player_->replay.frames},
          {"shownFrom", player_->replay.shownFrom},
          {"paused", player_->paused},
          {"fast", player_->fast},
          {"finished", finished()}};
}

void Replays::buildOverlay() {
  auto layer = std::make_unique<engine::InterfaceLayer>("replayMarks", OVERLAY_LAYER);
  overlay_ = layer.get();
  // Hides the attempts before a restarted run while they play.
  auto* cover = overlay_->make<engine::ColorRect>("replayCover", engine::Color{0.07f, 0.07f, 0.09f, 1.0f});
  cover->setAnchors(0, 0, 1, 1);
  cover->mouseFilter = engine::MouseFilter::Ignore;
  cover->visible = false;
  cover_ = cover;
  // A dark band under the mark and the keys: they stay readable over paint and grass.
  auto* band = overlay_->make<engine::ColorRect>("replayBand", engine::Color{0.0f, 0.0f, 0.0f, 0.45f});
  band->setAnchors(0.5, 0, 0.5, 0);
  band->setOffsets(-350, 92, 350, 194);
  band->mouseFilter = engine::MouseFilter::Ignore;
  mark_ = overlay_->make<engine::Label>("replayMark", "REPLAY");
  mark_->setAnchors(0.5, 0, 0.5, 0);
  mark_->setOffsets(-260, 96, 260, 150);
  mark_->setFontSize(40);
  mark_->hAlign = engine::HAlign::Center;
  mark_->color = {1.0f, 0.85f, 0.3f, 1.0f};
  help_ = overlay_->make<engine::Label>("replayHelp", "");
  // Under the mark, clear of the pedals and sliders along the bottom in every scheme.
  help_->setAnchors(0, 0, 1, 0);
  help_->setOffsets(0, 150, 0, 190);
  help_->setFontSize(24);
  help_->hAlign = engine::HAlign::Center;
  overlay_->visible = false;
  add(std::move(layer));
}

void Replays::updateOverlay() {
  if (!overlay_) return;
  overlay_->visible = player_.has_value();
  if (!player_) return;
  std::string mark = "REPLAY";
  cover_->visible = settingUp();
  if (settingUp())
    mark += " - SETTING UP";
  else if (finished())
    mark += " - END";
  else if (player_->paused)
    mark += " - PAUSED";
  else if (player_->fast)
    mark += " x" + std::to_string(FAST_FRAMES);
  mark_->setText(mark);
  help_->setText(std::string(player_->paused ? "SPACE PLAY" : "SPACE PAUSE") + "     F FAST     R RESTART     ESC CLOSE");
}

}  // namespace app
