/*
 * Reads a script of one JSON object per line into engine input events tied to frame numbers, hands
 * them out frame by frame, and writes engine events back as lines of the same form. Text goes
 * through parseInputScript, which passes each line to parseLine; eventsOf then builds the events,
 * reading fields through a LineReader that collects the error. An InputScriptPlayer takes the
 * finished lists, sorts the events once and answers lookups by frame. scriptObject is the reverse
 * of eventsOf, so the two must agree on field names, ranges and the extra events one line can
 * produce.
 */
#include "app/input_script.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/files.h"

namespace app {
namespace {
using json = nlohmann::json;
using engine::InputEvent;

// Every event kind a line may carry, with the extra fields it accepts.
struct EventKind {
  const char* name;
  // Leaves out "frame" and the kind's own name, which parseLine accepts for every kind. A field
  // must not share its name with a kind, or the line would count as holding two events.
  std::set<std::string> fields;
};
// The table decides which kinds and fields parseLine accepts. A new kind also needs a branch in
// eventsOf, or its lines pass the checks and yield no events. parseLine holds a pointer to an
// entry, which stays valid because the table is static.
const std::vector<EventKind>& eventKinds() {
  static const std::vector<EventKind> kinds = {
      {"action", {"pressed", "strength"}},
      {"key", {"pressed", "echo"}},
      {"touch", {"pressed", "x", "y", "emulated"}},
      {"drag", {"x", "y", "dx", "dy", "emulated"}},
      {"motion", {"x", "y", "dx", "dy"}},
      {"dt", {}},
      {"mouse", {"pressed", "x", "y"}},
      {"wheel", {"x", "y"}},
      {"axis", {"value"}},
      {"button", {"pressed"}},
      {"resize", {}},
      {"back", {}},
      {"quit", {}},
      {"gamepad", {"connected"}},
  };
  return kinds;
}

// The axes the gamepad layer produces: sticks 0-3, triggers 6 and 7.
bool validAxis(long long axis) { return (axis >= 0 && axis <= 3) || axis == 6 || axis == 7; }

constexpr long long MAX_TOUCH_INDEX = 31;
constexpr long long MAX_MOUSE_BUTTON = 5;
constexpr long long LEFT_MOUSE_BUTTON = 1;
constexpr long long MAX_WINDOW_SIDE = 16384;

// Reads the fields of one line; the first problem is kept in `error` and later reads return defaults.
class LineReader {
 public:
  explicit LineReader(const json& obj) : obj_(obj) {}
  // Empty while all reads have succeeded. A failed read still returns a usable value, so the
  // caller must test this before it keeps anything built from the reads.
  std::string error;

  bool has(const char* name) const { return obj_.contains(name); }

  bool boolean(const char* name, bool fallback) {
    if (!has(name)) return fallback;
    const json& v = obj_.at(name);
    // The comma runs fail() first and then returns the fallback; the same form ends the failing
    // branches below.
    if (!v.is_boolean()) return fail(std::string("\"") + name + "\" must be true or false"), fallback;
    return v.get<bool>();
  }

  double number(const char* name, double fallback, double lo = -INFINITY, double hi = INFINITY) {
    if (!has(name)) return fallback;
    const json& v = obj_.at(name);
    if (!v.is_number()) return fail(std::string("\"") + name + "\" must be a number"), fallback;
    double d = v.get<double>();
    // Infinite bounds shut nothing out, so finiteness needs a test of its own.
    if (!std::isfinite(d) || d < lo || d > hi) return fail(std::string("\"") + name + "\" is out of range"), fallback;
    return d;
  }

  double requiredNumber(const char* name, double lo, double hi) {
    if (!has(name)) return fail(std::string("missing \"") + name + "\""), 0.0;
    return number(name, 0.0, lo, hi);
  }

