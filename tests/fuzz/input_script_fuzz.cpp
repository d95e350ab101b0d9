// The --input script parser: any text, as a file given to --input holds it. A parsed script is
// also handed to the player, which sorts it and hands out every frame's events.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::InputScript script = app::parseInputScript(text, "fuzz.jsonl");
  if (!script.ok()) return 0;
  std::vector<std::uint64_t> frames;
  for (const auto& e : script.events) frames.push_back(e.frame);
  app::InputScriptPlayer player(std::move(script.events));
  for (std::uint64_t f : frames) (void)player.eventsFor(f);
  (void)player.countFrom(0);
  return 0;
}
