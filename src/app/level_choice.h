// Checks a --level choice against the level catalogue before the game starts, so a typo on the
// command line is a usage error and not a load failure inside the game.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"
#include "state/level_catalogue.h"

namespace app {

// How many close names a usage error offers.
constexpr size_t NEAREST_PACKS_SHOWN = 3;

// The pack names nearest to `pack` (by edits, ignoring case), closest first, at most `count`.
std::vector<std::string> nearestPackNames(const state::LevelCatalogue& catalogue, const std::string& pack,
                                          size_t count = NEAREST_PACKS_SHOWN);

// The number of level files ("level0", "level1", ... with the scene suffix) of a pack.
int packLevelCount(const std::vector<std::string>& files);

// "" when the choice names a level of the catalogue; otherwise the one-line usage error (without
// the "varnock: " prefix): the nearest pack names for an unknown pack, the pack's level count for
// an index it does not hold.
std::string checkLevelChoice(const state::LevelCatalogue& catalogue, const LevelChoice& choice);

}  // namespace app
