/*
 * Turns stored save values into settings; a value of another type, null included, reads as the
 * default.
 */
#include "state/player_aids.h"

namespace state {

bool guideOnByDefault(const std::string& pack, int index) {
  // Indexes 0 to 9 pass, 10 does not.
  return pack == TEACHING_PACK && index >= 0 && index < TEACHING_LEVELS;
}

bool ghostOn(const SaveValue& stored) { return stored.is_boolean() ? stored.get<bool>() : true; }

bool guideOn(const SaveValue& stored, const std::string& pack, int index) {
  return stored.is_boolean() ? stored.get<bool>() : guideOnByDefault(pack, index);
}

// The type test comes first because get would throw on a non-string.
bool northUp(const SaveValue& stored) { return stored.is_string() && stored.get<std::string>() == CAMERA_NORTH; }

}  // namespace state
