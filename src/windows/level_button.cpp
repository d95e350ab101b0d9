/*
 * Draws one level slot from a private copy of its public fields. Callers set id, stars, score and
 * hidden, then call upd(), which copies them into the label state that draw() reads; until then
 * the old labels stay on screen. With animation the copy waits until the button has faded out. Two
 * opacities work side by side: the swap tween drives that of the whole button, while the pulse
 * changes just the frame's alpha.
 */
#include "windows/level_button.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/canvas.h"
#include "engine/scene_tree.h"

namespace windows {

namespace {
constexpr engine::Color FACE{0.13f, 0.15f, 0.18f, 0.97f};
constexpr engine::Color FACE_HOVER{0.2f, 0.22f, 0.27f, 1.0f};
constexpr engine::Color FACE_PRESSED{0.3f, 0.27f, 0.18f, 1.0f};
constexpr engine::Color FRAME{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color STAR{1.0f, 0.82f, 0.2f, 1.0f};
constexpr engine::Color STAR_EMPTY{1.0f, 1.0f, 1.0f, 0.14f};
constexpr engine::Color NUMBER{1, 1, 1, 1};
constexpr engine::Color SCORE{0.85f, 0.87f, 0.9f, 1.0f};
constexpr double CORNER = 20.0;
constexpr double FRAME_WIDTH = 4.0;

void drawStar(engine::Canvas& c, engine::Vec2 centre, double outer, engine::Color colour) {
  std::vector<engine::Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? outer : outer * 0.45;
    const double a = -engine::PI / 2 + i * engine::PI / 5;
    pts.push_back(centre + engine::Vec2::fromAngle(a) * r);
  }
  c.drawPolygon(pts, colour);
}
}  // namespace

LevelButton::LevelButton(std::string name) : engine::Button(std::move(name)) {
  cooldownAfterPress = 0.25;
  fitText = false;
  // Its frame update only runs the pulse: a page of buttons at rest stays off the frame's list.
  setProcess(false);
  // upd() leaves an empty slot visible at zero opacity, so the flag is tested here to keep its
  // press from being passed on.
  pressed.connect([this] {
    if (!hidden) PRESSED.emit(id, this);
  });
}

// Indices count from 0 and labels from 1, so id 4 reads "5". Stars are clamped to the three places
// draw() has, and a score of 0 or less hides the score row.
void LevelButton::updateLabels() {
  number_ = std::to_string(id + 1);
  starsShown_ = std::clamp(stars, 0, 3);
  scoreShown_ = score > 0;
  scoreText_ = std::to_string(score);
}

void LevelButton::upd(bool anim) {
  if (anim) {
    tempHide();
    return;
  }
  // A fade still running would go on writing the opacity set below, so it is ended first.
  if (swap_) swap_->kill();
  swap_.reset();
  setVisible(true);
  setOpacity(hidden ? 0.0 : 1.0);
  updateLabels();
}

void LevelButton::tempHide() {
  if (swap_) swap_->kill();
  // A tween needs the scene tree; outside it the change is made at once, and upd(false) does not
  // lead back here.
  engine::SceneTree* t = tree();
  if (!t) {
    upd(false);
    return;
  }
  swap_ = t->createTween(this, true);
  // Starting from the current opacity lets a swap that interrupts another go on without a jump.
  swap_->property([this](double a) { setOpacity(a); }, opacity(), 0.0, HIDE_TIME, engine::Ease::SineInOut);
  // The labels change while the button cannot be seen.
  swap_->callback([this] { updateLabels(); }, HIDE_TIME);
  // The fade in is delayed by HIDE_TIME, so a full swap takes 0.25 + 0.2 = 0.45 s. An empty slot
  // stays at zero.
  if (!hidden)
    swap_->property([this](double a) { setOpacity(a); }, 0.0, 1.0, SHOW_TIME, engine::Ease::SineInOut, HIDE_TIME);
}

void LevelButton::pulse(bool on) {
  pulsing_ = on;
  setProcess(on);
  pulseTime_ = 0.0;
  // process() no longer runs once the pulse is off, so the frame's full alpha is restored here.
  if (!on) frameAlpha_ = 1.0;
}

void LevelButton::onStageResize(double ratio) { smallStarScale_ = ratio > 1.0 ? 0.5 : 1.0; }

void LevelButton::process(double dt) {
  if (!pulsing_) return;
  // 1 to PULSE_LOW and back, sine in and out, every two halves.
  pulseTime_ = std::fmod(pulseTime_ + dt, 2 * PULSE_HALF);
  // A triangle wave from 0 to 1 and back: at 0.125 s half is 0.5 and the frame's alpha 0.85, at
  // 0.25 s the alpha is at its lowest, 0.7.
  const double half = pulseTime_ < PULSE_HALF ? pulseTime_ / PULSE_HALF : 2.0 - pulseTime_ / PULSE_HALF;
  const double eased = 0.5 - 0.5 * std::cos(engine::PI * half);
  frameAlpha_ = 1.0 - (1.0 - PULSE_LOW) * eased;
}

void LevelButton::draw(engine::Canvas& c) {
  const engine::Vec2 s = size();
  if (focused && !hidden) {
    const double w = focusRingWidth;
    c.drawRoundedRect({{-w, -w}, {s.x + 2 * w, s.y + 2 * w}}, CORNER + w, focusRing * selfModulate);
  }
  // The "unlocked" frame, then the face inside it.
  engine::Color frame = FRAME;
  frame.a *= static_cast<float>(frameAlpha_);
  c.drawRoundedRect({{0, 0}, s}, CORNER, frame * selfModulate);
  engine::Color face = FACE;
  switch (state()) {
    case engine::ButtonState::Hover: face = FACE_HOVER; break;
    case engine::ButtonState::Pressed: face = FACE_PRESSED; break;
    default: break;
  }
  c.drawRoundedRect({{FRAME_WIDTH, FRAME_WIDTH}, s - engine::Vec2{2 * FRAME_WIDTH, 2 * FRAME_WIDTH}},
                    CORNER - FRAME_WIDTH, face * selfModulate);

  // Contents scale with the shorter side: at 150 units u is 1 and the number's font 58, at 300
  // they are 2 and 116.
  const double u = std::min(s.x, s.y) / 150.0;
  const double ns = 58 * u;
  engine::Vec2 m = engine::Canvas::measureText(number_, ns, engine::FontFace::Bold);
  c.drawText(number_, {(s.x - m.x) / 2, s.y * 0.1}, ns, NUMBER * selfModulate, engine::FontFace::Bold);
  // Three star places; the earned ones filled.
  const double r = 14 * u, gap = 34 * u, sy = s.y * 0.62;
  for (int k = 0; k < 3; ++k)
    drawStar(c, {s.x / 2 + (k - 1) * gap, sy}, r, (k < starsShown_ ? STAR : STAR_EMPTY) * selfModulate);
  if (scoreShown_) {
    const double ts = 22 * u;
    m = engine::Canvas::measureText(scoreText_, ts, engine::FontFace::Bold);
    const double star = 16 * u * smallStarScale_;
    // Star, gap and text are centred as one block: at u = 1 with a full-size star and text 50
    // wide, 50 + 32 + 6 = 88.
    const double total = m.x + star * 2 + 6 * u;
    const double x0 = (s.x - total) / 2, y0 = s.y * 0.74;
    drawStar(c, {x0 + star, y0 + m.y / 2}, star, STAR * selfModulate);
    c.drawText(scoreText_, {x0 + star * 2 + 6 * u, y0}, ts, SCORE * selfModulate, engine::FontFace::Bold);
  }
}

}  // namespace windows