  // Returns lo after any failure. A number written with a fraction part, such as 1.0, is refused
  // too, because the JSON library holds it as floating point.
  long long integer(const json& v, const char* name, long long lo, long long hi) {
    if (!v.is_number_integer()) return fail(std::string("\"") + name + "\" must be a whole number"), lo;
    long long n = v.get<long long>();
    // An unsigned value beyond the signed range would turn negative in the conversion above.
    // Comparing it unsigned and setting n to hi + 1 makes it fail as too large: with hi 31, an
    // input of 40 becomes 32 and is refused.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi)) n = hi + 1;
    if (n < lo || n > hi) {
      fail(std::string("\"") + name + "\" must be from " + std::to_string(lo) + " to " + std::to_string(hi));
      return lo;
    }
    return n;
  }

  // The field must be present, since at() throws on a missing key. The callers pass the name of
  // the line's own kind, which parseLine has already found.
  long long integer(const char* name, long long lo, long long hi) { return integer(obj_.at(name), name, lo, hi); }

  const json& at(const char* name) const { return obj_.at(name); }

  void fail(const std::string& message) {
    if (error.empty()) error = message;
  }

 private:
  // Only a reference: the parsed object must outlive the reader.
  const json& obj_;
};

// Also takes off the carriage return that a CRLF file leaves at the end of each line. Text of
// blanks only becomes empty.
std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Both coordinates are optional and default to 0. Braces evaluate left to right, so a bad x is
// reported before a bad y.
engine::Vec2 point(LineReader& r, const char* xName, const char* yName) {
  return {r.number(xName, 0.0), r.number(yName, 0.0)};
}

// Turns one parsed line into its engine events.
std::vector<InputEvent> eventsOf(const std::string& kind, LineReader& r) {
  // After a failed read this may still hold an event filled with default values; parseLine drops
  // the list when r.error is set.
  std::vector<InputEvent> out;
  InputEvent e;
  if (kind == "action") {
    const json& v = r.at("action");
    if (!v.is_string() || v.get<std::string>().empty()) return r.fail("\"action\" must be an action name"), out;
    e.type = InputEvent::Type::Action;
    e.action = v.get<std::string>();
    e.pressed = r.boolean("pressed", true);
    e.strength = r.number("strength", 1.0, 0.0, 1.0);
    out.push_back(e);
  } else if (kind == "key") {
    const json& v = r.at("key");
    if (!v.is_string()) return r.fail("\"key\" must be an SDL key name like \"Space\""), out;
    SDL_Keycode code = SDL_GetKeyFromName(v.get<std::string>().c_str());
    if (code == SDLK_UNKNOWN) return r.fail("unknown key name \"" + v.get<std::string>() + "\""), out;
    e.type = InputEvent::Type::Key;
    e.key = code;
    e.pressed = r.boolean("pressed", true);
    e.echo = r.boolean("echo", false);
    // The key goes in before the back request made from it; scriptObject recognises the pair by
    // this order.
    out.push_back(e);
    // As on desktop: Escape also asks to go back, once per press.
    if ((code == SDLK_ESCAPE || code == SDLK_AC_BACK) && e.pressed && !e.echo) {
      InputEvent back;
      back.type = InputEvent::Type::Back;
      out.push_back(back);
    }
  } else if (kind == "touch") {
    e.type = InputEvent::Type::TouchPress;
    e.index = static_cast<int>(r.integer("touch", 0, MAX_TOUCH_INDEX));
    e.pressed = r.boolean("pressed", true);
    e.position = point(r, "x", "y");
    e.emulated = r.boolean("emulated", false);
    out.push_back(e);
  } else if (kind == "drag") {
    e.type = InputEvent::Type::TouchDrag;
    e.index = static_cast<int>(r.integer("drag", 0, MAX_TOUCH_INDEX));
    e.position = point(r, "x", "y");
    e.relative = point(r, "dx", "dy");
    e.emulated = r.boolean("emulated", false);
    out.push_back(e);
  } else if (kind == "motion") {
    const json& v = r.at("motion");
    // The key is only a marker here, so false is refused instead of being taken as an event or
    // passed over.
    if (!v.is_boolean() || !v.get<bool>()) return r.fail("\"motion\" must be true"), out;
    e.type = InputEvent::Type::MouseMotion;
    e.position = point(r, "x", "y");
    e.relative = point(r, "dx", "dy");
    out.push_back(e);
  } else if (kind == "mouse") {
    e.type = InputEvent::Type::MouseButton;
    e.button = static_cast<int>(r.integer("mouse", 1, MAX_MOUSE_BUTTON));
    e.pressed = r.boolean("pressed", true);
    e.position = point(r, "x", "y");
    out.push_back(e);
    // As on desktop: the left button is also finger 0.
    if (e.button == LEFT_MOUSE_BUTTON) {
      // The copy keeps the press state and position. A line with "mouse": 1 at 10, 20 thus gives a
      // mouse press and then an emulated press of finger 0 at 10, 20.
      InputEvent touch = e;
      touch.type = InputEvent::Type::TouchPress;
      touch.index = 0;
      touch.button = 0;
      touch.emulated = true;
      out.push_back(touch);
    }
  } else if (kind == "wheel") {
    e.type = InputEvent::Type::MouseWheel;
    e.wheel = r.requiredNumber("wheel", -INFINITY, INFINITY);
    e.position = point(r, "x", "y");
    out.push_back(e);
  } else if (kind == "axis") {
    e.type = InputEvent::Type::GamepadAxis;
    const json& v = r.at("axis");
    // The integer test comes first, so the conversion is made only on a whole number.
    if (!v.is_number_integer() || !validAxis(v.get<long long>()))
      return r.fail("\"axis\" must be 0, 1, 2, 3 (sticks), 6 or 7 (triggers)"), out;
    e.axis = v.get<int>();
    e.axisValue = r.requiredNumber("value", -1.0, 1.0);
    out.push_back(e);
  } else if (kind == "button") {
    e.type = InputEvent::Type::GamepadButton;
    const json& v = r.at("button");
    // A button may be given by SDL's name or by its number; scriptObject writes the number.
    if (v.is_string()) {
      SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(v.get<std::string>().c_str());
      if (b == SDL_CONTROLLER_BUTTON_INVALID) return r.fail("unknown gamepad button \"" + v.get<std::string>() + "\""), out;
      e.button = b;
    } else {
      e.button = static_cast<int>(r.integer("button", 0, SDL_CONTROLLER_BUTTON_MAX - 1));
    }
    e.pressed = r.boolean("pressed", true);
    out.push_back(e);
  } else if (kind == "resize") {
    const json& v = r.at("resize");
    if (!v.is_array() || v.size() != 2) return r.fail("\"resize\" must be [width, height]"), out;
    e.type = InputEvent::Type::Resize;
    e.position = {static_cast<double>(r.integer(v[0], "resize", 1, MAX_WINDOW_SIDE)),
                  static_cast<double>(r.integer(v[1], "resize", 1, MAX_WINDOW_SIDE))};
    out.push_back(e);
  } else if (kind == "gamepad") {
    const json& v = r.at("gamepad");
    if (!v.is_string()) return r.fail("\"gamepad\" must be the gamepad's name"), out;
    e.type = InputEvent::Type::GamepadDevice;
    // A device event has its name in the action field and its connected state in pressed.
    e.action = v.get<std::string>();
    e.pressed = r.boolean("connected", true);
    out.push_back(e);
  } else if (kind == "back" || kind == "quit") {
    const json& v = r.at(kind.c_str());
    if (!v.is_boolean() || !v.get<bool>()) return r.fail("\"" + kind + "\" must be true"), out;
    e.type = kind == "back" ? InputEvent::Type::Back : InputEvent::Type::Quit;
    out.push_back(e);
  }
  return out;
}

// Parses one non-blank line into the script; returns an error message or "".
std::string parseLine(const std::string& text, int line, InputScript& script) {
  std::vector<ScriptedEvent>& out = script.events;
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // tests.
  json obj = json::parse(text, nullptr, false);
  if (obj.is_discarded()) return "not valid JSON";
  if (!obj.is_object()) return "expected a JSON object";
  // A replay's header and its ghost track stand on lines of their own, without a frame.
  for (const char* meta : {"replay", "ghost"}) {
    if (!obj.contains(meta)) continue;
    if (obj.size() != 1) return std::string("\"") + meta + "\" stands alone on its line";
    const bool header = std::string(meta) == "replay";
    json& slot = header ? script.replay : script.ghost;
    // Null marks a slot not yet filled. The type check below lets only an object or a list in, so
    // even an empty header counts as filled and a second one is refused.
    if (!slot.is_null()) return std::string("more than one \"") + meta + "\" line";
    const json& v = obj.at(meta);
    if (header ? !v.is_object() : !v.is_array()) return std::string("\"") + meta + (header ? "\" must be an object" : "\" must be a list");
    slot = v;
    return {};
  }
  LineReader r(obj);
  if (!r.has("frame")) return "missing \"frame\"";
  const json& f = obj.at("frame");
  // The library stores whole numbers of 0 or more as unsigned, so those pass without a signed
  // conversion that could make a large one look negative.
  if (!f.is_number_integer() || (!f.is_number_unsigned() && f.get<long long>() < 0))
    return "\"frame\" must be a whole number of 0 or more";
  uint64_t frame = f.get<uint64_t>();

  const EventKind* kind = nullptr;
  // The whole table is searched even after a match, so a line with both "key" and "touch" is
  // refused rather than losing one of them.
  for (const auto& k : eventKinds()) {
    if (!r.has(k.name)) continue;
    if (kind) return std::string("more than one event (\"") + kind->name + "\" and \"" + k.name + "\")";
    kind = &k;
  }
  if (!kind)
    return "no event (expected one of action, key, touch, drag, motion, mouse, wheel, axis, button, resize, back, "
           "quit, gamepad, dt)";
  // A misspelt optional field would otherwise fall back to its default without a word: "presed":
  // false would act as a press.
  for (const auto& [name, value] : obj.items()) {
    if (name == "frame" || name == kind->name || kind->fields.count(name)) continue;
    return "unknown field \"" + name + "\" for \"" + kind->name + "\"";
  }
  if (std::string(kind->name) == "dt") {
    // The frame's real length: a window run's frames vary, and a replay must step them as they were.
    const double dt = r.number("dt", 0.0, 0.0, MAX_SCRIPTED_DT);
    // The error is tested before the insert, so a refused length never enters the map. emplace
    // reports false when the frame already has one.
    if (!r.error.empty()) return r.error;
    if (!script.frameDt.emplace(frame, dt).second) return "a second \"dt\" for frame " + std::to_string(frame);
    return {};
  }
  std::vector<InputEvent> events = eventsOf(kind->name, r);
  if (!r.error.empty()) return r.error;
  // Events made from one line share its frame and line number and stay in the order eventsOf gave
  // them.
  for (auto& e : events) out.push_back({frame, line, std::move(e)});
  return {};
}

}  // namespace

// Stops at the first bad line and returns a script with only the error set, so a caller never gets
// half of a script.
InputScript parseInputScript(std::string_view text, const std::string& fileName) {
  InputScript script;
  int line = 0;
  size_t pos = 0;
  // A pos of size + 1 marks the end. For "a\nb", of size 3, pos goes from 0 to 2 and then to 4,
  // which ends the loop after two lines.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Counted before blank lines and comments are skipped, so the number in an error matches the
    // line in an editor.
    ++line;
    std::string content = trim(raw);
    if (content.empty() || content[0] == '#') continue;
    std::string error = parseLine(content, line, script);
    if (!error.empty()) {
      script.events.clear();
      script.frameDt.clear();
      script.replay = nullptr;
      script.ghost = nullptr;
      script.error = fileName + ":" + std::to_string(line) + ": " + error;
      return script;
    }
  }
  return script;
}

