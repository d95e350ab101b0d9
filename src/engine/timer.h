// Timers and tweens in game time. Both are owned by the scene tree once started.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/signal.h"

namespace engine {

// Counts down in game seconds and announces `timeout`.
class Timer {
 public:
  Signal<> timeout;

  // In game seconds.
  double timeLeft() const { return timeLeft_; }
  double waitTime() const { return waitTime_; }
  bool repeating() const { return repeat_; }
  bool running() const { return running_; }
  bool runsWhilePaused() const { return whilePaused_; }
  void stop() { running_ = false; }

 private:
  friend class SceneTree;
  double waitTime_ = 0.0;
  double timeLeft_ = 0.0;
  bool repeat_ = false;
  bool whilePaused_ = false;
  bool running_ = true;
  bool hasOwner_ = false;
  Weak<Node> owner_;
};

enum class Ease {
  Linear,
  SineInOut,
};

double applyEase(Ease ease, double t);

// Animates float properties from one value to another over game time. Tracks run in parallel;
// `finished` is announced once all are done.
class Tween {
 public:
  Signal<> finished;

  // Animates a setter from `from` to `to` over `duration` game seconds, after `delay`.
  Tween& property(std::function<void(double)> setter, double from, double to, double duration,
                  Ease ease = Ease::Linear, double delay = 0.0);
  Tween& property(float* target, double from, double to, double duration, Ease ease = Ease::Linear,
                  double delay = 0.0);
  Tween& property(double* target, double from, double to, double duration, Ease ease = Ease::Linear,
                  double delay = 0.0);
  // Runs fn once after `delay` game seconds (a callback track).
  Tween& callback(std::function<void()> fn, double delay);

  // Stops at once; `finished` is not announced and no value is written any more.
  void kill() { running_ = false; }
  bool running() const { return running_; }
  bool runsWhilePaused() const { return whilePaused_; }
  // Game seconds since the tween started.
  double elapsed() const { return elapsed_; }

 private:
  friend class SceneTree;
  struct Track {
    std::function<void(double)> setter;
    std::function<void()> callback;
    double from = 0, to = 0, duration = 0, delay = 0;
    Ease ease = Ease::Linear;
    bool done = false;
  };
  // Advances by dt game seconds; returns false once finished or killed.
  bool advance(double dt);

  std::vector<Track> tracks_;
  double elapsed_ = 0.0;
  bool running_ = true;
  bool whilePaused_ = false;
  bool hasOwner_ = false;
  Weak<Node> owner_;
};

}  // namespace engine
