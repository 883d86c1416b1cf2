/*
 * Owns one server process and the temporary file that takes its output. Start forks the server and
 * polls that file until the listening line gives the port; Stop ends and reaps the process. The
 * CPU readings come from /proc and mean something only between the two. A pid_ of -1 says there is
 * no child, and it is set again wherever the child has been reaped.
 */
#include "bench/load/ServerLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace dm::load {

// Stops the server first, so nothing is still writing when the log is removed.
ServerLauncher::~ServerLauncher() {
  Stop();
  if (!logPath_.empty()) std::remove(logPath_.c_str());
}

bool ServerLauncher::Start(const std::string& binary, uint16_t port,
                           const std::vector<std::string>& extraArgs, std::string* error) {
  char path[] = "/tmp/dreadmoor-server-load-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) {
    *error = "cannot create the server's log file";
    return false;
  }
  logPath_ = path;
  std::vector<std::string> args = {binary, "--port", std::to_string(port), "--bind", "127.0.0.1"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    // execv wants a null-terminated array of mutable pointers; these point into args, which stays
    // alive until the call.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only if execv failed. _exit skips the parent's exit handlers and buffered output,
    // which the fork copied.
    _exit(127);
  }
  close(fd);
  if (pid_ < 0) {
    *error = "fork failed";
    return false;
  }
  const std::string marker = "Listening on UDP port ";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string log = ReadLog();
    size_t at = log.find(marker);
    // Waits for the line's end too, as a half-written line could turn port 50123 into 501.
    if (at != std::string::npos && log.find('\n', at) != std::string::npos) {
      port_ = static_cast<uint16_t>(std::atoi(log.c_str() + at + marker.size()));
      return true;
    }
    int status = 0;
    // An early exit is noticed here instead of after the full 10 seconds. This call reaps the
    // child, so pid_ must be cleared before Stop could signal a number that now belongs to another
    // process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      *error = "the server exited: " + log;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  *error = "the server did not start listening";
  Stop();
  return false;
}

void ServerLauncher::Stop() {
  // Makes repeated calls harmless, and matters for kill: a pid of 0 or -1 would signal a whole
  // group of processes.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After 5 seconds without an exit the server is killed; the blocking wait then reaps it.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

namespace {

// User plus system seconds from a /proc/.../stat file; negative when unreadable.
double StatCpuSeconds(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name (which may hold spaces) start behind the last ')'.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  // Skips the bracket and the space after it, so the first word read is field 3.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // state is field 3; utime and stime are fields 14 and 15.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) utime = std::stoull(field);
    if (index == 15) stime = std::stoull(field);
  }
  // The kernel counts in clock ticks: at 100 a second, 1250 user and 250 system ticks make 15
  // seconds.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

double ServerLauncher::CpuSeconds() const { return StatCpuSeconds("/proc/" + std::to_string(pid_) + "/stat"); }

// Empty when the process is gone, since the error code keeps the listing from throwing. A thread
// that ends between listing and reading gives -1. Two readings match by index only while the set
// of threads stays the same.
std::vector<double> ServerLauncher::ThreadCpuSeconds() const {
  std::vector<std::pair<long, double>> threads;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task", error)) {
    threads.emplace_back(std::stol(entry.path().filename().string()), StatCpuSeconds(entry.path().string() + "/stat"));
  }
  std::sort(threads.begin(), threads.end());  // thread ids rise in start order: main first
  std::vector<double> seconds;
  for (const auto& [id, cpu] : threads) seconds.push_back(cpu);
  return seconds;
}

// Reads the whole file afresh on each poll; a file that cannot be opened gives an empty string.
std::string ServerLauncher::ReadLog() const {
  std::ifstream in(logPath_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace dm::load
