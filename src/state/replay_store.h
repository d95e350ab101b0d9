// Where replays live and how they are written: one file per level in the user-data folder
// (replays/<pack>/levelN.jsonl), written as durably as the save record, with a hash of the level
// file it was driven on; and the shipped solutions ("show me") under the resources.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/save_container.h"

namespace state {

// Folder of the replays under the user-data folder, and of the solutions under the resources.
constexpr const char* REPLAY_FOLDER = "replays";
constexpr const char* SOLUTION_FOLDER = "Resources/solutions";
// No replay file is read past this (the input script's own limit).
constexpr std::size_t MAX_REPLAY_BYTES = 16u << 20;

// A 64-bit FNV-1a digest of the bytes as 16 hex digits: any edit of a level file changes it.
std::string contentHash(std::string_view bytes);
// The digest of the level file at `path`; "" when it cannot be read.
std::string levelFileHash(const std::string& path);

// The replay file of a level ("" without a user-data folder or for a pack path that climbs out).
std::string replayPath(const std::string& pack, int index);
// The shipped solution of a level (it may not exist).
std::string solutionPath(const std::string& pack, int index);

// What a replay's header line says about its run.
struct ReplaySummary {
  int stars = 0;
  int score = 0;
  std::string levelHash;
};
// The header of the replay file, or nothing for a missing or broken file (logged when broken).
std::optional<ReplaySummary> readReplaySummary(const std::string& path);
// Whether a run with these figures is better than the stored one: more stars, then more score.
bool betterRun(int stars, int score, const std::optional<ReplaySummary>& stored);

// Writes the text durably (a sibling file, flushed, renamed), making the folders first.
SaveError writeReplayFile(const std::string& path, std::string_view text);

}  // namespace state
