// Writes the Tiled project of the level authors from the level loader's own table of object
// classes (src/game/level_object_types.cpp): tools/tiled/varnock.tiled-project with the
// enumerations, and tools/tiled/objecttypes.json with every class, its properties and defaults.
// Run it after changing what the loader reads; a test fails while the two disagree.
//   tiled_types DIR     write both files into DIR (tools/tiled)
//   tiled_types --help  this text
#include <cstdio>
#include <fstream>
#include <string>

#include "game/level_object_types.h"

namespace {

bool write(const std::string& path, const nlohmann::ordered_json& json) {
  std::ofstream out(path);
  // Four spaces, as Tiled itself writes these files.
  out << json.dump(4) << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fputs("usage: tiled_types DIR  (writes varnock.tiled-project and objecttypes.json into DIR)\n",
               argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
  }
  const std::string dir = argv[1];
  if (!write(dir + "/varnock.tiled-project", game::tiledProject()) ||
      !write(dir + "/objecttypes.json", game::tiledObjectTypes())) {
    std::fprintf(stderr, "tiled_types: cannot write into %s\n", dir.c_str());
    return 1;
  }
  std::printf("tiled_types: %s/varnock.tiled-project and %s/objecttypes.json written\n", dir.c_str(), dir.c_str());
  return 0;
}
