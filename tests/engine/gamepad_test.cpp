// Virtual pads through SDL's own game-controller layer, the SdlInput translator and engine::Input,
// wired as a window run wires them: hot-plug, device 0 and the mapping database.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/sdl_input.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr int16_t RAW_MIN = -32768;
constexpr int16_t RAW_MAX = 32767;
// The six engine axes the translator fills.
constexpr int ENGINE_AXES[] = {SdlInput::AXIS_LEFT_X,  SdlInput::AXIS_LEFT_Y,       SdlInput::AXIS_RIGHT_X,
                               SdlInput::AXIS_RIGHT_Y, SdlInput::AXIS_TRIGGER_LEFT, SdlInput::AXIS_TRIGGER_RIGHT};

class VirtualPads : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setQuiet(true);
    sink_ = log::addSink([this](const std::string& l) { lines_.push_back(l); });
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = (fs::temp_directory_path() / ("varnock_pads_" + std::to_string(::getpid()) + "_" + info->name())).string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (!start()) GTEST_SKIP() << "no game-controller subsystem: " << SDL_GetError();
  }
  void TearDown() override {
    stop();
    ::unsetenv("SDL_GAMECONTROLLERCONFIG");
    fs::remove_all(dir_);
    log::removeSink(sink_);
    log::setQuiet(false);
  }

  bool start() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) return false;
    running_ = true;
    // Another test of this process may have left events behind.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    translator_ = std::make_unique<SdlInput>();
    return true;
  }
  void stop() {
    if (!running_) return;
    // The translator closes its controllers before the subsystem goes, as in a window run.
    translator_.reset();
    for (auto& [id, joystick] : pads_) {
      SDL_JoystickClose(joystick);
      int index = deviceIndex(id);
      if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    running_ = false;
  }

  // A new virtual pad, plugged in now; its events wait for the next frame. A game-controller pad
  // has SDL's automatic mapping: axes in SDL_GameControllerAxis order, buttons in
  // SDL_GameControllerButton order. Any other type is a bare joystick with no mapping.
  SDL_JoystickID attach(const char* name, SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
      ADD_FAILURE() << "virtual pad not attached: " << SDL_GetError();
      return -1;
    }
    // Our own handle, so the test can move the pad's axes before the game opens it.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    pads_[id] = joystick;
    return id;
  }
  void detach(SDL_JoystickID id) {
    auto it = pads_.find(id);
    ASSERT_NE(it, pads_.end());
    int index = deviceIndex(id);
    ASSERT_GE(index, 0);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    SDL_JoystickClose(it->second);
    pads_.erase(it);
  }
  void setAxis(SDL_JoystickID id, int axis, int16_t raw) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pads_.at(id), axis, raw), 0) << SDL_GetError();
  }
  void setButton(SDL_JoystickID id, int button, bool held) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pads_.at(id), button, held ? SDL_PRESSED : SDL_RELEASED), 0)
        << SDL_GetError();
  }
  // The GUID a mapping file names this pad by: SDL's name checksum in bytes 2 and 3 is left out there.
  std::string mappingGuid(SDL_JoystickID id) {
    SDL_JoystickGUID guid = SDL_JoystickGetGUID(pads_.at(id));
    guid.data[2] = guid.data[3] = 0;
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof text);
    return text;
  }

  // One frame of the window loop: SDL's queue through the translator into the input state.
  void frame() {
    input_.beginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      for (const auto& ev : translator_->translate(e)) input_.feed(ev);
  }

  double axis(int engineAxis) const { return input_.getGamepadAxis(engineAxis); }
  void expectAllZero(const char* when) {
    for (int a : ENGINE_AXES) EXPECT_EQ(axis(a), 0.0) << when << ", engine axis " << a;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      EXPECT_FALSE(input_.isGamepadButtonPressed(b)) << when << ", button " << b;
  }
  bool logged(const std::string& prefix) const {
    for (const auto& l : lines_)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  static int deviceIndex(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
  }

  std::unique_ptr<SdlInput> translator_;
  Input input_;
  std::map<SDL_JoystickID, SDL_Joystick*> pads_;
  std::vector<std::string> lines_;
  std::string dir_;
  bool running_ = false;
  int sink_ = -1;
};