InputScript loadInputScript(const std::string& path) {
  // A pipe is fine (a script may be generated on the fly), but no stream is read past the limit.
  engine::files::ReadResult read = engine::files::readFile(path, MAX_SCRIPT_BYTES, false);
  if (!read.ok()) {
    InputScript script;
    script.error = read.error == engine::files::ReadError::TooLarge
                       ? path + ": the input script is larger than " + std::to_string(MAX_SCRIPT_BYTES >> 20) + " MiB"
                       : path + ": cannot read the input script";
    return script;
  }
  return parseInputScript(read.text, path);
}

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptedEvent> events, std::map<uint64_t, double> frameDt)
    : events_(std::move(events)), frameDt_(std::move(frameDt)) {
  // Lines may stand in any frame order, but the lookups below search by halves and need sorted
  // events. The sort must be stable: events of one frame keep their script order, such as a key
  // before its back request.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
}

// Keeps no position, so frames may be asked for in any order or more than once. With events at
// frames 2, 5, 5 and 9, frame 5 starts at the second event and stops at the fourth, giving two; a
// frame without events gives an empty list.
std::vector<engine::InputEvent> InputScriptPlayer::eventsFor(uint64_t frame) const {
  auto lo = std::lower_bound(events_.begin(), events_.end(), frame,
                             [](const ScriptedEvent& e, uint64_t f) { return e.frame < f; });
  std::vector<engine::InputEvent> out;
  for (auto it = lo; it != events_.end() && it->frame == frame; ++it) out.push_back(it->event);
  return out;
}

