// tools/soak: plays random input on every shipped level and checks every frame. Run it with --help.
#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/trace.h"
#include "engine/button.h"
#include "engine/input.h"
#include "engine/interface_layer.h"
#include "engine/physics_body_2d.h"
#include "engine/physics_units.h"
#include "engine/physics_world.h"

#include <box2d/box2d.h>
#include "game/tiled_map.h"
#include "game_harness.h"
#include "hud/gui.h"
#include "state/level_catalogue.h"
#include "vehicle/trailer.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "world/coin_gate.h"
#include "world/collision_layers.h"

namespace {

// Plays levels in turns, feeding seeded random input to an in-process game and testing its state
// after every step. For each turn main() resets the input, builds a new harness, loads the level
// and measures its bounds. Then, frame by frame, Player makes the events, the harness takes them
// and steps, and checkFrame() looks at the trace and at the live physics bodies. The first fault
// ends the whole run. Coverage is shared by all turns and feeds the closing report.
constexpr const char* USAGE = R"(usage: soak [--frames N] [--seed S] [--run-frames N] [--margin PX] [LEVEL...]

Plays random input on Varnock's levels in-process, headless, as `varnock --headless --level` runs
them, and checks every frame. LEVEL is "PACK/levelN"; without one, every level of the catalogue
takes its turn. Each turn loads a level and plays --run-frames frames (default 3000) of random
input, then the next level follows, until --frames frames (default 100000) have run in all.

The input: actions (gas, brake, steering, handbrake, zoom keys) pressed and released, raw keys
(Escape among them), touches and drags of up to four fingers, mouse clicks, clicks on the centre
of a visible button of the interface (pause, restart, popups, the go-out button...), the wheel,
resizes between landscape and portrait sizes, back requests, gamepad axes and buttons.

The checks, after every frame: no number of the frame's trace (the --trace line) is NaN or
infinite; no body of the rig lies outside the level's extent (every object's outline, grown by
--margin px, default 2000); the centre of mass of the tractor or the trailer is not inside a wall,
building or static body. The first fault of a turn is printed with the seed and frame that
replay it, and the tool exits 1; otherwise it prints the frames run and exits 0.

Options:
  --frames N      frames in all (default 100000)
  --seed S        seed of the random input (default 1); turn k uses seed S + k
  --run-frames N  frames per level turn (default 3000)
  --margin PX     how far outside the level's objects a body may go (default 2000)
  --help          this text
)";

// A rectangle grown point by point. It starts inside out, so the first add() sets all four sides.
// While nothing has been added, contains() is false for any ordinary position and margin, and it
// is false for NaN as well.
struct Bounds {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool contains(double x, double y, double margin) const {
    return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
  }
};

// Starts from the tile grid, where 100 tiles of 32 px reach to x = 3200, and widens it by the
// outline of every object, since objects may lie beyond the grid. A map that does not load gives
// the empty Bounds, which makes checkFrame() report the first rig body it sees as outside.
Bounds levelBounds(const std::string& file) {
  Bounds b;
  game::TiledMapResult parsed = game::loadTiledMap(file);
  if (!parsed.ok) return b;
  b.add(0, 0);
  b.add(double(parsed.map.width) * parsed.map.tileWidth, double(parsed.map.height) * parsed.map.tileHeight);
  parsed.map.forEachObject([&](const game::TiledLayer&, const game::TiledObject& o) {
    for (const auto& p : game::objectOutline(o)) b.add(p.x, p.y);
  });
  return b;
}

// The first number of the trace that is not finite, as "path = value"; "" when none.
std::string nonFinite(const nlohmann::json& j, const std::string& path) {
  // Only floating-point values are tested, since an integer cannot be NaN or infinite.
  if (j.is_number_float() && !std::isfinite(j.get<double>())) return path + " = " + std::to_string(j.get<double>());
  if (j.is_object()) {
    // The path grows with each level of the search, so a bad value is reported as, say,
    // trace.rig.truck.x. The search stops at the first one.
    for (const auto& [k, v] : j.items())
      if (auto f = nonFinite(v, path + "." + k); !f.empty()) return f;
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i)
      if (auto f = nonFinite(j[i], path + "[" + std::to_string(i) + "]"); !f.empty()) return f;
  }
  return {};
}