TEST_F(VirtualPads, PadPluggedInMidRunBecomesDeviceZeroAndDrives) {
  for (int i = 0; i < 3; ++i) frame();
  expectAllZero("before any pad");

  SDL_JoystickID pad = attach("driver pad");
  // Held over while it is plugged in: SDL sends no motion for it, yet it counts from the first frame.
  setAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, RAW_MAX);
  frame();
  ASSERT_EQ(translator_->openControllers(), 1u);
  EXPECT_TRUE(logged("gamepad connected: driver pad"));
  EXPECT_DOUBLE_EQ(axis(SdlInput::AXIS_LEFT_X), 1.0);
  EXPECT_EQ(axis(SdlInput::AXIS_TRIGGER_RIGHT), 0.0);

  struct Move {
    SDL_GameControllerAxis sdl;
    int16_t raw;
    int engineAxis;
    double value;
  };
  const Move moves[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, RAW_MIN, SdlInput::AXIS_LEFT_X, -1.0},
      {SDL_CONTROLLER_AXIS_LEFTX, 16384, SdlInput::AXIS_LEFT_X, 16384 / 32767.0},
      {SDL_CONTROLLER_AXIS_LEFTY, RAW_MAX, SdlInput::AXIS_LEFT_Y, 1.0},
      {SDL_CONTROLLER_AXIS_RIGHTX, RAW_MIN, SdlInput::AXIS_RIGHT_X, -1.0},
      {SDL_CONTROLLER_AXIS_RIGHTY, RAW_MAX, SdlInput::AXIS_RIGHT_Y, 1.0},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, RAW_MAX, SdlInput::AXIS_TRIGGER_RIGHT, 1.0},
      // SDL spreads a trigger's whole raw range over 0..1: the bottom is released.
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, SdlInput::AXIS_TRIGGER_RIGHT, 0.5},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, RAW_MIN, SdlInput::AXIS_TRIGGER_RIGHT, 0.0},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, RAW_MAX, SdlInput::AXIS_TRIGGER_LEFT, 1.0},
  };
  for (const auto& m : moves) {
    setAxis(pad, m.sdl, m.raw);
    frame();
    EXPECT_NEAR(axis(m.engineAxis), m.value, 1e-4) << "SDL axis " << m.sdl << " at " << m.raw;
  }

  // Buttons reach the raw state and the actions bound to them (the D-pad doubles the arrows).
  setButton(pad, SDL_CONTROLLER_BUTTON_A, true);
  setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  frame();
  EXPECT_TRUE(input_.isGamepadButtonPressed(SDL_CONTROLLER_BUTTON_A));
  EXPECT_TRUE(input_.isActionJustPressed("ui_up"));
  setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  frame();
  EXPECT_FALSE(input_.isActionPressed("ui_up"));
  EXPECT_TRUE(input_.isGamepadButtonPressed(SDL_CONTROLLER_BUTTON_A));
}

TEST_F(VirtualPads, PulledPadReadsZeroAndTheRunGoesOn) {
  SDL_JoystickID pad = attach("pulled pad");
  frame();
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) setAxis(pad, a, RAW_MAX);
  setButton(pad, SDL_CONTROLLER_BUTTON_B, true);
  setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  frame();
  for (int a : ENGINE_AXES) ASSERT_DOUBLE_EQ(axis(a), 1.0) << "engine axis " << a;
  ASSERT_TRUE(input_.isActionPressed("ui_down"));

  detach(pad);
  frame();
  EXPECT_EQ(translator_->openControllers(), 0u);
  EXPECT_TRUE(logged("gamepad disconnected"));
  expectAllZero("after the pull");
  EXPECT_FALSE(input_.isActionPressed("ui_down"));
  EXPECT_TRUE(input_.isActionJustReleased("ui_down"));
  for (int i = 0; i < 5; ++i) frame();
  expectAllZero("frames later");

  // Plugged back in, a pad drives again.
  SDL_JoystickID again = attach("pulled pad");
  frame();
  setAxis(again, SDL_CONTROLLER_AXIS_LEFTX, RAW_MIN);
  frame();
  EXPECT_EQ(translator_->openControllers(), 1u);
  EXPECT_DOUBLE_EQ(axis(SdlInput::AXIS_LEFT_X), -1.0);
}

