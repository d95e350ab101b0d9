// Opens outside links with the system's handler. Only web links are opened: a level file's
// link must not start programs or open local files.
#pragma once

#include <functional>
#include <string>

namespace hud {

// True for http:// and https:// links (case-insensitive scheme) without control characters.
bool isWebLink(const std::string& url);
// Opens a web link; anything else is logged and not opened. Returns whether it was handed on.
bool openWebLink(const std::string& url);
// Opens a mail link ("mailto:") in the mail program; anything else is logged and not opened.
bool openMailLink(const std::string& url);
// Replaces the system handler (tests record the calls instead).
void setUrlHandler(std::function<void(const std::string&)> handler);
// Whether the system's link handler may be started at all. Off until a window run turns it on:
// a headless or test run never starts a program, it logs the link it would have opened.
void allowSystemLinks(bool allowed);

}  // namespace hud
