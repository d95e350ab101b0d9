/*
 * Runs a tween's tracks side by side on one clock: advance adds dt, and each track takes off its
 * own delay, then sets an eased value or makes its callback once. When no track is left waiting or
 * moving, the tween stops and emits finished.
 */
#include "engine/timer.h"

#include <cmath>

#include "engine/math.h"

namespace engine {

double applyEase(Ease ease, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::SineInOut:
      // Half a cosine wave, slow at both ends: t = 0.25 gives about 0.146, and t = 0.5 gives 0.5.
      return -(std::cos(PI * t) - 1.0) / 2.0;
  }
  return t;
}

Tween& Tween::property(std::function<void(double)> setter, double from, double to, double duration, Ease ease,
                       double delay) {
  Track t;
  t.setter = std::move(setter);
  t.from = from;
  t.to = to;
  t.duration = std::max(0.0, duration);
  t.delay = std::max(0.0, delay);
  t.ease = ease;
  tracks_.push_back(std::move(t));
  return *this;
}

Tween& Tween::property(float* target, double from, double to, double duration, Ease ease, double delay) {
  // Only the address is captured, so the target must stay valid for as long as the tween may set
  // it.
  return property([target](double v) { *target = static_cast<float>(v); }, from, to, duration, ease, delay);
}

Tween& Tween::property(double* target, double from, double to, double duration, Ease ease, double delay) {
  return property([target](double v) { *target = v; }, from, to, duration, ease, delay);
}

Tween& Tween::callback(std::function<void()> fn, double delay) {
  Track t;
  t.callback = std::move(fn);
  t.delay = std::max(0.0, delay);
  tracks_.push_back(std::move(t));
  return *this;
}

bool Tween::advance(double dt) {
  if (!running_) return false;
  // The flag tells a tween that never had an owner from one whose owner is gone; the second stops
  // without emitting finished.
  if (hasOwner_ && !owner_) {
    running_ = false;
    return false;
  }
  elapsed_ += dt;
  bool allDone = true;
  // Index loop: a setter or callback may add tracks.
  for (size_t i = 0; i < tracks_.size(); ++i) {
    if (!running_) return false;
    Track& t = tracks_[i];
    if (t.done) continue;
    double local = elapsed_ - t.delay;
    if (local < 0.0) {
      allDone = false;
      continue;
    }
    if (t.callback) {
      t.done = true;
      // Called through a copy, with done already set: a callback that adds tracks may move their
      // storage and leave `t` dangling.
      auto fn = t.callback;
      fn();
      continue;
    }
    double progress = t.duration > 0.0 ? local / t.duration : 1.0;
    // Slack so that frames adding up to the duration finish the track in that frame.
    if (progress >= 1.0 - 1e-9) {
      t.done = true;
      progress = 1.0;
    } else {
      allDone = false;
    }
    auto setter = t.setter;
    setter(lerp(t.from, t.to, applyEase(t.ease, progress)));
  }
  // The last track's setter or callback may have stopped the tween, and then finished is not
  // emitted.
  if (!running_) return false;
  if (allDone) {
    running_ = false;
    finished.emit();
    return false;
  }
  return true;
}

}  // namespace engine
