#include "vehicle/rig_kinematics.h"

#include <algorithm>
#include <cmath>

namespace vehicle {
namespace {

// Integration step, seconds: fine enough that the path does not depend on it.
constexpr double SUBSTEP = 1.0 / 240.0;

double wrapAngle(double a) { return std::remainder(a, 2.0 * M_PI); }

engine::Vec2 dir(double angle) { return {std::cos(angle), std::sin(angle)}; }

}  // namespace

engine::Vec2 trailerAxleOf(const RigGeometry& g, const RigPose& p) {
  const engine::Vec2 hitch = p.rearAxle + dir(p.heading) * g.hitchOffset;
  return hitch - dir(p.trailerHeading) * g.trailerLength;
}

std::vector<TrailerSample> predictRigPath(const RigGeometry& g, const RigPose& start, double steer, double speed,
                                          double seconds, double sampleEvery) {
  std::vector<TrailerSample> out;
  if (!(g.wheelbase > 0.0) || !(g.trailerLength > 0.0) || !(sampleEvery > 0.0) || !(seconds >= 0.0)) return out;
  const double yawRate = speed * std::tan(steer) / g.wheelbase;
  RigPose p = start;
  auto sample = [&](double t) {
    out.push_back({t, p, trailerAxleOf(g, p), wrapAngle(p.heading - p.trailerHeading)});
  };
  sample(0.0);
  const int samples = static_cast<int>(std::floor(seconds / sampleEvery + 1e-9));
  const int substeps = std::max(1, static_cast<int>(std::ceil(sampleEvery / SUBSTEP)));
  const double h = sampleEvery / substeps;
  for (int s = 1; s <= samples; ++s) {
    for (int k = 0; k < substeps; ++k) {
      // The fifth wheel moves with the drive axle plus its swing about it; the trailer turns by
      // the part of that motion across its own line (midpoint rule for the tractor's turn).
      const double mid = p.heading + 0.5 * yawRate * h;
      const engine::Vec2 hitchVel = dir(mid) * speed + dir(mid + M_PI / 2) * (g.hitchOffset * yawRate);
      const engine::Vec2 across = dir(p.trailerHeading + M_PI / 2);
      const double trailerRate = (hitchVel.x * across.x + hitchVel.y * across.y) / g.trailerLength;
      p.rearAxle = p.rearAxle + dir(mid) * (speed * h);
      p.heading += yawRate * h;
      p.trailerHeading += trailerRate * h;
    }
    sample(s * sampleEvery);
  }
  return out;
}

double jackknifeAngle(const RigGeometry& g, double maxSteer) {
  const double t = std::tan(std::fabs(maxSteer));
  if (!(g.wheelbase > 0.0) || !(g.trailerLength > 0.0) || !(t > 0.0)) return M_PI / 2;
  // Driving round a circle: the drive axle at radius r, the fifth wheel at rh, and the trailer's
  // line a tangent from the fifth wheel to its axle's circle.
  const double r = g.wheelbase / t;
  const double rh = std::hypot(r, g.hitchOffset);
  return std::asin(std::min(1.0, g.trailerLength / rh)) - std::atan(g.hitchOffset / r);
}

}  // namespace vehicle
