// The layout rules of the HUD widgets as pure functions of the screen shape, shared by the HUD and
// its tests. Sizes and offsets are interface units; ratio is the screen's width / height.
#pragma once

#include "engine/math.h"

namespace hud {

// Offsets of a control from its anchors: left, top, right, bottom.
struct Offsets {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Offsets&) const = default;
};

// The top-right cluster, anchored to the top-right corner: its own width from the right edge,
// with a gap of 5 % of that width to the edge.
struct ClusterRule {
  engine::Vec2 sizePortrait{500, 100};
  engine::Vec2 sizeLandscape{250, 50};
};
engine::Vec2 clusterSize(double ratio, const ClusterRule& rule = {});
Offsets clusterOffsets(double ratio, const ClusterRule& rule = {});

// Margins of the star row inside the cluster.
Offsets starRowOffsets(double ratio);

// The go-out button: its size, top at 16.
engine::Vec2 goalSize(double ratio);
constexpr double GOAL_TOP = 16.0;

// The hint, fast-forward and help column. `vShift` is the button's own shift for the screen's
// shape; `extraShift` pushes the help button below whichever of the others show.
struct SideButton {
  double top = 0;
  double side = 0;  // width and height
};
SideButton sideButton(double ratio, bool goalIsVisible, double vShift, double extraShift);

// The font size of a fitted label: the portrait size on a tall phone, 80 % of it on a tablet held
// upright, the landscape size on any wide screen.
double fittedLabelFontSize(double ratio, double portraitSize = 80, double landscapeSize = 40);
// The clock's top margin.
double clockTopMargin(double ratio);
// The font size of a button with fitted text: its portrait size on any upright screen, else its
// landscape size.
double fittedButtonFontSize(double ratio, double portraitSize = 80, double landscapeSize = 40);

// The parking arrow: where it stands on a w x h screen and which way it turns.
struct ArrowPlacement {
  engine::Vec2 position;
  double rotation = 0;  // radians; the picture points down the screen at 0
  double scale = 1;
  bool on = false;  // wanted: the truck is far from the bay
};
// truck and bay in level units; rigRotation and truckRotation in radians.
ArrowPlacement parkingArrow(engine::Vec2 truck, engine::Vec2 bay, double rigRotation, double truckRotation,
                            engine::Vec2 screen);
// The truck is this far from the bay before the arrow shows.
constexpr double ARROW_DISTANCE = 1000.0;

}  // namespace hud
