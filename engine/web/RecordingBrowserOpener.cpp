/*
 * Stores each address that reaches Launch and reports success, starting no process.
 */
#include "engine/web/RecordingBrowserOpener.h"

namespace dm {

bool RecordingBrowserOpener::Launch(const std::string& url) {
  opened_.push_back(url);
  return true;
}

}  // namespace dm
