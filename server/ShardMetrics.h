#pragma once
// What one shard has done since it started, as the metrics endpoint exposes it, and the
// Prometheus text exposition of every shard's figures.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dm::net {

// Upper bounds of the relay-latency histogram, in seconds: from a packet read to its copies'
// flush.
inline constexpr std::array<double, 10> kLatencyBounds = {0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                          0.005,  0.01,    0.025,  0.05,  0.1};

struct ShardMetrics {
  size_t connections = 0;
  size_t rooms = 0;
  size_t players = 0;
  uint64_t messagesIn = 0;
  uint64_t relayedCopies = 0;
  uint64_t bytesIn = 0, bytesOut = 0;
  uint64_t datagramsIn = 0, datagramsOut = 0;
  uint64_t messagesRefused = 0;
  uint64_t connectionsRefused = 0;
  uint64_t peersDropped = 0;
  std::array<uint64_t, kLatencyBounds.size() + 1> latencyBuckets{};  // the last: past every bound
  double latencySeconds = 0.0;
  double cpuSeconds = 0.0;

  void AddLatency(double seconds);
};

// Every series, labelled by shard, plus the process's buffered-call memory and its limit.
std::string PrometheusText(const std::vector<ShardMetrics>& shards, size_t bufferedBytes, size_t bufferedLimit);

}  // namespace dm::net
