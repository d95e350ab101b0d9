// The player's aids and view choices kept in the save record: the ghost of the best run, the
// reversing guide and the camera. Their keys and how an absent key reads.
#pragma once

#include <string>

#include "state/save_record.h"

namespace state {

// Bool; absent reads true.
constexpr const char* GHOST_KEY = "replayGhost";
// Bool, or absent (or null) for the teaching default: on in the first levels of the normal pack
// only. A player's choice (true or false) holds in every level; the settings row's third place
// stores null and brings the default back.
constexpr const char* GUIDE_KEY = "reversingGuide";
// "turn" (the camera turns with the truck) or "north" (north up: the level stays still and the
// rig turns); absent or anything else reads "turn".
constexpr const char* CAMERA_KEY = "cameraView";
constexpr const char* CAMERA_TURN = "turn";
constexpr const char* CAMERA_NORTH = "north";

// The guide is on by default in the first levels of this pack.
constexpr const char* TEACHING_PACK = "NORMAL CAMPAIGN DIFFICULTY";
constexpr int TEACHING_LEVELS = 10;
bool guideOnByDefault(const std::string& pack, int index);

// What the stored values mean for the level at `pack`, `index`.
bool ghostOn(const SaveValue& stored);
bool guideOn(const SaveValue& stored, const std::string& pack, int index);
bool northUp(const SaveValue& stored);

}  // namespace state
