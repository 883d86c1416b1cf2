// server_load: measures dreadmoor-server under many rooms of streaming players on loopback.
//
//   server_load [--rooms N] [--players N] [--seconds S] [--calls N] [--threads T]
//               [--workers W] [--port P] [--server PATH] [--coalesce-ms N] [--relay]
//               [--shared-sockets]
//
// --relay measures the bare ENet relay (baseline_relay) instead, with the same generator;
// --shared-sockets puts a process's clients on a few sockets instead of one each.
//
// Starts its own server (loopback only, with T shard threads), spreads the rooms over W
// generator processes so that the generator is not what runs out of CPU, fills the rooms,
// runs a warm-up and a measured window, prints the figures and stops the server. Bounded:
// setup gives up after two minutes, the window after ten.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/load/LoadGenerator.h"
#include "bench/load/ServerLauncher.h"

namespace {

using dm::load::LoadOptions;
using dm::load::LoadResult;

bool Number(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

void Usage() {
  std::cerr << "usage: server_load [--rooms N] [--players N] [--seconds S] [--calls N] [--threads T] "
               "[--workers W] [--port P] [--server PATH] [--coalesce-ms N] [--relay] [--shared-sockets]\n";
}

// Nice is per thread on Linux: every thread of the process gets it, the shards included.
bool Renice(pid_t pid, int nice) {
  bool all = true;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    all = setpriority(PRIO_PROCESS, static_cast<id_t>(std::stol(task.path().filename().string())), nice) == 0 && all;
  }
  return all && !error;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = read(fd, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// One generator process: its rooms, a pipe for its reports and one for the start signal.
struct Worker {
  pid_t pid = -1;
  int reports = -1;  // worker -> parent: setup status, then the result
  int start = -1;    // parent -> worker: one byte when every worker is ready
};

// What a worker sends back once measured (plain data, so it crosses the pipe as bytes).
struct WorkerReport {
  double measuredSeconds;
  uint64_t sent, delivered, datagramsToServer, datagramsFromServer;
  dm::load::LatencyHistogram latency;
};

[[noreturn]] void RunWorker(const LoadOptions& options, int reports, int start) {
  dm::load::LoadGenerator generator(options);
  LoadResult result;
  bool ok = generator.Setup(result);
  char status = ok ? 1 : 0;
  WriteAll(reports, &status, 1);
  if (!ok) {
    uint32_t length = static_cast<uint32_t>(result.error.size());
    WriteAll(reports, &length, sizeof length);
    WriteAll(reports, result.error.data(), length);
    _exit(1);
  }
  char go = 0;
  if (!ReadAll(start, &go, 1)) _exit(1);
  generator.Measure(result);
  auto report = std::make_unique<WorkerReport>(WorkerReport{result.measuredSeconds, result.sent, result.delivered, result.datagramsToServer,
                                                           result.datagramsFromServer, result.latency});
  WriteAll(reports, report.get(), sizeof *report);
  _exit(0);
}

std::vector<Worker> StartWorkers(const LoadOptions& base, int workers) {
  std::vector<Worker> started;
  for (int w = 0; w < workers; ++w) {
    int first = base.rooms * w / workers, last = base.rooms * (w + 1) / workers;
    if (last == first) continue;
    int reports[2], start[2];
    if (pipe(reports) != 0 || pipe(start) != 0) break;
    pid_t pid = fork();
    if (pid == 0) {
      close(reports[0]);
      close(start[1]);
      LoadOptions options = base;
      options.firstRoom = first;
      options.rooms = last - first;
      RunWorker(options, reports[1], start[0]);
    }
    close(reports[1]);
    close(start[0]);
    started.push_back({pid, reports[0], start[1]});
  }
  return started;
}

void StopWorkers(std::vector<Worker>& workers) {
  for (Worker& w : workers) {
    close(w.reports);
    close(w.start);
    kill(w.pid, SIGKILL);
    waitpid(w.pid, nullptr, 0);
  }
  workers.clear();
}

}  // namespace

int main(int argc, char** argv) {
  LoadOptions options;
  std::string binary;
  int threads = 1, workers = 0, coalesceMs = 0;
  bool relay = false;
#ifdef DREADMOOR_SERVER_BINARY
  binary = DREADMOOR_SERVER_BINARY;
#endif
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    double value = 0;
    if (flag == "--server" && i + 1 < argc) {
      binary = argv[++i];
      continue;
    }
    if (flag == "--relay" || flag == "--shared-sockets") {
      (flag == "--relay" ? relay : options.socketPerClient) = flag == "--relay";
      continue;
    }
    if (i + 1 >= argc || !Number(argv[i + 1], value) || value < 0) {
      Usage();
      return 2;
    }
    ++i;
    if (flag == "--rooms") options.rooms = static_cast<int>(value);
    else if (flag == "--players") options.playersPerRoom = static_cast<int>(value);
    else if (flag == "--seconds") options.seconds = std::min(value, 600.0);
    else if (flag == "--port") options.port = static_cast<uint16_t>(value);
    else if (flag == "--calls") options.callRate = value;
    else if (flag == "--threads") threads = std::max(1, static_cast<int>(value));
    else if (flag == "--workers") workers = static_cast<int>(value);
    else if (flag == "--coalesce-ms") coalesceMs = static_cast<int>(value);
    else {
      Usage();
      return 2;
    }
  }
  if (relay) {
    // The relay beside this program (a copied bench directory), else the one it was built with.
    std::error_code error;
    std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "baseline_relay";
    if (!error && std::filesystem::exists(beside)) binary = beside.string();
#ifdef DREADMOOR_RELAY_BINARY
    else binary = DREADMOOR_RELAY_BINARY;
#endif
  }
  if (binary.empty()) {
    std::cerr << "server_load: no server binary (use --server PATH)\n";
    return 2;
  }
  int connections = options.rooms * options.playersPerRoom;
  // About 1,500 connections per generator process keeps each well under a core.
  if (workers <= 0) workers = std::max(1, (connections + 1499) / 1500);

  dm::load::ServerLauncher server;
  std::string error;
  // Every client arrives at the first shard before it is sent to its room's: room for all.
  // All the clients come from one address and connect in bursts: the server's limits on
  // those are lifted.
  std::vector<std::string> args{"--max-peers", std::to_string(std::min(connections + 64, 4095))};
  if (!relay) {
    args.insert(args.end(), {"--quiet", "--max-rooms", std::to_string(options.rooms + 16), "--max-per-address", "4095",
                             "--max-pending", "1000", "--coalesce-ms", std::to_string(coalesceMs)});
    if (threads > 1) args.insert(args.end(), {"--threads", std::to_string(threads)});
  }
  if (!server.Start(binary, options.port, args, &error)) {
    std::cerr << "server_load: " << error << "\n";
    return 1;
  }
  options.port = server.Port();
  // On a machine shared with builds the scheduler would starve the measured processes; where
  // allowed (root), the server and the generator run ahead of them. The figures then show
  // the server, not the neighbours. A refusal changes nothing.
  const std::string loadBefore = LoadAverage();
  std::vector<Worker> running = StartWorkers(options, workers);
  bool reniced = Renice(server.Pid(), -10);
  for (const Worker& w : running) reniced = Renice(w.pid, -10) && reniced;
  if (reniced) std::printf("every thread of the server and the generator runs at nice -10\n");
  for (Worker& w : running) {
    char status = 0;
    if (!ReadAll(w.reports, &status, 1) || status != 1) {
      uint32_t length = 0;
      std::string why = "a generator process failed";
      if (ReadAll(w.reports, &length, sizeof length) && length < 4096) {
        why.resize(length);
        ReadAll(w.reports, why.data(), length);
      }
      std::cerr << "server_load: " << why << "\n";
      StopWorkers(running);
      return 1;
    }
  }
  for (Worker& w : running) WriteAll(w.start, "g", 1);

  // The workers warm up, then measure; the server's CPU is read across the same window.
  std::this_thread::sleep_for(std::chrono::duration<double>(options.warmupSeconds));
  double cpuStart = server.CpuSeconds();
  std::vector<double> threadStart = server.ThreadCpuSeconds();
  auto windowStart = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
  double cpuUsed = server.CpuSeconds() - cpuStart;
  std::vector<double> threadUsed = server.ThreadCpuSeconds();
  double window = std::chrono::duration<double>(std::chrono::steady_clock::now() - windowStart).count();

  LoadResult total;
  double seconds = 0.0;
  for (Worker& w : running) {
    auto report = std::make_unique<WorkerReport>();
    if (!ReadAll(w.reports, report.get(), sizeof *report)) {
      std::cerr << "server_load: a generator process gave no result\n";
      StopWorkers(running);
      return 1;
    }
    total.sent += report->sent;
    total.delivered += report->delivered;
    total.datagramsToServer += report->datagramsToServer;
    total.datagramsFromServer += report->datagramsFromServer;
    total.latency.Merge(report->latency);
    seconds = std::max(seconds, report->measuredSeconds);
  }
  StopWorkers(running);
  server.Stop();

  std::printf("rooms %d x %d players (%d connections) on %d shard thread(s), %zu generator processes, %.1f s measured\n",
              options.rooms, options.playersPerRoom, connections, threads, static_cast<size_t>(workers), seconds);
  std::printf("sent by clients     %10.0f messages/s (streams %.0f/s each, calls %.1f/s each)\n",
              total.sent / seconds, options.streamRate, options.callRate);
  std::printf("relayed to clients  %10.0f messages/s\n", total.delivered / seconds);
  std::printf("relay latency       median %.2f ms, p99 %.2f ms, p99.9 %.2f ms, max %.2f ms\n",
              total.latency.Percentile(0.5), total.latency.Percentile(0.99), total.latency.Percentile(0.999),
              total.latency.MaxMs());
  std::printf("server CPU          %.2f s in %.1f s = %.2f cores\n", cpuUsed, window, cpuUsed / window);
  const double datagrams = static_cast<double>(total.datagramsToServer + total.datagramsFromServer);
  std::printf("datagrams           read %.0f/s, sent %.0f/s, %.2f us of server CPU each\n",
              total.datagramsToServer / seconds, total.datagramsFromServer / seconds,
              datagrams > 0 ? 1e6 * cpuUsed * (seconds / window) / datagrams : 0.0);
  std::printf("load average        %s before, %s after (%s)\n", loadBefore.c_str(), LoadAverage().c_str(),
              relay ? "bare relay" : "dreadmoor-server");
  // The first thread is the server's main one (signals only); then one per shard.
  std::printf("per thread          ");
  for (size_t i = 0; i < threadUsed.size(); ++i) {
    double used = threadUsed[i] - (i < threadStart.size() ? threadStart[i] : 0.0);
    std::printf("%s%s %.0f%%", i ? ", " : "", i == 0 ? "main" : ("shard " + std::to_string(i - 1)).c_str(), 100.0 * used / window);
  }
  std::printf("\n");
  return 0;
}
