/*
 * Keeps a target position and a drawn knob that follows it, and paints both as a rounded track.
 * Input code sets the target, either through setPercent or by writing sliderPosition; process
 * moves the knob toward it each frame, and draw reads the knob alone. Gas and steering values
 * therefore react at once while the picture lags a little behind.
 */
#include "controls/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"

namespace controls {

namespace {
constexpr engine::Color TRACK{0.05f, 0.06f, 0.08f, 0.55f};
constexpr engine::Color TRACK_EDGE{1.0f, 1.0f, 1.0f, 0.25f};
constexpr engine::Color CENTRE{1.0f, 1.0f, 1.0f, 0.35f};
constexpr engine::Color KNOB{0.96f, 0.96f, 0.94f, 0.92f};
constexpr engine::Color KNOB_EDGE{0.1f, 0.1f, 0.12f, 0.9f};
// The part of the track between the centre and the knob: forward green, reverse red, steering amber.
constexpr engine::Color FORWARD{0.35f, 0.85f, 0.4f, 0.7f};
constexpr engine::Color REVERSE{0.95f, 0.35f, 0.3f, 0.7f};
constexpr engine::Color STEER{1.0f, 0.78f, 0.25f, 0.7f};
}  // namespace

Slider::Slider(std::string name, bool vertical) : engine::Control(std::move(name)), vertical_(vertical) {
  // Presses pass through the slider, which handles no input itself.
  mouseFilter = engine::MouseFilter::Ignore;
}

// With sliderMax 300, a value of 0.5 sets the target to 150 and 1.4 is held at 300.
void Slider::setPercent(double value) { sliderPosition = sliderMax * std::clamp(value, -1.0, 1.0); }

// A frame of 0.016 s closes 16% of the remaining gap. The cap at 1 makes a frame longer than 0.1 s
// land on the target instead of overshooting it.
void Slider::process(double dt) { knob_ += (sliderPosition - knob_) * std::min(1.0, KNOB_EASE * dt); }

void Slider::draw(engine::Canvas& canvas) {
  const engine::Vec2 s = size();
  const double thick = std::min(s.x, s.y);
  const double radius = thick * 0.5;
  canvas.drawRoundedRect({{-1, -1}, s + engine::Vec2{2, 2}}, radius + 1, TRACK_EDGE);
  canvas.drawRoundedRect({{0, 0}, s}, radius, TRACK);
  const double len = vertical_ ? s.y : s.x;
  // The knob travels between the track's rounded ends.
  const double travel = (len - thick) * 0.5;
  // The target can be written directly, past its range, so the knob is limited again here to stay
  // on the track.
  const double v = std::clamp(knob(), -1.0, 1.0);
  const double centre = len * 0.5;
  // An upright 40x340 track has travel 150 and centre 170, so v = -1 puts the knob at 20, one
  // radius from the top end.
  const double at = centre + v * travel;
  const engine::Color fill = vertical_ ? (v < 0 ? FORWARD : REVERSE) : STEER;
  const double a = std::min(centre, at), b = std::max(centre, at);
  const double pad = thick * 0.28;
  // A knob resting near the centre gets no band, which would be a sliver.
  if (b - a > 1.0) {
    engine::Rect band = vertical_ ? engine::Rect{{pad, a}, {thick - 2 * pad, b - a}}
                                  : engine::Rect{{a, pad}, {b - a, thick - 2 * pad}};
    canvas.drawRoundedRect(band, (thick - 2 * pad) * 0.5, fill);
  }
  const engine::Vec2 mid = vertical_ ? engine::Vec2{radius, centre} : engine::Vec2{centre, radius};
  const engine::Vec2 across = vertical_ ? engine::Vec2{thick * 0.3, 0} : engine::Vec2{0, thick * 0.3};
  canvas.drawLine(mid - across, mid + across, CENTRE, 2.0);
  const engine::Vec2 knobAt = vertical_ ? engine::Vec2{radius, at} : engine::Vec2{at, radius};
  canvas.drawCircle(knobAt, radius * 0.86, KNOB_EDGE);
  canvas.drawCircle(knobAt, radius * 0.74, KNOB);
}

}  // namespace controls
