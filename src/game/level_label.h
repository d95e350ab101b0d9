// Pure rules for addressing a level: its file name, its path, its HUD label and the load-failure notice.
#pragma once

#include <string>
#include <string_view>

namespace game {

// The suffix of every level file (a Tiled JSON map).
inline constexpr std::string_view SCENE_SUFFIX = ".tmj";

// Where players report a broken level (a build setting).
inline constexpr std::string_view SUPPORT_EMAIL = VARNOCK_SUPPORT_EMAIL;

// "level", the index and the scene suffix: the file name and the key in the level progress.
std::string levelFileName(int index);

// The level's path relative to the level root: pack, "/level", index, scene suffix.
std::string levelTargetPath(std::string_view pack, int index);

// The HUD label for the level at targetPath, index counting from 0. The markers CRAZY, TIME,
// NORMAL, HARD and CDL are tested in that order and the last one found wins; with none the
// previous label is kept.
std::string levelLabel(std::string_view targetPath, int index, std::string_view previousLabel);

// The notice shown when a level file does not load: the path without the scene suffix in quotes
// and the support address.
std::string levelLoadFailureNotice(std::string_view targetPath, std::string_view supportEmail = SUPPORT_EMAIL);

}  // namespace game
