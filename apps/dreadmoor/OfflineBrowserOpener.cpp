/*
 * Turns a launch request into a log line and returns false.
 */
#include "OfflineBrowserOpener.h"

namespace dm {

bool OfflineBrowserOpener::Launch(const std::string& url) {
  Log("Not opening \"" + url + "\" in the browser: a headless or scripted run opens none (--online allows it)");
  return false;
}

}  // namespace dm