TEST_F(VirtualPads, SecondPadWaitsUntilTheFirstGoes) {
  SDL_JoystickID first = attach("first pad");
  frame();
  SDL_JoystickID second = attach("second pad");
  frame();
  ASSERT_EQ(translator_->openControllers(), 2u);

  // The waiting pad's stick, trigger and buttons do not reach the game.
  setAxis(second, SDL_CONTROLLER_AXIS_LEFTX, RAW_MIN);
  setAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, RAW_MAX);
  setButton(second, SDL_CONTROLLER_BUTTON_X, true);
  setButton(second, SDL_CONTROLLER_BUTTON_A, true);
  frame();
  expectAllZero("only the second pad moved");

  setAxis(first, SDL_CONTROLLER_AXIS_LEFTX, RAW_MAX);
  setButton(first, SDL_CONTROLLER_BUTTON_A, true);
  frame();
  EXPECT_DOUBLE_EQ(axis(SdlInput::AXIS_LEFT_X), 1.0);
  EXPECT_EQ(axis(SdlInput::AXIS_TRIGGER_RIGHT), 0.0);
  EXPECT_FALSE(input_.isGamepadButtonPressed(SDL_CONTROLLER_BUTTON_X));

  // The first goes: the second takes over as it is held now, without having to move.
  detach(first);
  frame();
  EXPECT_EQ(translator_->openControllers(), 1u);
  EXPECT_DOUBLE_EQ(axis(SdlInput::AXIS_LEFT_X), -1.0);
  EXPECT_DOUBLE_EQ(axis(SdlInput::AXIS_TRIGGER_RIGHT), 1.0);
  EXPECT_TRUE(input_.isGamepadButtonPressed(SDL_CONTROLLER_BUTTON_X));
  EXPECT_TRUE(input_.isGamepadButtonPressed(SDL_CONTROLLER_BUTTON_A));

  setAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 0);
  frame();
  EXPECT_EQ(axis(SdlInput::AXIS_LEFT_X), 0.0);

  // A third pad waits behind the new device 0 just the same.
  SDL_JoystickID third = attach("third pad");
  frame();
  setAxis(third, SDL_CONTROLLER_AXIS_LEFTY, RAW_MAX);
  frame();
  EXPECT_EQ(translator_->openControllers(), 2u);
  EXPECT_EQ(axis(SdlInput::AXIS_LEFT_Y), 0.0);
}

// A bare joystick SDL cannot map becomes a gamepad through the player's mapping file, even when
// it was plugged in before the file was read; the file's axis numbering is what reaches the game.
TEST_F(VirtualPads, MappingFileInTheDataFolderMapsAPadAlreadyPresent) {
  SDL_JoystickID stick = attach("bare stick", SDL_JOYSTICK_TYPE_UNKNOWN);
  frame();
  ASSERT_EQ(translator_->openControllers(), 0u) << "SDL knew the bare stick without the file";

  const std::string line = mappingGuid(stick) + ",Mapped stick,a:b3,leftx:a2,righttrigger:a0,platform:Linux,\n";
  ASSERT_TRUE(files::writeText(dir_ + "/" + GAMEPAD_MAPPINGS_FILE, "# the player's own\n" + line));
  EXPECT_EQ(loadGamepadMappings(dir_), 1);
  EXPECT_TRUE(logged("gamepad mappings: 1 added from " + dir_ + "/gamecontrollerdb.txt"));
  frame();
  ASSERT_EQ(translator_->openControllers(), 1u);

  setAxis(stick, 2, RAW_MIN);
  setAxis(stick, 0, RAW_MAX);
  setButton(stick, 3, true);
  frame();
  EXPECT_DOUBLE_EQ(axis(SdlInput::AXIS_LEFT_X), -1.0);
  EXPECT_DOUBLE_EQ(axis(SdlInput::AXIS_TRIGGER_RIGHT), 1.0);
  EXPECT_TRUE(input_.isGamepadButtonPressed(SDL_CONTROLLER_BUTTON_A));
}

