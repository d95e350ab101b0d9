// Turns SDL events into engine input events: keys, mouse, touches with small stable finger
// indices, game controllers, window resizes and quit. It also opens and closes controllers.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input_event.h"

namespace engine {

// The controller mapping file a player may put in the user-data folder, in SDL's own format.
constexpr const char* GAMEPAD_MAPPINGS_FILE = "gamecontrollerdb.txt";

// Adds the mappings of GAMEPAD_MAPPINGS_FILE in `userDataDir` to SDL's built-in ones (the ones of
// SDL_GAMECONTROLLERCONFIG still win), then announces every joystick that is a game controller
// now, so a pad that only the file knows is opened too. Call after SDL's game-controller
// subsystem starts. Returns the number of mappings added: 0 with no file, -1 when it cannot be
// read. Logs one line; never fails the run.
int loadGamepadMappings(const std::string& userDataDir);
// The same for the user-data folder (files::userDataDir()); -1 when there is none.
int loadGamepadMappings();

class SdlInput {
 public:
  // Engine axis numbers of the controller's sticks and triggers.
  static constexpr int AXIS_LEFT_X = 0;
  static constexpr int AXIS_LEFT_Y = 1;
  static constexpr int AXIS_RIGHT_X = 2;
  static constexpr int AXIS_RIGHT_Y = 3;
  static constexpr int AXIS_TRIGGER_LEFT = 6;
  static constexpr int AXIS_TRIGGER_RIGHT = 7;
  // SDL's mouse button number of the button that doubles as a finger.
  static constexpr int EMULATED_TOUCH_BUTTON = 1;

  SdlInput() = default;
  // Closes every controller it opened.
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Zero or more engine events for one SDL event, in the order they should be dispatched.
  std::vector<InputEvent> translate(const SDL_Event& event);

  // Window size in pixels, for turning normalised touch positions into pixels. Resize events
  // update it too.
  void setWindowSize(int width, int height);
  // On desktop the left mouse button is also a finger (on by default).
  void setMouseAsTouch(bool on) { mouseAsTouch_ = on; }

  // The engine axis number for an SDL controller axis; -1 for one the engine does not use.
  static int engineAxis(int sdlAxis);
  // An SDL axis value (-32768..32767) as -1..1; triggers come out as 0..1.
  static double axisValue(int16_t raw);

  // Number of controllers open now; the first one opened is gamepad device 0, the others wait
  // their turn and their events are dropped.
  size_t openControllers() const { return controllers_.size(); }

 private:
  void translateKey(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out);
  void translateMouseButton(const SDL_MouseButtonEvent& b, std::vector<InputEvent>& out);
  void translateMouseMotion(const SDL_MouseMotionEvent& m, std::vector<InputEvent>& out);
  void translateTouch(const SDL_TouchFingerEvent& f, uint32_t type, std::vector<InputEvent>& out);
  void controllerAdded(int deviceIndex, std::vector<InputEvent>& out);
  void controllerRemoved(SDL_JoystickID instance, std::vector<InputEvent>& out);
  // Events that bring the game to the state of the current device 0 (all 0 when there is none).
  void publishDevice0(std::vector<InputEvent>& out);
  // True when events of this controller should be dropped: while any controller is open, only
  // device 0 counts.
  bool ignoredController(SDL_JoystickID instance) const;
  int allocateFinger();

  struct Controller {
    SDL_JoystickID instance = -1;
    SDL_GameController* handle = nullptr;
  };
  // In the order they were opened; the front one is device 0.
  std::vector<Controller> controllers_;
  // Buttons of device 0 held now, as the game was told; released when it goes away.
  std::set<int> heldButtons_;
  std::map<SDL_FingerID, int> fingers_;
  // The finger index the mouse holds while its left button is down, else -1.
  int mouseFinger_ = -1;
  bool mouseAsTouch_ = true;
  int windowWidth_ = 1;
  int windowHeight_ = 1;
  double mouseX_ = 0.0;
  double mouseY_ = 0.0;
};

}  // namespace engine
