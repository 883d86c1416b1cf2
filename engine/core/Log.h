#pragma once
// The world's diagnostic log: plain text lines at one level. Lines are kept (the probe's
// "expect log" looks them up) and handed to an optional sink, stdout in the game.

#include <functional>
#include <string>
#include <vector>

namespace dm {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  void Line(const std::string& text);
  bool Contains(const std::string& text) const;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  static constexpr size_t kKeptLines = 20000;
  std::vector<std::string> lines_;
  Sink sink_;
};

}  // namespace dm
