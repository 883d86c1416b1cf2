/*
 * Appends time-stamped lines to a log through one descriptor, whose sign tells the state: while
 * fd_ is negative, lines are dropped. Open creates the folder, sets an overgrown file aside and
 * gets the descriptor, which Write then uses. A failed write closes it and leaves the reason in
 * failure_.
 */
#include "LogFile.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace dm {

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path LogFile::DefaultPath() {
  const std::filesystem::path file = std::filesystem::path("dreadmoor") / "dreadmoor.log";
  // The base directory convention says to ignore a relative XDG_STATE_HOME.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && std::filesystem::path(state).is_absolute())
    return std::filesystem::path(state) / file;
  // An empty HOME counts as none; the path would otherwise be relative to the working folder.
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "state" / file;
  return {};
}

std::string LogFile::Open(const std::filesystem::path& path) {
  if (path.empty()) return "no home folder for the log file";
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return "cannot create \"" + path.parent_path().string() + "\": " + ec.message();
  if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > kMaxBytes) {
    // The rename replaces an earlier .old, so only one is kept.
    std::filesystem::path old = path;
    old += ".old";
    std::filesystem::rename(path, old, ec);
  }
  // With O_NONBLOCK, a FIFO without a reader fails here instead of hanging the start.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) return "cannot open \"" + path.string() + "\": " + std::strerror(errno);
  path_ = path;
  return {};
}

void LogFile::Write(const std::string& line) {
  if (fd_ < 0) return;
  timeval now{};
  ::gettimeofday(&now, nullptr);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[40];
  const size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  // Milliseconds overwrite strftime's terminator at index 19: 7000 microseconds give ".007 ".
  std::snprintf(stamp + n, sizeof stamp - n, ".%03ld ", static_cast<long>(now.tv_usec / 1000));
  const std::string text = stamp + line + "\n";
  // One write per line keeps lines whole when several games share the file. A full disk
  // costs the file its lines, never the game its frame.
  if (::write(fd_, text.data(), text.size()) < 0 && errno != EAGAIN && errno != EINTR) {
    failure_ = "cannot write \"" + path_.string() + "\": " + std::strerror(errno);
    ::close(fd_);
    // Later writes now return at once, and the destructor does not close the descriptor again.
    fd_ = -1;
  }
}

}  // namespace dm
