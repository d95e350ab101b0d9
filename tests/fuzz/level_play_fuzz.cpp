// A level played in the main scene: the input is a level file, put into a copy of the shipped
// resources as the one level of the pack "FUZZ", loaded as --level does, and driven for a few
// hundred frames by input that the file's own bytes pick (gas, reverse, steering, handbrake,
// pause and back), with the whole interface, the rig and the scoring running.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/input.h"
#include "engine/input_event.h"
#include "fuzz_support.h"
#include "game_harness.h"

namespace fs = std::filesystem;

namespace {
// Frames one level is played for.
constexpr int FRAMES = 300;
// Frames one held input lasts before the next is picked.
constexpr int HOLD_FRAMES = 30;
constexpr const char* PACK = "FUZZ";

const fs::path& resources() {
  static const fs::path root = [] {
    fs::path r = fuzz_support::scratch() / "resources";
    fs::copy(VARNOCK_DEFAULT_RESOURCES, r, fs::copy_options::recursive);
    fs::create_directories(r / "Resources/levels" / PACK);
    return r;
  }();
  return root;
}

const char* const ACTIONS[] = {"ui_up", "ui_down", "ui_left", "ui_right", "ui_handbrake"};

engine::InputEvent action(const std::string& name, bool pressed) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::Action;
  e.action = name;
  e.pressed = pressed;
  e.strength = pressed ? 1.0 : 0.0;
  return e;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::quietLog();
  resources();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(resources() / "Resources/levels" / PACK / "level0.tmj", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Input::get().reset();
  testing_support::GameHarness harness(resources().string());
  harness.loadLevel(PACK, 0);
  std::size_t cursor = 0;
  for (int frame = 0; frame < FRAMES; frame += HOLD_FRAMES) {
    const std::uint8_t pick = size ? data[cursor++ % size] : 0;
    for (const char* a : ACTIONS) harness.push(action(a, false));
    harness.push(action(ACTIONS[pick % 5], true));
    if (pick & 0x20) harness.push(action(ACTIONS[(pick >> 3) % 5], true));
    if (pick == 0xff) {
      engine::InputEvent back;
      back.type = engine::InputEvent::Type::Back;
      harness.push(back);
    }
    harness.step(HOLD_FRAMES);
  }
  return 0;
}
