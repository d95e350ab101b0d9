// The scene tree and its main loop: input, fixed physics ticks in game time, frame updates,
// timers and tweens, deferred calls and frees, in that order every frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input_event.h"
#include "engine/interface_units.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/timer.h"

namespace engine {

class PhysicsWorld;

class SceneTree {
 public:
  // Length of one physics tick in game seconds.
  static constexpr double PHYSICS_TICK = 1.0 / 60.0;
  // At most this many ticks run in one frame, so a stalled frame cannot snowball.
  static constexpr int MAX_TICKS_PER_FRAME = 16;

  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  // The root node, named "root"; always in the tree.
  Node* root() const { return root_.get(); }
  // The tree that was made last and still lives (one per program; tests make their own).
  static SceneTree* current();

  // Runs one frame of `realDt` real seconds (the headless driver passes a fixed value).
  void frame(double realDt);

  // Queues an event for the next frame's input stage.
  void pushInput(const InputEvent& event);
  // Dispatches an event at once, through all stages.
  void dispatchInput(const InputEvent& event);
  // Second and third stages of dispatch (touch buttons, then the control under the pointer);
  // the interface layer installs it. It sets event.handled when it consumes the event.
  void setGuiInputHandler(std::function<void(const InputEvent&)> handler) { guiInput_ = std::move(handler); }

  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }
  // Game seconds per real second: 1.8 gives 108 physics ticks per real second.
  double timeScale() const { return timeScale_; }
  void setTimeScale(double scale) { timeScale_ = scale > 0.0 ? scale : 1.0; }

  // Frames completed since the tree was made.
  uint64_t frameCount() const { return frames_; }
  // Physics ticks run since the tree was made.
  uint64_t physicsTicks() const { return ticks_; }
  // Real milliseconds since the tree was made (sum of the frame lengths).
  uint64_t msecSinceStart() const { return static_cast<uint64_t>(std::llround(realTime_ * 1000.0)); }
  // Game seconds since the tree was made, not counting paused time.
  double gameTime() const { return gameTime_; }
  // Real seconds of the frame in progress (or the last one, between frames).
  double lastFrameSeconds() const { return frameSeconds_; }

  // The light map's size as a fraction of the screen's (0.1 to 1): a slow machine draws the
  // lights at a lower resolution. The renderer reads it every frame.
  double renderScale() const { return renderScale_; }
  void setRenderScale(double scale) { renderScale_ = std::clamp(scale, 0.1, 1.0); }

  // A timer of `seconds` game seconds. With an owner it is dropped when the owner is freed.
  std::shared_ptr<Timer> createTimer(double seconds, bool repeat = false, bool whilePaused = false,
                                     Node* owner = nullptr);
  // A tween that starts advancing this frame. With an owner it stops when the owner is freed.
  std::shared_ptr<Tween> createTween(Node* owner = nullptr, bool whilePaused = false);

  // Nodes on the process and physics-process lists now. A node whose class does not override
  // the callback leaves its list the first time it would run.
  size_t processingNodeCount() const { return processList_.nodes.size(); }
  size_t physicsProcessingNodeCount() const { return physicsList_.nodes.size(); }
  // Nodes on the input and unhandled-input lists now; a class that does not override the
  // callback leaves its list the first time an event reaches it.
  size_t inputNodeCount() const { return inputList_.nodes.size(); }
  size_t unhandledInputNodeCount() const { return unhandledList_.nodes.size(); }

  // Nodes of a group, in the order they joined it.
  std::vector<Node*> nodesInGroup(const std::string& group) const;
  // How many nodes the group has, without a copy of the list.
  size_t groupSize(const std::string& group) const;
  // The group's own list, which lives as long as the tree (also while the group is empty): a
  // reader every frame keeps it instead of looking the name up (the HUD counts the coins).
  const std::vector<Node*>& group(const std::string& group) { return groups_[group]; }

