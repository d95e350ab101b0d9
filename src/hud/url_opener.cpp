/*
 * Checks a link's scheme and characters, then hands it to the installed handler or, without one,
 * to SDL. The handler and the permission for system links are function-local statics, created on
 * first use and reached by reference, so the setters at the end change what later calls see. A
 * refused link or an SDL failure is logged and returns false.
 */
#include "hud/url_opener.h"

#include <SDL_error.h>
#include <SDL_misc.h>

#include <algorithm>
#include <cctype>

#include "engine/log.h"

namespace hud {
namespace {
std::function<void(const std::string&)>& handler() {
  static std::function<void(const std::string&)> h;
  return h;
}
bool& systemLinksAllowed() {
  static bool allowed = false;
  return allowed;
}
}  // namespace

bool isWebLink(const std::string& url) {
  std::string lower = url.substr(0, 8);
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  return scheme && clean && url.size() > 8;
}

bool openWebLink(const std::string& url) {
  if (!isWebLink(url)) {
    engine::log::warning("not a web link, not opened: " + url);
    return false;
  }
  // Asked before the system-link permission, so an installed handler receives web links even while
  // that is off.
  if (handler()) {
    handler()(url);
    return true;
  }
  if (!systemLinksAllowed()) {
    engine::log::warning("link not opened (no window to open it from): " + url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    engine::log::warning(std::string("cannot open link: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool openMailLink(const std::string& url) {
  std::string lower = url.substr(0, 7);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  if (lower != "mailto:" || !clean || url.size() <= 7) {
    engine::log::warning("not a mail link, not opened: " + url);
    return false;
  }
  if (handler()) {
    handler()(url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    engine::log::warning(std::string("cannot open link: ") + SDL_GetError());
    return false;
  }
  return true;
}

// An empty function removes the handler, and links go to the system route again.
void setUrlHandler(std::function<void(const std::string&)> h) { handler() = std::move(h); }

void allowSystemLinks(bool allowed) { systemLinksAllowed() = allowed; }

}  // namespace hud
