// The rig's start stand in a level: position, heading, truck type, trailer size, axle scheme
// and tints. Hidden in play; the level spawns the rig from it. Its authoring rules (the size
// stepping and the letter check) are pure functions the level check shares.
#pragma once

#include <string>

#include "engine/node2d.h"
#include "engine/tint.h"

namespace vehicle {

class TruckPicture;
class TrailerPicture;

enum truckTypes { TRUCK_1 = 1, TRUCK_2, TRUCK_3, TRUCK_4, TRUCK_5, TRUCK_6 };

// The letter a size keeps under the editor's rule, and the editor's note when it had to change.
struct AxleLetterFix {
  std::string letter;
  // "" when the letter was allowed, else "MISSING AXLES SCHEME: " and the refused letter.
  std::string message;
};
// The size's first allowed letter replaces one it does not allow.
AxleLetterFix fixAxleLetter(int feet, const std::string& letter);

class TruckPlaceholder : public engine::Node2D {
 public:
  TruckPlaceholder();
  ~TruckPlaceholder() override;

  // Feet: 1, 7, 13, 20, 28, 35, 40, 45, 48, 53 or 100; set it through setTrailerSize while editing.
  int trailerSize_20_28_35_40_45_48_53_100_13_7_1 = 53;
  // The axle-scheme letter.
  std::string trailerAxlesType = "c";
  // TRUCK_1 .. TRUCK_6.
  int truckType = TRUCK_1;
  // Tints: hue 0..1, sat and bri -1..1.
  double truck_hue = 0.0;
  double truck_bri = 0.0;
  double truck_sat = 0.0;
  double trailer_hue = 0.0;
  double trailer_bri = 0.0;
  double trailer_sat = 0.0;

  // The editor's size rule (clamp, step to the neighbouring size), then the size's first letter.
  void setTrailerSize(int value);
  // Takes the letter as given; the editor pass replaces a letter the size does not allow.
  void setAxles(const std::string& type);
  // One editor frame: tints to the previews, the size and letter rules. Returns the editor's note
  // ("" when nothing was refused).
  std::string editorUpdate();

  // The preview pictures `truck` and `trailer`.
  TruckPicture* truckPreview() const { return truck_; }
  TrailerPicture* trailerPreview() const { return trailer_; }

  void ready() override;

 private:
  TruckPicture* truck_ = nullptr;
  TrailerPicture* trailer_ = nullptr;
  engine::Tint truckTint_{};
  engine::Tint trailerTint_{};
};

}  // namespace vehicle