// Walks the tree depth first, a node before its children. A hidden or disabled button is left out,
// but its children are still visited. The pointers are not owned and hold only while the tree
// stays as it is.
void collectButtons(engine::Node* n, std::vector<engine::Button*>& out) {
  if (auto* b = dynamic_cast<engine::Button*>(n); b && b->isVisibleInTree() && !b->disabled) out.push_back(b);
  for (const auto& c : n->children()) collectButtons(c.get(), out);
}

// The nearest interface layer at or above `n`, or null when there is none.
engine::InterfaceLayer* layerOf(engine::Node* n) {
  for (; n; n = n->parent())
    if (auto* l = dynamic_cast<engine::InterfaceLayer*>(n)) return l;
  return nullptr;
}

// Makes the random input of one turn. All draws come from one generator, and how many are made
// depends on the game's state (paused or not, buttons on screen). A replay therefore needs the
// same seed, level and game behaviour, and an added or reordered draw changes every event after
// it.
class Player {
 public:
  Player(testing_support::GameHarness& h, unsigned seed) : h_(h), rng_(seed) {}

  // This frame's random events: now and then a new way of driving (gas or reverse, a steering
  // side, the handbrake now and then), held for a while, and scattered events of every kind.
  std::vector<engine::InputEvent> events() {
    std::vector<engine::InputEvent> out;
    // One frame in 60 on average picks a new way of driving, which holds until later events change
    // it.
    if (pick(0, 59) == 0) drive(out);
    // Paused behind a window or a popup: its buttons are what a player presses next.
    if (h_.tree().paused() && pick(0, 19) == 0) click(out);
    // Nine frames in ten add no scattered event and the tenth adds one to three, about 0.2 a
    // frame.
    const int n = pick(0, 9) == 0 ? pick(1, 3) : 0;
    for (int i = 0; i < n; ++i) one(out);
    return out;
  }

 private:
  // Both ends are included, so callers that pick from an array pass its last index, not its size.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  // Reaches 20 px past each edge, so that positions just off the screen occur too: x runs from -20
  // to 1300 on a screen 1280 wide.
  engine::Vec2 anywhere() { return {real(-20, screen_.x + 20), real(-20, screen_.y + 20)}; }

  // A click on a visible button: press and release at its centre.
  void click(std::vector<engine::InputEvent>& out) {
    using T = engine::InputEvent::Type;
    std::vector<engine::Button*> buttons;
    collectButtons(h_.tree().root(), buttons);
    // Without this, the pick below would get the range 0 to -1.
    if (buttons.empty()) return;
    engine::Button* b = buttons[static_cast<size_t>(pick(0, int(buttons.size()) - 1))];
    engine::InterfaceLayer* layer = layerOf(b);
    const engine::Rect r = b->globalRect();
    engine::Vec2 centre = r.position + r.size / 2.0;
    // A button under an interface layer has its rectangle in the layer's units, while input events
    // carry screen positions.
    if (layer) centre = layer->unitsToScreen(centre);
    // Gives four events in order: mouse down, touch down, mouse up, touch up. The touch is marked
    // as emulated from the mouse and uses finger 0.
    for (bool pressed : {true, false}) {
      engine::InputEvent m;
      m.type = T::MouseButton;
      m.button = 1;
      m.pressed = pressed;
      m.position = centre;
      out.push_back(m);
      m.type = T::TouchPress;
      m.index = 0;
      m.button = 0;
      m.emulated = true;
      out.push_back(m);
    }
  }

