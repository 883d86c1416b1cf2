#pragma once
// A browser opener for tests: keeps the addresses it was asked to open instead of opening
// them. Refusals follow the same rule as the real opener.

#include <string>
#include <vector>

#include "engine/web/BrowserOpener.h"

namespace dm {

class RecordingBrowserOpener : public BrowserOpener {
 public:
  using BrowserOpener::BrowserOpener;

  const std::vector<std::string>& Opened() const { return opened_; }

 protected:
  bool Launch(const std::string& url) override;

 private:
  std::vector<std::string> opened_;
};

}  // namespace dm
