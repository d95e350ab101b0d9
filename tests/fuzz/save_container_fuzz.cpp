// The save container: bytes as a save file holds them, opened with the game's passphrase. The
// first byte picks what the rest is: a container as found on disk, or a text that is sealed
// first (anyone can seal, the passphrase is public), so the fuzzer reaches the JSON behind the
// seal too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "state/save_container.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string passphrase = state::buildPassphrase();
  std::string bytes(rest);
  if (data[0] & 1) {
    state::SealedBytes sealed = state::sealText(rest, passphrase);
    if (!sealed.ok()) return 0;
    bytes = std::move(sealed.bytes);
  }
  state::OpenedValue opened = state::openValue(bytes, passphrase);
  // What the game does next with a record it opened: write it out again.
  if (opened.ok()) (void)state::sealValue(opened.value, passphrase);
  return 0;
}
