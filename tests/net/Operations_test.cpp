// What standard tools see of a real server: its Prometheus metrics scraped over HTTP and
// parsed, and systemd's readiness, status and watchdog through a notify socket of the test's
// own.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

#include "EnetFixture.h"

namespace dm::net::test {
namespace {

using ::testing::HasSubstr;

// GET `path` from 127.0.0.1:port; the whole answer, headers included.
std::string HttpGet(uint16_t port, const std::string& path) {
  // When the connection is refused the answer stays empty, and the callers' substring checks then
  // fail on the empty text.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
    send(fd, request.data(), request.size(), 0);
    // The answer is taken as complete when recv returns 0, that is when the server closes the
    // connection; Content-Length is not looked at. A read error ends the loop too, keeping what
    // came before it.
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return answer;
}

// Every sample of a text exposition: "name{labels}" -> value. Fails the test on a line that is
// neither a comment nor a sample.
std::map<std::string, double> Samples(const std::string& body) {
  // Group 1 is the name with its labels, group 3 the value: dreadmoor_rooms{shard="0"} 1 is stored
  // as 1 under dreadmoor_rooms{shard="0"}. A sample with a trailing timestamp does not match.
  static const std::regex sample(R"(^([a-zA-Z_:][a-zA-Z0-9_:]*(\{[^}]*\})?) (-?[0-9.eE+-]+|\+Inf|NaN)$)");
  std::map<std::string, double> samples;
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) {
    // Only HELP and TYPE comments are skipped; a line with another kind of comment goes on to the
    // pattern and fails the test.
    if (line.empty() || line.rfind("# HELP ", 0) == 0 || line.rfind("# TYPE ", 0) == 0) continue;
    std::smatch m;
    // An ASSERT cannot be used in a function that returns a value, so the loop goes on after a bad
    // line. A failed match leaves m empty, which the next line checks before it reads the groups.
    EXPECT_TRUE(std::regex_match(line, m, sample)) << "not a sample: " << line;
    if (!m.empty()) samples[m[1]] = std::stod(m[3]);
  }
  return samples;
}

class MetricsTest : public EnetTest {
 protected:
  // Port 0 lets the system choose a free port; MetricsPort reads the choice back from the server's
  // log.
  std::vector<std::string> ServerArguments() const override { return {"--metrics", "127.0.0.1:0"}; }
  uint16_t MetricsPort() {
    const std::string marker = "Metrics on http://127.0.0.1:";
    std::string log = server.Log();
    size_t at = log.find(marker);
    // atoi stops at the first character that is not a digit, so whatever follows the port in the
    // log does no harm. Without the marker the result is 0, which the test rejects before it
    // scrapes.
    return at == std::string::npos ? 0 : static_cast<uint16_t>(std::atoi(log.c_str() + at + marker.size()));
  }
};

TEST_F(MetricsTest, TheEndpointIsScrapedAndEverySeriesParses) {
  HubClient& host = Connect("Host");
  ASSERT_TRUE(host.net.CreateRoom("Metered", GameRoomOptions()));
  ASSERT_TRUE(RunUntil([&] { return host.net.InRoom(); }));
  const int32_t avatar = host.net.Instantiate("Player", {}, {});
  // The buffered target matters: this call is what gives dreadmoor_buffered_call_bytes something
  // to count.
  host.net.Rpc(avatar, "Name", RpcTarget::AllBuffered, {std::string("Host")});
  // The condition never holds, so this runs on to the time limit and lets the calls above reach
  // the server before the scrape.
  RunUntil([] { return false; }, 0.3);

  const uint16_t port = MetricsPort();
  ASSERT_NE(port, 0) << server.Log();
  const std::string answer = HttpGet(port, "/metrics");
  ASSERT_THAT(answer, HasSubstr("HTTP/1.1 200 OK"));
  EXPECT_THAT(answer, HasSubstr("Content-Type: text/plain; version=0.0.4"));
  auto samples = Samples(answer.substr(answer.find("\r\n\r\n") + 4));
  // Looking up a missing series yields 0, so each of the checks down to the CPU time also fails
  // when its series is absent.
  EXPECT_EQ(samples["dreadmoor_connections{shard=\"0\"}"], 1);
  EXPECT_EQ(samples["dreadmoor_rooms{shard=\"0\"}"], 1);
  EXPECT_EQ(samples["dreadmoor_players{shard=\"0\"}"], 1);
  EXPECT_GE(samples["dreadmoor_messages_received_total{shard=\"0\"}"], 4);
  EXPECT_GT(samples["dreadmoor_received_bytes_total{shard=\"0\"}"], 0);
  EXPECT_GT(samples["dreadmoor_sent_datagrams_total{shard=\"0\"}"], 0);
  EXPECT_GT(samples["dreadmoor_buffered_call_bytes"], 0);
  EXPECT_GT(samples["dreadmoor_shard_cpu_seconds_total{shard=\"0\"}"], 0);
  // Zero is an acceptable value for these, so only their presence is tested, with count instead of
  // a lookup.
  for (const char* series : {"dreadmoor_relayed_copies_total{shard=\"0\"}", "dreadmoor_refusals_total{shard=\"0\",kind=\"message\"}",
                             "dreadmoor_dropped_peers_total{shard=\"0\"}", "dreadmoor_buffered_call_bytes_limit"}) {
    EXPECT_TRUE(samples.count(series)) << series;
  }
  // The histogram's buckets add up and end in +Inf at the count.
  const double count = samples["dreadmoor_relay_latency_seconds_count{shard=\"0\"}"];
  EXPECT_GE(count, 4);
  // Prometheus buckets are cumulative: the +Inf bucket holds every observation and must equal the
  // count, while a bucket with a smaller bound can at most reach it.
  EXPECT_EQ(samples["dreadmoor_relay_latency_seconds_bucket{shard=\"0\",le=\"+Inf\"}"], count);
  EXPECT_LE(samples["dreadmoor_relay_latency_seconds_bucket{shard=\"0\",le=\"0.001\"}"], count);

  EXPECT_THAT(HttpGet(port, "/"), HasSubstr("404 Not Found"));
}

// A socket in systemd's place: the server finds it through NOTIFY_SOCKET.
class NotifyTest : public EnetTest {
 protected:
  // This is done in the constructor because the socket must be bound and the variables set before
  // EnetTest::SetUp runs and the server reads its environment.
  NotifyTest() {
    listener = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // bind fails on a path that already exists, such as one left by an earlier process with the
    // same id.
    unlink(path.c_str());
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    setenv("NOTIFY_SOCKET", path.c_str(), 1);
    // The value is in microseconds, so the interval is 1 s and the test's first listening period
    // of 1.5 s is longer than it.
    setenv("WATCHDOG_USEC", "1000000", 1);
  }
  ~NotifyTest() override {
    close(listener);
    // Closing a Unix socket does not remove its file.
    unlink(path.c_str());
  }
  void SetUp() override {
    EnetTest::SetUp();
    unsetenv("NOTIFY_SOCKET");  // only the server is told
    unsetenv("WATCHDOG_USEC");
  }
  // What the server said within `seconds`, every datagram joined.
  std::string Heard(double seconds) {
    std::string heard;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // Waiting in slices of 50 ms lets the loop look at the clock again, so silence cannot hold
      // it much past the end. It does not return early when something arrives.
      pollfd p{listener, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buffer[1024];
      ssize_t n = recv(listener, buffer, sizeof buffer, 0);
      // Each recv takes one datagram; the newline keeps the last line of one apart from the first
      // line of the next.
      if (n > 0) heard.append(buffer, static_cast<size_t>(n)).append("\n");
    }
    return heard;
  }