// No value means the script sets no length for this frame, which differs from a length of 0.
std::optional<double> InputScriptPlayer::dtFor(uint64_t frame) const {
  auto it = frameDt_.find(frame);
  if (it == frameDt_.end()) return std::nullopt;
  return it->second;
}

// The first frame after everything scripted, or 0 for an empty script. With the last event at
// frame 9 and the last length at frame 12, the result is the larger of 10 and 13. Both back() and
// rbegin() give the highest frame because the events are sorted and the map is ordered.
uint64_t InputScriptPlayer::endFrame() const {
  uint64_t end = 0;
  if (!events_.empty()) end = events_.back().frame + 1;
  if (!frameDt_.empty()) end = std::max(end, frameDt_.rbegin()->first + 1);
  return end;
}

// Counts events, not frames, from the given frame on: with frames 2, 5, 5 and 9, asking from 5
// gives 3.
size_t InputScriptPlayer::countFrom(uint64_t frame) const {
  auto lo = std::lower_bound(events_.begin(), events_.end(), frame,
                             [](const ScriptedEvent& e, uint64_t f) { return e.frame < f; });
  return static_cast<size_t>(events_.end() - lo);
}

}  // namespace app

namespace app {

std::optional<std::string> scriptLine(uint64_t frame, const engine::InputEvent& e, const engine::InputEvent* previous) {
  std::optional<nlohmann::ordered_json> j = scriptObject(frame, e, previous);
  if (!j) return std::nullopt;
  return j->dump();
}

// Gives no object for an event that the parser would refuse or would make again by itself.
// previous is the event just before e, or null when there is none.
std::optional<nlohmann::ordered_json> scriptObject(uint64_t frame, const engine::InputEvent& e,
                                                   const engine::InputEvent* previous) {
  using T = InputEvent::Type;
  // Events the parser makes by itself from the line before: the back request of an Escape
  // press, and finger 0 of the left mouse button.
  if (previous) {
    // These conditions mirror those in eventsOf. If the back request were written too, reading the
    // script would give two for one Escape press. A back that follows anything else is written.
    if (e.type == T::Back && previous->type == T::Key && previous->pressed && !previous->echo &&
        (previous->key == SDLK_ESCAPE || previous->key == SDLK_AC_BACK))
      return std::nullopt;
    if (e.type == T::TouchPress && e.emulated && e.index == 0 && previous->type == T::MouseButton &&
        previous->button == LEFT_MOUSE_BUTTON && previous->pressed == e.pressed)
      return std::nullopt;
  }
  nlohmann::ordered_json j;
  j["frame"] = frame;
  auto at = [&](const engine::Vec2& p) {
    j["x"] = p.x;
    j["y"] = p.y;
  };
  switch (e.type) {
    case T::Key: {
      const char* name = SDL_GetKeyName(e.key);
      // A key without a name could not be looked up again when the line is read.
      if (!name || !*name) return std::nullopt;
      j["key"] = name;
      j["pressed"] = e.pressed;
      if (e.echo) j["echo"] = true;
      break;
    }
    case T::MouseButton:
      // The range checks in this switch match the parser's, because one refused line makes it
      // reject the whole script.
      if (e.button < 1 || e.button > MAX_MOUSE_BUTTON) return std::nullopt;
      j["mouse"] = e.button;
      j["pressed"] = e.pressed;
      at(e.position);
      break;
    case T::MouseMotion:
      j["motion"] = true;
      at(e.position);
      j["dx"] = e.relative.x;
      j["dy"] = e.relative.y;
      break;
    case T::MouseWheel:
      j["wheel"] = e.wheel;
      at(e.position);
      break;
    case T::TouchPress:
      if (e.index < 0 || e.index > MAX_TOUCH_INDEX) return std::nullopt;
      j["touch"] = e.index;
      j["pressed"] = e.pressed;
      at(e.position);
      if (e.emulated) j["emulated"] = true;
      break;
    case T::TouchDrag:
      if (e.index < 0 || e.index > MAX_TOUCH_INDEX) return std::nullopt;
      j["drag"] = e.index;
      at(e.position);
      j["dx"] = e.relative.x;
      j["dy"] = e.relative.y;
      if (e.emulated) j["emulated"] = true;
      break;
    case T::GamepadAxis:
      if (!validAxis(e.axis)) return std::nullopt;
      j["axis"] = e.axis;
      // Clamped rather than dropped, so a value slightly past the end still gives a line the
      // parser accepts.
      j["value"] = std::clamp(e.axisValue, -1.0, 1.0);
      break;
    case T::GamepadButton:
      if (e.button < 0 || e.button >= SDL_CONTROLLER_BUTTON_MAX) return std::nullopt;
      j["button"] = e.button;
      j["pressed"] = e.pressed;
      break;
    case T::Action:
      if (e.action.empty()) return std::nullopt;
      j["action"] = e.action;
      j["pressed"] = e.pressed;
      j["strength"] = std::clamp(e.strength, 0.0, 1.0);
      break;
    case T::Resize:
      // Written as a negated "in range" test so that a NaN side, which fails every comparison, is
      // refused before the casts.
      if (!(e.position.x >= 1 && e.position.y >= 1 && e.position.x <= MAX_WINDOW_SIDE && e.position.y <= MAX_WINDOW_SIDE))
        return std::nullopt;
      // The casts cut off fractions, since the parser takes whole sides only: 800.6 is written as
      // 800.
      j["resize"] = {static_cast<long long>(e.position.x), static_cast<long long>(e.position.y)};
      break;
    case T::Back: j["back"] = true; break;
    case T::Quit: j["quit"] = true; break;
    case T::GamepadDevice:
      j["gamepad"] = e.action;
      j["connected"] = e.pressed;
      break;
  }
  return j;
}

// dt must lie from 0 to MAX_SCRIPTED_DT, and a frame may have only one such line, for the parser
// to take it back.
std::string dtLine(uint64_t frame, double dt) {
  nlohmann::ordered_json j;
  j["frame"] = frame;
  j["dt"] = dt;
  return j.dump();
}

}  // namespace app
