// A wall drawn as a thick line; every segment becomes a solid box of the static body at
// `sep/staticBody`, as long as the segment plus h at each end and 2h thick.
#pragma once

#include "engine/line2d.h"
#include "world/impact_penalty.h"

namespace engine {
class StaticBody2D;
}

namespace world {

class WallSep;

class Wall : public engine::Line2D, public ImpactPenaltyFlag {
 public:
  // Collision half-thickness in percent of the drawn thickness, by default.
  static constexpr int DEFAULT_PADDING_PERC = 40;
  // Drawn thickness by default, px.
  static constexpr double DEFAULT_THICKNESS = 20.0;

  explicit Wall(std::string name = "wall");

  // Collision half-thickness h in percent of the line's drawn thickness (`width`).
  int paddingPerc = DEFAULT_PADDING_PERC;

  // The body that holds the boxes, in world coordinates.
  engine::StaticBody2D* staticBody() const { return body_; }
  WallSep* sep() const { return sep_; }
  // h in px: width x paddingPerc / 100.
  double halfThickness() const;

  // Builds the boxes once; `sep` takes the wall's noImpactPenalty.
  void ready() override;
  void draw(engine::Canvas& canvas) override;
  std::optional<engine::Rect> drawBounds() const override;

 protected:
  Wall(std::string name, int paddingPerc, bool tall);
  // The world points of the line.
  std::vector<engine::Vec2> worldPoints() const;

 private:
  bool tall_ = false;
  bool started_ = false;
  WallSep* sep_ = nullptr;
  engine::StaticBody2D* body_ = nullptr;
};

}  // namespace world