  std::string path = "/tmp/dreadmoor-notify-" + std::to_string(getpid());
  int listener = -1;
};

TEST_F(NotifyTest, ReadinessStatusAndTheWatchdogReachSystemd) {
  // Datagrams wait in the bound socket until they are read, so a READY=1 sent during SetUp is
  // still found here.
  std::string heard = Heard(1.5);
  EXPECT_THAT(heard, HasSubstr("READY=1"));
  EXPECT_THAT(heard, HasSubstr("STATUS=0 players in 0 rooms"));
  EXPECT_THAT(heard, HasSubstr("WATCHDOG=1")) << "fed while the shards tick";
  HubClient& host = Connect("Host");
  ASSERT_TRUE(host.net.CreateRoom("Watched", GameRoomOptions()));
  ASSERT_TRUE(RunUntil([&] { return host.net.InRoom(); }));
  // Older status lines may still be queued ahead of this one, which is why the text is searched
  // and not compared whole.
  EXPECT_THAT(Heard(1.0), HasSubstr("STATUS=1 players in 1 rooms"));
  EXPECT_EQ(server.Stop(), 0);
  // The message outlives its sender: it stays in the test's socket after the server process has
  // ended.
  EXPECT_THAT(Heard(0.2), HasSubstr("STOPPING=1"));
}

}  // namespace
}  // namespace dm::net::test
