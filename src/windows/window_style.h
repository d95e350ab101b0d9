// The look shared by the windows' buttons and captions.
#pragma once

#include "engine/button.h"
#include "engine/label.h"

namespace windows {

// A wide light button with dark text; menus ignore input for 0.25 s after a press.
void styleMenuButton(engine::Button* b, bool primary = false);
// A caption label.
engine::Label* caption(engine::Control* parent, const std::string& name, const std::string& text, double size);

}  // namespace windows