// SDL reads SDL_GAMECONTROLLERCONFIG when its controller subsystem starts; the mapping file we
// add afterwards must not replace what the player set there.
TEST_F(VirtualPads, EnvironmentMappingWinsOverTheFile) {
  std::string guid = mappingGuid(attach("env stick", SDL_JOYSTICK_TYPE_UNKNOWN));
  stop();
  ::setenv("SDL_GAMECONTROLLERCONFIG", (guid + ",From env,leftx:a1,platform:Linux,").c_str(), 1);
  ASSERT_TRUE(start()) << SDL_GetError();
  ASSERT_TRUE(files::writeText(dir_ + "/" + GAMEPAD_MAPPINGS_FILE, guid + ",From file,leftx:a2,platform:Linux,\n"));
  EXPECT_GE(loadGamepadMappings(dir_), 0);

  SDL_JoystickID stick = attach("env stick", SDL_JOYSTICK_TYPE_UNKNOWN);
  frame();
  ASSERT_EQ(translator_->openControllers(), 1u);
  EXPECT_TRUE(logged("gamepad connected: From env"));
  setAxis(stick, 2, RAW_MAX);
  frame();
  EXPECT_EQ(axis(SdlInput::AXIS_LEFT_X), 0.0) << "the file's mapping replaced the environment's";
  setAxis(stick, 1, RAW_MIN);
  frame();
  EXPECT_DOUBLE_EQ(axis(SdlInput::AXIS_LEFT_X), -1.0);
}

TEST_F(VirtualPads, BrokenOrMissingMappingFilesAreLoggedNotFatal) {
  const std::string valid1 = "03000000aaaa0000bbbb000001000000,Test pad one,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,";
  const std::string valid2 = "03000000aaaa0000bbbb000002000000,Test pad two,a:b0,leftx:a0,platform:Linux,";
  enum class Kind { Absent, Folder, File };
  struct Case {
    const char* name;
    Kind kind;
    std::string text;
    int added;
    const char* logged;
  };
  const Case cases[] = {
      {"absent", Kind::Absent, "", 0, "SDL's built-in ones (no "},
      {"a folder of that name", Kind::Folder, "", -1, "gamecontrollerdb.txt cannot be read"},
      {"empty", Kind::File, "", 0, "0 added from "},
      {"binary", Kind::File, std::string("\x00\xff\xfe,\x01platform:Linux,\n\x00", 20), 0, "0 added from "},
      {"not mappings", Kind::File,
       "no commas here\n"
       "03000000aaaa0000bbbb000003000000,No platform field,a:b0,\n"
       "03000000aaaa0000bbbb000004000000,Other platform,a:b0,platform:Windows,\n"
       "03000000aaaa0000bbbb000005000000\n"
       ",,,,,,,\n",
       0, "0 added from "},
      {"one good line among junk", Kind::File, "junk\n" + valid1 + "\n" + std::string(5000, ',') + "\n", 1,
       "1 added from "},
      {"two good lines, CRLF", Kind::File, valid1 + "\r\n" + valid2 + "\r\n", 2, "2 added from "},
  };
  const std::string path = dir_ + "/" + GAMEPAD_MAPPINGS_FILE;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh subsystem per case: SDL keeps the mappings it was given until it quits.
    stop();
    ASSERT_TRUE(start());
    fs::remove_all(path);
    if (c.kind == Kind::Folder) fs::create_directories(path);
    if (c.kind == Kind::File) {
      ASSERT_TRUE(files::writeText(path, c.text));
    }
    lines_.clear();
    EXPECT_EQ(loadGamepadMappings(dir_), c.added);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].rfind("gamepad mappings: ", 0), 0u) << lines_[0];
    EXPECT_NE(lines_[0].find(c.logged), std::string::npos) << lines_[0];
    // The controller layer still works afterwards.
    attach("after the file");
    frame();
    EXPECT_EQ(translator_->openControllers(), 1u);
  }
  fs::remove_all(path);

  stop();
  lines_.clear();
  EXPECT_EQ(loadGamepadMappings(dir_), -1);
  EXPECT_TRUE(logged("gamepad mappings: not loaded, the controller subsystem is not running"));
}

}  // namespace
}  // namespace engine
