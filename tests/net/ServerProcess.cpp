/*
 * Runs the server binary as a child process with its output sent to a temporary log, and learns
 * the listening port by polling that log. Start stores the child's pid, which Signal and Stop act
 * on; it goes back to -1 once the child is reaped, so a later kill cannot reach an unrelated
 * process that was given the same number. The log file stays until destruction, so it can be read
 * after the server has stopped.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace dm::net::test {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

ServerProcess::~ServerProcess() {
  Stop();
  if (!logPath_.empty()) std::remove(logPath_.c_str());
}

// Without the pid check, kill(-1, ...) would signal every process this user may signal.
bool ServerProcess::Signal(int signal) const { return pid_ > 0 && kill(pid_, signal) == 0; }

bool ServerProcess::Start(std::string* error, const std::vector<std::string>& arguments, uint16_t port) {
#ifndef DREADMOOR_SERVER_BINARY
  if (error) *error = "built without the server binary's path";
  return false;
#else
  char path[] = "/tmp/dreadmoor-server-test-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) {
    if (error) *error = "cannot create a log file";
    return false;
  }
  logPath_ = path;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    std::vector<std::string> args = {DREADMOOR_SERVER_BINARY, "--port", std::to_string(port), "--bind", "127.0.0.1"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(DREADMOOR_SERVER_BINARY, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers the child
    // copied from the test process.
    _exit(127);
  }
  close(fd);
  if (pid_ < 0) {
    if (error) *error = "fork failed";
    return false;
  }
  const std::string marker = "Listening on UDP port ";
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    std::string log = Log();
    // The log may be read in the middle of a write, so the number counts only once its newline is
    // there: "40" could be the start of "40123".
    if (size_t at = log.find(marker); at != std::string::npos && log.find('\n', at) != std::string::npos) {
      port_ = static_cast<uint16_t>(std::atoi(log.c_str() + at + marker.size()));
      return port_ != 0;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      if (error) *error = "the server exited at once: " + log;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (error) *error = "the server did not start listening: " + Log();
  Stop();
  return false;
#endif
}

int ServerProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so this wait can block without a deadline.
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

std::string ServerProcess::Log() const {
  std::ifstream in(logPath_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace dm::net::test
