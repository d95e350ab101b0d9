/*
 * Feeds input scripts, one JSON object per line, to the parser and checks what comes out.
 * parseInputScript returns an InputScript that holds either the events, each with its frame and
 * source line, or one error text that names file and line. Two tables drive most of this: one
 * pairs good lines with the events they produce, the other pairs bad lines with their exact
 * message. The last test passes parsed events on to InputScriptPlayer, which hands them out frame
 * by frame.
 */
#include "app/input_script.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <functional>

namespace app {
namespace {
using engine::InputEvent;
using T = InputEvent::Type;

// Parses each case as a script of its own and compares first the list of event types, then the
// fields. One line may give two events: pressing Escape gives Key and then Back, while releasing
// it gives Key alone. Pressing mouse button 1 gives MouseButton and then an emulated TouchPress
// with index 0 at the same position, while releasing button 3 gives only the MouseButton.
TEST(InputScript, GoodLines) {
  struct Case {
    std::string line;
    // The complete list in order, so an additional, missing or swapped event fails the case.
    std::vector<T> types;
    // May index the events without a bounds check, because it runs only once the types have
    // matched.
    std::function<bool(const std::vector<InputEvent>&)> check;
  };
  // Several lines leave out "pressed", which then counts as true: "accel" with strength 0.25
  // arrives pressed. The last line puts "quit" before "frame" and has spaces around the object, so
  // neither field order nor outer blanks may matter.
  const std::vector<Case> cases = {
      {R"({"frame":10,"action":"ui_up","pressed":true,"strength":1})", {T::Action},
       [](auto& e) { return e[0].action == "ui_up" && e[0].pressed && e[0].strength == 1.0; }},
      {R"({"frame":0,"action":"accel","strength":0.25})", {T::Action},
       [](auto& e) { return e[0].pressed && e[0].strength == 0.25; }},
      {R"({"frame":0,"action":"ui_up","pressed":false})", {T::Action}, [](auto& e) { return !e[0].pressed; }},
      {R"({"frame":0,"key":"Space","pressed":true})", {T::Key},
       [](auto& e) { return e[0].key == SDLK_SPACE && e[0].pressed; }},
      {R"({"frame":0,"key":"w","pressed":false})", {T::Key}, [](auto& e) { return e[0].key == SDLK_w && !e[0].pressed; }},
      {R"({"frame":0,"key":"Up"})", {T::Key}, [](auto& e) { return e[0].key == SDLK_UP; }},
      {R"({"frame":0,"key":"Escape"})", {T::Key, T::Back}, [](auto& e) { return e[0].key == SDLK_ESCAPE; }},
      {R"({"frame":0,"key":"Escape","pressed":false})", {T::Key}, [](auto&) { return true; }},
      {R"({"frame":3,"touch":1,"pressed":true,"x":10.5,"y":20})", {T::TouchPress},
       [](auto& e) { return e[0].index == 1 && e[0].pressed && e[0].position == engine::Vec2(10.5, 20); }},
      {R"({"frame":3,"drag":0,"x":5,"y":6,"dx":-1,"dy":2})", {T::TouchDrag},
       [](auto& e) { return e[0].position == engine::Vec2(5, 6) && e[0].relative == engine::Vec2(-1, 2); }},
      {R"({"frame":0,"mouse":1,"pressed":true,"x":3,"y":4})", {T::MouseButton, T::TouchPress},
       [](auto& e) { return e[0].button == 1 && e[1].index == 0 && e[1].emulated && e[1].pressed &&
                            e[1].position == engine::Vec2(3, 4); }},
      {R"({"frame":0,"mouse":3,"pressed":false,"x":3,"y":4})", {T::MouseButton},
       [](auto& e) { return e[0].button == 3 && !e[0].pressed; }},
      {R"({"frame":0,"wheel":-1,"x":100,"y":50})", {T::MouseWheel},
       [](auto& e) { return e[0].wheel == -1.0 && e[0].position == engine::Vec2(100, 50); }},
      {R"({"frame":0,"axis":0,"value":-0.5})", {T::GamepadAxis},
       [](auto& e) { return e[0].axis == 0 && e[0].axisValue == -0.5; }},
      {R"({"frame":0,"axis":7,"value":1})", {T::GamepadAxis}, [](auto& e) { return e[0].axis == 7; }},
      {R"({"frame":0,"button":"a","pressed":true})", {T::GamepadButton},
       [](auto& e) { return e[0].button == SDL_CONTROLLER_BUTTON_A && e[0].pressed; }},
      {R"({"frame":0,"button":"dpleft"})", {T::GamepadButton},
       [](auto& e) { return e[0].button == SDL_CONTROLLER_BUTTON_DPAD_LEFT; }},
      {R"({"frame":0,"button":1,"pressed":false})", {T::GamepadButton},
       [](auto& e) { return e[0].button == 1 && !e[0].pressed; }},
      {R"({"frame":0,"resize":[720,1280]})", {T::Resize},
       [](auto& e) { return e[0].position == engine::Vec2(720, 1280); }},
      {R"({"frame":0,"back":true})", {T::Back}, [](auto&) { return true; }},
      {R"({"frame":0,"quit":true})", {T::Quit}, [](auto&) { return true; }},
      {R"(  {"quit":true, "frame":0}  )", {T::Quit}, [](auto&) { return true; }},
  };
  for (const auto& c : cases) {
    InputScript s = parseInputScript(c.line, "in.jsonl");
    // A case that does not parse ends the whole test here, so the cases after it are not run.
    ASSERT_TRUE(s.ok()) << c.line << ": " << s.error;
    std::vector<InputEvent> events;
    std::vector<T> types;
    // Splits each scripted entry: the plain event goes to the check function, its type to the
    // comparison with the table.
    for (const auto& e : s.events) {
      events.push_back(e.event);
      types.push_back(e.event.type);
      EXPECT_EQ(e.line, 1);
    }
    EXPECT_EQ(types, c.types) << c.line;
    // The check functions read e[0] and e[1] directly. With too few events they would read past
    // the end of the vector, so a mismatch is reported above and the check is left out.
    if (types == c.types) {
      EXPECT_TRUE(c.check(events)) << c.line;
    }
  }
}

// Puts each bad line into a longer script and expects the whole error text, so the wording of a
// message cannot change without changing this table.
TEST(InputScript, BadLinesNameFileAndLine) {
  struct Case {
    std::string line;
    // Only the part after the "file:line: " prefix, which the loop adds.
    std::string error;
  };
  // Near misses sit beside plain mistakes: a frame of -1, 1.5 or "1" all get the same message, a
  // misspelt field is refused instead of ignored, and "pressed" is unknown for "drag" although
  // "touch" takes it.
  const std::vector<Case> cases = {
      {R"({"frame":1,"action":"ui_up")", "not valid JSON"},
      {R"([1,2])", "expected a JSON object"},
      {R"({"action":"ui_up"})", "missing \"frame\""},
      {R"({"frame":-1,"quit":true})", "\"frame\" must be a whole number of 0 or more"},
      {R"({"frame":1.5,"quit":true})", "\"frame\" must be a whole number of 0 or more"},
      {R"({"frame":"1","quit":true})", "\"frame\" must be a whole number of 0 or more"},
      {R"({"frame":1})",
       "no event (expected one of action, key, touch, drag, motion, mouse, wheel, axis, button, resize, back, quit, "
       "gamepad, dt)"},
      {R"({"frame":1,"key":"Space","touch":0})", "more than one event (\"key\" and \"touch\")"},
      {R"({"frame":1,"action":"ui_up","presed":true})", "unknown field \"presed\" for \"action\""},
      {R"({"frame":1,"action":""})", "\"action\" must be an action name"},
      {R"({"frame":1,"action":"ui_up","pressed":1})", "\"pressed\" must be true or false"},
      {R"({"frame":1,"action":"ui_up","strength":2})", "\"strength\" is out of range"},
      {R"({"frame":1,"key":"Spacey"})", "unknown key name \"Spacey\""},
      {R"({"frame":1,"key":32})", "\"key\" must be an SDL key name like \"Space\""},
      {R"({"frame":1,"touch":-1})", "\"touch\" must be from 0 to 31"},
      {R"({"frame":1,"touch":0,"x":"left"})", "\"x\" must be a number"},
      {R"({"frame":1,"mouse":0})", "\"mouse\" must be from 1 to 5"},
      {R"({"frame":1,"wheel":"up"})", "\"wheel\" must be a number"},
      {R"({"frame":1,"axis":4,"value":0})", "\"axis\" must be 0, 1, 2, 3 (sticks), 6 or 7 (triggers)"},
      {R"({"frame":1,"axis":0})", "missing \"value\""},
      {R"({"frame":1,"axis":0,"value":1.5})", "\"value\" is out of range"},
      {R"({"frame":1,"button":"z"})", "unknown gamepad button \"z\""},
      {R"({"frame":1,"resize":[720]})", "\"resize\" must be [width, height]"},
      {R"({"frame":1,"resize":[0,100]})", "\"resize\" must be from 1 to 16384"},
      {R"({"frame":1,"back":false})", "\"back\" must be true"},
      {R"({"frame":1,"drag":0,"pressed":true})", "unknown field \"pressed\" for \"drag\""},
  };
  for (const auto& c : cases) {
    // Two good lines and a comment first, so the error must count to line 4.
    std::string text = "{\"frame\":0,\"quit\":true}\n\n# note\n" + c.line + "\n{\"frame\":9,\"quit\":true}\n";
    InputScript s = parseInputScript(text, "script.jsonl");
    EXPECT_FALSE(s.ok()) << c.line;
    EXPECT_EQ(s.error, "script.jsonl:4: " + c.error);
    EXPECT_TRUE(s.events.empty());
  }
}

// Lines ending in a carriage return, lines of blanks alone and an indented # must all be accepted
// without producing an event.
TEST(InputScript, CommentsBlankLinesAndCarriageReturns) {
  InputScript s = parseInputScript("# a script\r\n\r\n   \n{\"frame\":2,\"back\":true}\r\n  # indented\n", "x");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.events.size(), 1u);
  // Line numbers count the skipped lines: a comment, an empty line and a line of spaces come
  // before the event.
  EXPECT_EQ(s.events[0].line, 4);
  EXPECT_EQ(s.events[0].frame, 2u);
}

// The failure comes back in the same error field as a parse error, but with no line number after
// the path.
TEST(InputScript, UnreadableFileIsAnError) {
  InputScript s = loadInputScript("/no/such/script.jsonl");
  EXPECT_EQ(s.error, "/no/such/script.jsonl: cannot read the input script");
}

// The script lists its frames as 5, 1, 5, 1, 5. The player must group them by frame and keep the
// file order inside each, so frame 1 gives b, d and frame 5 gives a, c, e.
TEST(InputScriptPlayer, YieldsEachFrameInFileOrder) {
  InputScript s = parseInputScript(
      "{\"frame\":5,\"action\":\"a\"}\n"
      "{\"frame\":1,\"action\":\"b\"}\n"
      "{\"frame\":5,\"action\":\"c\"}\n"
      "{\"frame\":1,\"action\":\"d\"}\n"
      "{\"frame\":5,\"action\":\"e\"}\n",
      "x");
  ASSERT_TRUE(s.ok()) << s.error;
  InputScriptPlayer player(s.events);
  // Captures the player by reference, so the calls below all ask the same player, in rising frame
  // order.
  auto names = [&](uint64_t frame) {
    std::vector<std::string> out;
    for (const auto& e : player.eventsFor(frame)) out.push_back(e.action);
    return out;
  };
  EXPECT_EQ(names(0), std::vector<std::string>{});
  EXPECT_EQ(names(1), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(names(5), (std::vector<std::string>{"a", "c", "e"}));
  EXPECT_EQ(names(6), std::vector<std::string>{});
  // Counts the events at frame 2 or later, here the three at frame 5. They were already fetched
  // above, so fetching does not lower the count.
  EXPECT_EQ(player.countFrom(2), 3u);
  EXPECT_EQ(player.countFrom(6), 0u);
}

}  // namespace
}  // namespace app
