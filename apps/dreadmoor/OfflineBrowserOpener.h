#pragma once
// The browser opener of a run that may not use the network (a headless or scripted run not
// given --online): it opens nothing and says so in the log, where a probe can expect it.

#include "engine/web/BrowserOpener.h"

namespace dm {

class OfflineBrowserOpener : public BrowserOpener {
 public:
  using BrowserOpener::BrowserOpener;

 protected:
  bool Launch(const std::string& url) override;
};

}  // namespace dm
