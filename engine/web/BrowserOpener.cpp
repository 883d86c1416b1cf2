/*
 * Checks an address before Launch sees it; a refusal is logged and returned as false.
 */
#include "engine/web/BrowserOpener.h"

#include "engine/web/WebUrl.h"

namespace dm {

bool BrowserOpener::OpenUrl(const std::string& url) {
  if (std::string why = WebUrl::Refusal(url); !why.empty()) {
    Log("Refused to open \"" + url + "\" in the browser: " + why);
    return false;
  }
  return Launch(url);
}

void BrowserOpener::Log(const std::string& line) const {
  // Calling an empty std::function would throw.
  if (log_) log_(line);
}

}  // namespace dm
