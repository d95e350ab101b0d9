// What the fuzz targets share: a quiet log and a scratch folder that lives for the whole run.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log.h"

namespace fuzz_support {

// A folder under the system's temporary folder, unique to this process, removed at exit.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    auto p = std::filesystem::temp_directory_path() / ("varnock-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch(), ec);
    });
    return p;
  }();
  return dir;
}

// Every target logs nothing: a run makes millions of lines that nobody reads.
inline void quietLog() { engine::log::setQuiet(true); }

}  // namespace fuzz_support