  // The screen (window or headless surface) in pixels. The driver sets it before the scene is
  // built, so every node knows it from its first frame; a Resize event and the renderer keep it
  // up to date. Setting it lays out every interface layer again.
  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 pixels);

  // Keeps a node that already left the tree alive until the end of the frame, then frees it.
  // Its bodies are out of the physics world from the moment it left.
  void freeAtFrameEnd(std::unique_ptr<Node> node);

  // The physics world stepped on every tick while the tree is not paused.
  PhysicsWorld& physics();

  // Runs when a Quit event reaches the end of dispatch unconsumed.
  void setQuitHandler(std::function<void()> fn) { quitHandler_ = std::move(fn); }
  // Asks the driver to end the program after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Drops the part of a physics tick carried over from earlier frames, so that a run starts on a
  // whole tick whatever the frames before it were (a replay must tick where the original did).
  void resetTickPhase() { accumulator_ = 0.0; }
  // Watches the frames from outside (the replay recorder and player): `frameStarting` runs at the
  // start of every frame with its real length, `eventDispatching` before each queued event goes out.
  struct FrameObserver {
    std::function<void(double realDt)> frameStarting;
    std::function<void(const InputEvent&)> eventDispatching;
  };
  void setFrameObserver(FrameObserver observer) { observer_ = std::move(observer); }
  // True while the frame's queued input is being dispatched (before its physics ticks).
  bool inInputStage() const { return inInputStage_; }

 private:
  friend class Node;
  void groupAdd(const std::string& group, Node* node);
  void groupRemove(const std::string& group, Node* node);
  void queueDelete(Node* node);
  void nodeEntered(Node* node);
  void nodeLeft(Node* node);
  // The node's process or physics process was switched, or found empty.
  void processListChanged(Node* node);
  // A queued subtree runs no more; a moved one takes its new place in the order.
  void unlistSubtree(Node* node);
  void subtreeMoved(Node* node);

  // The nodes that process (or physics process, or take input), in tree pre-order. A pass walks
  // it by index, forwards (input backwards: the topmost node hears an event first); a node that
  // joins or leaves during the pass moves the cursor with it, so a node joining ahead of the
  // running one is reached in the same pass, one joining behind it is not. A node runs at most
  // once a pass, also when it moves behind the cursor after it ran.
  struct ProcessList {
    explicit ProcessList(bool backwards = false) : backwards(backwards) {}
    std::vector<Node*> nodes;
    bool backwards;
    // Number of the current or last pass.
    uint64_t pass = 0;
    // Index of the node running now; -1 outside a pass.
    std::ptrdiff_t cursor = -1;
    // Where the last node left: a subtree leaves from its end backwards.
    size_t lastErased = 0;
  };
  void list(ProcessList& list, Node* node, bool Node::*flag);
  void unlist(ProcessList& list, Node* node, bool Node::*flag);
  // Lists or unlists the node on every list as its flags and its ancestors now say.
  void relist(Node* node);
  void unlistEverywhere(Node* node);

  void physicsTick();
  void runPass(ProcessList& list, double dt, void (Node::*callback)(double), uint64_t Node::*ranIn);
  // Hands the event to the list's nodes, topmost first, until one consumes it.
  void deliver(ProcessList& list, const InputEvent& e, void (Node::*callback)(const InputEvent&), uint64_t Node::*ranIn);
  void advanceTimers(double dt);
  void flushFrees();

  std::unique_ptr<Node> root_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::vector<InputEvent> pendingInput_;
  std::function<void(const InputEvent&)> guiInput_;
  std::function<void()> quitHandler_;
  std::map<std::string, std::vector<Node*>> groups_;
  ProcessList processList_;
  ProcessList physicsList_;
  ProcessList inputList_{true};
  ProcessList unhandledList_{true};
  std::vector<Weak<Node>> toFree_;
  std::vector<std::unique_ptr<Node>> detached_;
  Vec2 screenSize_{INTERFACE_BASE_SIZE};
  std::vector<std::shared_ptr<Timer>> timers_;
  std::vector<std::shared_ptr<Tween>> tweens_;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool inInputStage_ = false;
  FrameObserver observer_;
  double timeScale_ = 1.0;
  double accumulator_ = 0.0;
  double realTime_ = 0.0;
  double frameSeconds_ = 0.0;
  double renderScale_ = 1.0;
  double gameTime_ = 0.0;
  uint64_t frames_ = 0;
  uint64_t ticks_ = 0;
  SceneTree* previous_ = nullptr;
};

}  // namespace engine
