#pragma once
// When the game dies of a fatal signal (a crash, an abort), a report goes to the state folder
// beside the log file: what killed it, the last lines of the log, and a backtrace with
// function names and source lines (read from the build's debug information with libdw). The
// next start moves the report aside under a time-stamped name and says where it is.
//
// The handler writes what it can without allocating first (the signal, the log lines, the raw
// addresses); naming the addresses allocates, and an alarm ends a handler that wedges there.

#include <filesystem>
#include <string>

namespace dm {

class CrashReport {
 public:
  // $XDG_STATE_HOME/dreadmoor/crash-report.txt (~/.local/state/...); empty without a home.
  static std::filesystem::path DefaultPath();
  // Arms the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT; reports go to `path`.
  static void Install(const std::filesystem::path& path);
  // Keeps a line of the log for a report (the last kKeptLines, each cut to kLineBytes).
  static void Remember(const std::string& line);
  // A report an earlier run left at `path`, moved aside to a time-stamped name: that name, or
  // empty when there was none.
  static std::filesystem::path TakeEarlierReport(const std::filesystem::path& path);

  static constexpr int kKeptLines = 40;
  static constexpr int kLineBytes = 240;
};

}  // namespace dm
