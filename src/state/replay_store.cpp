/*
 * Builds the paths of replay and solution files, digests level files, and reads and writes
 * replays. The path builders answer a refused pack or index with an empty path, which
 * readReplaySummary turns into no summary and writeReplayFile into NoDataFolder, so callers can
 * pass a path on unchecked. The summary in turn feeds betterRun, where no summary means any run
 * wins.
 */
#include "state/replay_store.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace state {
namespace {

// The header is the first JSON line; comments before it are short.
constexpr std::size_t HEADER_SEARCH_BYTES = 64u << 10;

// Compares whole path parts, so "a/../b" is refused while "a..b" passes. Absolute packs must go
// too: joining one with the path operator "/" would discard the user-data folder in front of it.
// An empty pack is also refused.
bool climbsOut(const std::string& pack) {
  for (const auto& part : std::filesystem::path(pack))
    if (part == ".." || part.is_absolute() || part.has_root_name()) return true;
  return pack.empty() || pack.front() == '/';
}

std::string levelFile(int index) { return "level" + std::to_string(index) + ".jsonl"; }

}  // namespace

std::string contentHash(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  // Read as unsigned char: a signed byte above 127 would be sign-extended and flip the high bits
  // of h.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Sixteen digits and the terminator; %016llx keeps leading zeros, so the length is fixed.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::string levelFileHash(const std::string& path) {
  // Level files are small; a huge one is no level of ours.
  const engine::files::ReadResult read = engine::files::readFile(path, MAX_REPLAY_BYTES);
  return read.ok() ? contentHash(read.text) : std::string();
}

std::string replayPath(const std::string& pack, int index) {
  const std::optional<std::string> dir = engine::files::userDataDir();
  if (!dir || climbsOut(pack) || index < 0) return {};
  return (std::filesystem::path(*dir) / REPLAY_FOLDER / pack / levelFile(index)).string();
}

std::string solutionPath(const std::string& pack, int index) {
  if (climbsOut(pack) || index < 0) return {};
  return engine::files::resourcePath(std::string(SOLUTION_FOLDER) + "/" + pack + "/" + levelFile(index));
}

std::optional<ReplaySummary> readReplaySummary(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const engine::files::ReadResult read = engine::files::readFile(path, MAX_REPLAY_BYTES);
  if (!read.ok()) {
    // A level without a replay is normal, so a missing file is not logged.
    if (read.error != engine::files::ReadError::NotFound) engine::log::line("replay cannot be read: " + path);
    return std::nullopt;
  }
  std::string_view text(read.text);
  text = text.substr(0, std::min(text.size(), HEADER_SEARCH_BYTES));
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Moved on before the skip below, so blank and "#" lines cannot stall the loop.
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (line.empty() || line.front() == '#') continue;
    // With exceptions off, bad JSON gives a discarded value, which is no object and leaves h null.
    // A header line cut by the search limit ends the same way.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    const nlohmann::json* h = j.is_object() && j.contains("replay") ? &j.at("replay") : nullptr;
    // A missing key reads as null and fails its type test, so at() below finds all three.
    if (h && h->is_object() && h->value("stars", nlohmann::json()).is_number_integer() &&
        h->value("score", nlohmann::json()).is_number_integer() && h->value("levelHash", nlohmann::json()).is_string())
      return ReplaySummary{h->at("stars").get<int>(), h->at("score").get<int>(), h->at("levelHash").get<std::string>()};
    // Only the first line that is neither blank nor a comment is tried.
    break;
  }
  engine::log::line("replay has no header, skipped: " + path);
  return std::nullopt;
}

bool betterRun(int stars, int score, const std::optional<ReplaySummary>& stored) {
  if (!stored) return true;
  // Three stars with score 100 beat two stars with 900. A tie in both is not better.
  if (stars != stored->stars) return stars > stored->stars;
  return score > stored->score;
}

SaveError writeReplayFile(const std::string& path, std::string_view text) {
  if (path.empty()) return SaveError::NoDataFolder;
  std::error_code ec;
  // Folders that already exist are no error here, and the durable write creates its sibling file
  // but no folders.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return SaveError::WriteFailed;
  return writeFileDurably(path, text);
}

}  // namespace state
