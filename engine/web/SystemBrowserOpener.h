#pragma once
// Opens addresses with the desktop's opener, "xdg-open URL", started directly with an
// argument array: no shell ever sees the address, so nothing in it is interpreted.

#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/web/BrowserOpener.h"

namespace dm {

class SystemBrowserOpener : public BrowserOpener {
 public:
  // program is looked up on PATH; tests pass a stand-in for xdg-open.
  explicit SystemBrowserOpener(LogSink log = {}, std::string program = "xdg-open");
  ~SystemBrowserOpener() override;

 protected:
  bool Launch(const std::string& url) override;

 private:
  // Collects the openers that have ended, so that none lingers as a zombie process.
  void ReapFinished();

  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace dm
