#pragma once
// A real dreadmoor-server process on a loopback port, started and stopped by a test. It
// listens on a port the kernel picks (--port 0) and writes its log to a temporary file, from
// which the port is read.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dm::net::test {

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // False (and *error) when the binary does not start listening within a few seconds.
  // `arguments` follow the loopback port (`port`, else one the kernel picks) and address.
  bool Start(std::string* error, const std::vector<std::string>& arguments = {}, uint16_t port = 0);
  // Sends a signal (SIGHUP, SIGUSR1...); false when it is not running.
  bool Signal(int signal) const;
  // SIGTERM, then SIGKILL if it has not exited after a few seconds. Returns the exit status
  // (or -1 when it had to be killed or was not running).
  int Stop();
  uint16_t Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string logPath_;
};

}  // namespace dm::net::test
