/*
 * Sorts relay latencies into histogram buckets and writes every shard's figures as Prometheus
 * text. AddLatency keeps a separate count per bucket, and PrometheusText adds these up into the
 * running totals the format asks for. Metrics with the shard as their single label go through
 * Series; the others are written out by hand.
 */
#include "server/ShardMetrics.h"

#include <cstdio>

namespace dm::net {

// A bound belongs to its own bucket, as the le label demands: 0.0005 s stops at index 2, 0.0006 s
// goes on to index 3, and anything above 0.1 s ends in the extra last bucket, index 10.
void ShardMetrics::AddLatency(double seconds) {
  size_t bucket = 0;
  while (bucket < kLatencyBounds.size() && seconds > kLatencyBounds[bucket]) ++bucket;
  ++latencyBuckets[bucket];
  latencySeconds += seconds;
}

namespace {

// Keeps nine significant digits and drops trailing zeros: 0.00025 stays 0.00025, and 1234567890
// becomes 1.23456789e+09, a form Prometheus reads as well.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// One series of every shard's value.
template <class Get>
void Series(std::string& out, const char* name, const char* type, const char* help,
            const std::vector<ShardMetrics>& shards, Get get) {
  // HELP and TYPE come once per metric, ahead of its samples, and the samples of one metric must
  // stay together. That is why the loop over the shards sits inside each metric and not around
  // them all.
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
  for (size_t i = 0; i < shards.size(); ++i) {
    out += std::string(name) + "{shard=\"" + std::to_string(i) + "\"} " + Number(static_cast<double>(get(shards[i]))) + "\n";
  }
}

}  // namespace

std::string PrometheusText(const std::vector<ShardMetrics>& shards, size_t bufferedBytes, size_t bufferedLimit) {
  std::string out;
  using M = ShardMetrics;
  Series(out, "dreadmoor_connections", "gauge", "Connections of the shard, greeted or not.", shards, [](const M& m) { return m.connections; });
  Series(out, "dreadmoor_rooms", "gauge", "Rooms the shard holds.", shards, [](const M& m) { return m.rooms; });
  Series(out, "dreadmoor_players", "gauge", "Players in the shard's rooms.", shards, [](const M& m) { return m.players; });
  Series(out, "dreadmoor_messages_received_total", "counter", "Messages read from clients.", shards, [](const M& m) { return m.messagesIn; });
  Series(out, "dreadmoor_relayed_copies_total", "counter", "Copies of calls, streams and instantiations sent on.", shards,
         [](const M& m) { return m.relayedCopies; });
  Series(out, "dreadmoor_received_bytes_total", "counter", "UDP payload bytes read.", shards, [](const M& m) { return m.bytesIn; });
  Series(out, "dreadmoor_sent_bytes_total", "counter", "UDP payload bytes sent.", shards, [](const M& m) { return m.bytesOut; });
  Series(out, "dreadmoor_received_datagrams_total", "counter", "UDP datagrams read.", shards, [](const M& m) { return m.datagramsIn; });
  Series(out, "dreadmoor_sent_datagrams_total", "counter", "UDP datagrams sent.", shards, [](const M& m) { return m.datagramsOut; });
  out += "# HELP dreadmoor_refusals_total Messages and connections refused, by kind.\n# TYPE dreadmoor_refusals_total counter\n";
  for (size_t i = 0; i < shards.size(); ++i) {
    const std::string shard = "shard=\"" + std::to_string(i) + "\"";
    out += "dreadmoor_refusals_total{" + shard + ",kind=\"message\"} " + Number(static_cast<double>(shards[i].messagesRefused)) + "\n";
    out += "dreadmoor_refusals_total{" + shard + ",kind=\"connection\"} " + Number(static_cast<double>(shards[i].connectionsRefused)) + "\n";
  }
  Series(out, "dreadmoor_dropped_peers_total", "counter", "Connections the server closed for what they did.", shards,
         [](const M& m) { return m.peersDropped; });
  Series(out, "dreadmoor_shard_cpu_seconds_total", "counter", "CPU time of the shard's thread.", shards,
         [](const M& m) { return m.cpuSeconds; });
  out += "# HELP dreadmoor_relay_latency_seconds From a packet read to the flush of its copies.\n"
         "# TYPE dreadmoor_relay_latency_seconds histogram\n";
  for (size_t i = 0; i < shards.size(); ++i) {
    const std::string shard = "shard=\"" + std::to_string(i) + "\"";
    uint64_t cumulative = 0;
    for (size_t b = 0; b < shards[i].latencyBuckets.size(); ++b) {
      // Buckets are stored apart but exposed as running totals: counts of 2, 0 and 3 come out as
      // 2, 2 and 5.
      cumulative += shards[i].latencyBuckets[b];
      // There is one bucket more than there are bounds, so the last index must not be looked up in
      // kLatencyBounds.
      const std::string le = b < kLatencyBounds.size() ? Number(kLatencyBounds[b]) : "+Inf";
      out += "dreadmoor_relay_latency_seconds_bucket{" + shard + ",le=\"" + le + "\"} " + std::to_string(cumulative) + "\n";
    }
    out += "dreadmoor_relay_latency_seconds_sum{" + shard + "} " + Number(shards[i].latencySeconds) + "\n";
    // After the loop the total covers all buckets, so the count equals the +Inf bucket, as a
    // histogram requires.
    out += "dreadmoor_relay_latency_seconds_count{" + shard + "} " + std::to_string(cumulative) + "\n";
  }
  // The two buffer figures are for the whole process, so they carry no shard label.
  out += "# HELP dreadmoor_buffered_call_bytes Memory the rooms keep of buffered calls for late joiners.\n"
         "# TYPE dreadmoor_buffered_call_bytes gauge\ndreadmoor_buffered_call_bytes " + std::to_string(bufferedBytes) + "\n";
  out += "# HELP dreadmoor_buffered_call_bytes_limit What all rooms together may keep.\n"
         "# TYPE dreadmoor_buffered_call_bytes_limit gauge\ndreadmoor_buffered_call_bytes_limit " + std::to_string(bufferedLimit) + "\n";
  return out;
}

}  // namespace dm::net