  void drive(std::vector<engine::InputEvent>& out) {
    // Pedal values 0 to 2 press ui_up, 3 presses ui_down and 4 leaves both free, so the rig is
    // driven forwards three times in five. Steering is straight, left or right with equal chance.
    const int pedal = pick(0, 4), steer = pick(0, 2);
    const bool held[] = {pedal <= 2, pedal == 3, steer == 1, steer == 2, pick(0, 9) == 0};
    const char* const names[] = {"ui_up", "ui_down", "ui_left", "ui_right", "ui_handbrake"};
    // All five actions are sent, the released ones too, so that nothing stays held from the way of
    // driving before.
    for (int k = 0; k < 5; ++k) {
      engine::InputEvent e;
      e.type = engine::InputEvent::Type::Action;
      e.action = names[k];
      e.pressed = held[k];
      e.strength = held[k] ? 1.0 : 0.0;
      out.push_back(e);
    }
  }

  void one(std::vector<engine::InputEvent>& out) {
    using T = engine::InputEvent::Type;
    // The picks below use the last index of each table as a literal (9, 17, 5), so a change in a
    // table's length needs the same change there.
    static const char* const ACTIONS[] = {"ui_up", "ui_down", "ui_left", "ui_right", "ui_handbrake",
                                          "accel", "decel", "stop", "ui_accept", "ui_cancel"};
    static const SDL_Keycode KEYS[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_ESCAPE,
                                       SDLK_RETURN, SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_e, SDLK_q,
                                       SDLK_x, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_END, SDLK_AC_BACK};
    static const int AXES[] = {0, 1, 2, 3, 6, 7};
    engine::InputEvent e;
    // Of the 13 values three go to actions, so these come up in 3 of 13 events and every other
    // kind in 1 of 13.
    switch (pick(0, 12)) {
      case 0:
      case 1:
      case 2:
        e.type = T::Action;
        e.action = ACTIONS[pick(0, 9)];
        e.pressed = pick(0, 2) != 0;
        // A partial strength stands for an analogue press; a release has strength 0.
        e.strength = e.pressed ? real(0, 1) : 0.0;
        break;
      case 3:
        e.type = T::Key;
        e.key = KEYS[pick(0, 17)];
        // Presses and releases are drawn independently, so a key can be pressed twice running or
        // released without a press. Touches and buttons behave the same way.
        e.pressed = pick(0, 1) != 0;
        break;
      case 4:
        e.type = T::TouchPress;
        e.index = pick(0, 3);
        e.pressed = pick(0, 1) != 0;
        e.position = anywhere();
        break;
      case 5:
        e.type = T::TouchDrag;
        // The finger need not be down, so drags without a press are part of the test.
        e.index = pick(0, 3);
        e.position = anywhere();
        e.relative = {real(-80, 80), real(-80, 80)};
        break;
      case 6:
        // click() appends its own events, so this returns before `e`, still blank, would be added.
        click(out);
        return;

      case 7:
        e.type = T::MouseButton;
        e.button = pick(1, 3);
        e.pressed = pick(0, 1) != 0;
        e.position = anywhere();
        break;
      case 8:
        e.type = T::MouseWheel;
        e.wheel = real(-3, 3);
        e.position = anywhere();
        break;
      case 9: {
        // Keeps resizes rare: 1 in 21 of this case, or 1 in 273 of all scattered events. The other
        // times no event is made.
        if (pick(0, 20) != 0) return;
        static const engine::Vec2 SIZES[] = {{1280, 720}, {720, 1280}, {1024, 768}, {768, 1024}, {2400, 1080}, {640, 1136}};
        e.type = T::Resize;
        e.position = SIZES[pick(0, 5)];
        // Later positions from anywhere() must fall on the new screen size.
        screen_ = e.position;
        break;
      }
      case 10:
        // Back requests are rarer still, 1 in 31 of this case.
        if (pick(0, 30) != 0) return;
        e.type = T::Back;
        break;
      case 11:
        e.type = T::GamepadAxis;
        e.axis = AXES[pick(0, 5)];
        // A quarter of the axis events put the axis exactly at rest, a value that a draw from the
        // continuous range would hardly ever give.
        e.axisValue = pick(0, 3) == 0 ? 0.0 : real(-1, 1);
        break;
      default:
        e.type = T::GamepadButton;
        // SDL's constant is the number of buttons, so the last valid one is one less.
        e.button = pick(0, SDL_CONTROLLER_BUTTON_MAX - 1);
        e.pressed = pick(0, 1) != 0;
        break;
    }
    out.push_back(e);
  }

