#pragma once
// The game's log kept in a file as well as on the terminal, so that a player's problem can be
// read after the window is gone. Each line gets a local time stamp in the file; the text
// itself is the same as on the terminal. Several games may append to one file at once: each
// line is one write to a file opened for appending.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace dm {

class LogFile {
 public:
  // A file grown past this is moved to "<path>.old" when a run starts.
  static constexpr uintmax_t kMaxBytes = 4 << 20;

  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // $XDG_STATE_HOME/dreadmoor/dreadmoor.log, else ~/.local/state/dreadmoor/dreadmoor.log.
  static std::filesystem::path DefaultPath();

  // Opens the file for appending, creating its folder; returns an error text or empty.
  std::string Open(const std::filesystem::path& path);
  // Appends a line. The first line the file refuses (a full disk, a device such as
  // /dev/full) closes it, and the reason waits in TakeFailure() to be reported once.
  void Write(const std::string& line);
  bool IsOpen() const { return fd_ >= 0; }
  // Why the file stopped taking lines, once; empty otherwise.
  std::string TakeFailure() { return std::exchange(failure_, {}); }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
  std::string failure_;
};

}  // namespace dm
