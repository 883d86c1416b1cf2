#pragma once
// Opens a web address in the system's browser. Every opener applies the same rule first:
// only absolute http and https addresses are opened; anything else is refused and the
// reason goes to the log.

#include <functional>
#include <string>

namespace dm {

class BrowserOpener {
 public:
  using LogSink = std::function<void(const std::string&)>;

  explicit BrowserOpener(LogSink log = {}) : log_(std::move(log)) {}
  virtual ~BrowserOpener() = default;

  // True when the address was handed on to be opened.
  bool OpenUrl(const std::string& url);

 protected:
  // Opens an address that passed the rule.
  virtual bool Launch(const std::string& url) = 0;
  void Log(const std::string& line) const;

 private:
  LogSink log_;
};

}  // namespace dm
