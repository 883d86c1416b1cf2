#pragma once
// Starts dreadmoor-server as a child process on loopback, learns its port from its log, reads
// its CPU time from /proc/<pid>/stat and stops it again.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dm::load {

class ServerLauncher {
 public:
  ~ServerLauncher();
  bool Start(const std::string& binary, uint16_t port, const std::vector<std::string>& extraArgs,
             std::string* error);
  void Stop();
  uint16_t Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  // User plus system CPU seconds the server has used so far; negative when unreadable.
  double CpuSeconds() const;
  // The same for each of its threads (a sharded server has one per shard, plus its main one).
  std::vector<double> ThreadCpuSeconds() const;

 private:
  std::string ReadLog() const;

  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string logPath_;
};

}  // namespace dm::load
