// What the fuzz targets share: a quiet log and a scratch folder that lives for the whole run.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/log.h"

namespace fuzz_support {

// A fresh folder under the system's temporary folder, unique to this process, removed at exit.
// mkdtemp, not the process id: ids come round again, and a folder left by a killed run must not
// stop the next one. The path is never destroyed, so the exit handler can still read it.
inline const std::filesystem::path* scratchDir = nullptr;

inline const std::filesystem::path& scratch() {
  if (!scratchDir) {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnock-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + pattern);
    scratchDir = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*scratchDir, ec);
    });
  }
  return *scratchDir;
}

// Every target logs nothing: a run makes millions of lines that nobody reads.
inline void quietLog() { engine::log::setQuiet(true); }

}  // namespace fuzz_support
