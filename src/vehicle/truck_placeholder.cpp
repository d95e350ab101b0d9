/*
 * Holds the level's choice of truck and trailer and shows it through two preview pictures. While
 * editing, editorUpdate runs each frame: it passes changed tints on, repairs the size, then checks
 * the letter against that size. The order matters, because the allowed letters depend on the size.
 * In play, ready hides the stand.
 */
#include "vehicle/truck_placeholder.h"

#include "engine/log.h"
#include "vehicle/axle_schemes.h"
#include "vehicle/trailer_picture.h"
#include "vehicle/truck_picture.h"

namespace vehicle {

AxleLetterFix fixAxleLetter(int feet, const std::string& letter) {
  if (isAllowedAxleLetter(feet, letter)) return {letter, ""};
  return {firstAxleLetter(feet), "MISSING AXLES SCHEME: " + letter};
}

TruckPlaceholder::TruckPlaceholder() : engine::Node2D("truckPlaceholder") {
  truck_ = make<TruckPicture>("truck");
  trailer_ = make<TrailerPicture>("trailer");
  trailer_->scene = defaultTrailerScene(trailerSize_20_28_35_40_45_48_53_100_13_7_1);
}
TruckPlaceholder::~TruckPlaceholder() = default;

// Any letter chosen before is dropped, even if the new size allows it, so setAxles belongs after
// this call.
void TruckPlaceholder::setTrailerSize(int value) {
  trailerSize_20_28_35_40_45_48_53_100_13_7_1 = trailerSizeRule(value);
  trailerAxlesType = firstAxleLetter(trailerSize_20_28_35_40_45_48_53_100_13_7_1);
  if (isTrailerSize(trailerSize_20_28_35_40_45_48_53_100_13_7_1))
    trailer_->scene = defaultTrailerScene(trailerSize_20_28_35_40_45_48_53_100_13_7_1);
}

void TruckPlaceholder::setAxles(const std::string& type) { trailerAxlesType = type; }

std::string TruckPlaceholder::editorUpdate() {
  const engine::Tint truckTint{truck_hue, truck_sat, truck_bri};
  const engine::Tint trailerTint{trailer_hue, trailer_sat, trailer_bri};
  // The cached copy limits writes to real changes; a tint set directly on the preview stays until
  // the fields change.
  if (truckTint != truckTint_) truck_->tint = truckTint_ = truckTint;
  if (trailerTint != trailerTint_) trailer_->tint = trailerTint_ = trailerTint;
  // Also resets the letter, so a repaired size does not cause a warning about its old letter.
  if (!isTrailerSize(trailerSize_20_28_35_40_45_48_53_100_13_7_1)) setTrailerSize(trailerSize_20_28_35_40_45_48_53_100_13_7_1);
  AxleLetterFix fix = fixAxleLetter(trailerSize_20_28_35_40_45_48_53_100_13_7_1, trailerAxlesType);
  trailerAxlesType = fix.letter;
  if (!fix.message.empty()) engine::log::warning(fix.message);
  return fix.message;
}

// In play the stand itself is never seen, and its previews drop their tints; the rig stands on it.
void TruckPlaceholder::ready() {
  visible = false;
  truck_->tint = {};
  trailer_->tint = {};
}

}  // namespace vehicle