  testing_support::GameHarness& h_;
  std::mt19937 rng_;
  engine::Vec2 screen_{1280, 720};
};

// What the run did, for the report: frames with a rig in play, and how far the tractor went.
struct Coverage {
  long rigFrames = 0;
  long pausedFrames = 0;
  double travelled = 0.0;
  // NAN means that no earlier position is known, so the next one adds no distance.
  double lastX = NAN, lastY = NAN;
};

// The faults of this frame, or "".
std::string checkFrame(testing_support::GameHarness& h, const Bounds& bounds, double margin, Coverage& cover) {
  nlohmann::json trace = app::traceFrame(h.tree());
  // Tested before anything else, so that the distance and bounds sums below work on finite
  // numbers.
  if (auto f = nonFinite(trace, "trace"); !f.empty()) return "not finite: " + f;
  const nlohmann::json* rig = trace.contains("rig") ? &trace["rig"] : nullptr;
  if (h.tree().paused()) ++cover.pausedFrames;
  if (rig && (*rig)["truck"].is_object()) {
    const double x = (*rig)["truck"]["x"].get<double>(), y = (*rig)["truck"]["y"].get<double>();
    // Adds the straight line from the last position: a move by 3 and 4 px adds 5. The first
    // position of a turn only sets the starting point.
    if (std::isfinite(cover.lastX)) cover.travelled += std::hypot(x - cover.lastX, y - cover.lastY);
    cover.lastX = x;
    cover.lastY = y;
    ++cover.rigFrames;
  }
  if (rig) {
    for (const char* body : {"truck", "trailer", "motor", "truckBack", "trailerBack"}) {
      const auto& b = (*rig)[body];
      // A part that the trace does not give as an object is skipped, not counted as a fault.
      if (!b.is_object()) continue;
      const double x = b["x"].get<double>(), y = b["y"].get<double>();
      if (!bounds.contains(x, y, margin))
        return std::string(body) + " outside the level at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  vehicle::Truck* truck = h.gui().currentTruck();
  vehicle::TruckTrailer* tt = truck ? truck->rig() : nullptr;
  // With no rig in play there is no body to test against the walls.
  if (!tt) return {};
  for (engine::PhysicsBody2D* body : {static_cast<engine::PhysicsBody2D*>(tt->_truck.get()),
                                      static_cast<engine::PhysicsBody2D*>(tt->_trailer.get())}) {
    if (!body) continue;
    // The centre of mass lies inside the body's own shapes, wherever its origin is.
    b2Body* b2 = body->b2body();
    if (!b2) continue;
    // Box2D works in its own length unit, while the query takes level pixels.
    const engine::Vec2 at = engine::physics::toPixels(b2->GetWorldCenter());
    for (engine::PhysicsBody2D* hit : h.tree().physics().queryPoint(at, world::layers::SCENERY)) {
      // Only static bodies count as walls here; the centre may overlap a body of another mode
      // without a fault.
      if (hit->mode() != engine::BodyMode::Static) continue;
      bool gate = false;
      // Climbs from the body that was hit to the root, so any body at or below a coin gate is
      // exempt.
      for (engine::Node* n = hit; n; n = n->parent()) gate = gate || dynamic_cast<world::CoinGate*>(n);
      if (gate) continue;
      return body->name() + " centre of mass inside " + hit->path();
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  long totalFrames = 100000, runFrames = 3000;
  unsigned seed = 1;
  double margin = 2000;
  std::vector<std::string> levels;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "soak: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    try {
      if (a == "--help" || a == "-h") {
        std::fputs(USAGE, stdout);
        return 0;
      } else if (a == "--frames") {
        totalFrames = std::stol(value());
      } else if (a == "--run-frames") {
        runFrames = std::stol(value());
      } else if (a == "--seed") {
        seed = static_cast<unsigned>(std::stoul(value()));
      } else if (a == "--margin") {
        // Words that start with a dash and match no option are refused. Anything else is taken as
        // a level name.
        margin = std::stod(value());
      } else if (!a.empty() && a[0] == '-') {
        std::fprintf(stderr, "soak: unknown option %s (see --help)\n", a.c_str());
        return 2;
      } else {
        levels.push_back(a);
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "soak: %s needs a number\n", a.c_str());
      return 2;
    }
  }
  // With 0 frames a turn, `done` would not grow and the loop over the turns would not end.
  if (totalFrames < 1 || runFrames < 1) {
    std::fputs("soak: --frames and --run-frames need a number of at least 1\n", stderr);
    return 2;
  }
  engine::log::setQuiet(true);
  const std::string root = engine::files::joinPath(testing_support::shippedResources(), "Resources/levels");
  if (levels.empty()) {
    // Levels are named by their position in the pack, from level0 up; only the number of files is
    // used, not their names.
    for (const auto& [pack, files] : state::loadLevelsList(root))
      for (size_t k = 0; k < files.size(); ++k) levels.push_back(pack + "/level" + std::to_string(k));
  }
  if (levels.empty()) {
    std::fputs("soak: no level to play\n", stderr);
    return 2;
  }

  long done = 0;
  int turn = 0;
  Coverage cover;
  while (done < totalFrames) {
    // Starts again at the first level after the last: with 3 levels, turn 4 plays the one at index
    // 1.
    const std::string& level = levels[static_cast<size_t>(turn) % levels.size()];
    const size_t slash = level.rfind("/level");
    const std::string pack = level.substr(0, slash);
    // The 6 is the length of "/level". In "A/level12" the slash is at 1, so the number is read
    // from position 7 and gives 12.
    const int index = std::atoi(level.c_str() + slash + 6);
    // Turn 0 uses the seed unchanged, so a fault in turn 3 of a run with seed 5 is replayed by
    // giving --seed 8 and that level alone.
    const unsigned turnSeed = seed + static_cast<unsigned>(turn);
    // The input state is shared by the whole process, so without this, keys held at the end of one
    // turn would still be down in the next.
    engine::Input::get().reset();
    testing_support::GameHarness harness;
    harness.loadLevel(pack, index);
    const Bounds bounds = levelBounds(root + "/" + level + ".tmj");
    Player player(harness, turnSeed);
    // Forgets the last position, or the jump from one level to the next would count as distance
    // driven.
    cover.lastX = cover.lastY = NAN;
    // The last turn is cut to fit: 100000 frames in turns of 3000 make 33 full turns and one of
    // 1000.
    const long frames = std::min(runFrames, totalFrames - done);
    for (long f = 0; f < frames; ++f) {
      // Events go in before the step, so the state checked afterwards is the one they led to.
      for (const auto& e : player.events()) harness.push(e);
      harness.step();
      std::string fault = checkFrame(harness, bounds, margin, cover);
      if (!fault.empty()) {
        // The seed printed is the turn's own, not the one from the command line, and the frame
        // counts from 0 within the turn.
        std::printf("soak: FAULT on %s, seed %u, frame %ld of the turn: %s\n", level.c_str(), turnSeed, f, fault.c_str());
        std::printf("soak: %ld frames run before it\n", done + f);
        return 1;
      }
    }
    done += frames;
    ++turn;
  }
  std::printf("soak: %ld frames run on %d turns over %zu levels (a rig in play on %ld, paused on %ld, the tractor drove %.0f px), no fault\n",
              done, turn, levels.size(), cover.rigFrames, cover.pausedFrames, cover.travelled);
  return 0;
}
