#pragma once
// One fetch of a web address. The fetcher that made it completes it during a Poll; the
// caller checks isDone() each frame and then reads text().

#include <string>

namespace dm {

class WebRequest {
 public:
  explicit WebRequest(std::string url) : url_(std::move(url)) {}

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // The body exactly as received. Empty until done, and for a failed fetch.
  const std::string& text() const { return text_; }
  // Why the fetch failed, for the log; empty when it succeeded or is still running.
  const std::string& error() const { return error_; }
  bool failed() const { return done_ && !error_.empty(); }

  // For fetchers. The first completion wins; later calls change nothing.
  void Complete(std::string text);
  void Fail(std::string error);

 private:
  std::string url_;
  bool done_ = false;
  std::string text_;
  std::string error_;
};

}  // namespace dm
