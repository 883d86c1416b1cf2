// dreadmoor-server: the room service on UDP.
//
// Logs to stderr with a time stamp and a level; --quiet keeps start, stop, warnings and
// errors, --verbose adds a minutely summary. Sleeps inside ENet while idle, and stops cleanly
// on SIGINT or SIGTERM (the signals are blocked and polled, so no handler state is needed).

#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "BuildInfo.h"
#include "AdminCommands.h"
#include "ConfigFile.h"
#include "server/AdminChannel.h"
#include "server/MetricsEndpoint.h"

#if DREADMOOR_SYSTEMD
#include <systemd/sd-daemon.h>
#endif
#include "server/BanList.h"
#include "server/LanResponder.h"
#include "server/RedisDirectory.h"
#include "server/ShardedServer.h"

namespace {

// Ordered from most to least severe. ServerLog compares the values and uses them as indexes into
// kNames, so both must change together.
enum class Level { Error, Warning, Notice, Info, Debug };

// Writes one stamped line to stderr for each message at or above the chosen severity. The flush
// makes it appear at once even when stderr has been redirected.
class ServerLog {
 public:
  Level shown = Level::Info;

  void Line(Level level, const std::string& text) const {
    // A higher value is less severe: with Notice (2) shown, Info (3) and Debug (4) are dropped.
    if (level > shown) return;
    static constexpr const char* kNames[] = {"error", "warning", "notice", "info", "debug"};
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(stderr, "%s %s: %s\n", stamp, kNames[static_cast<int>(level)], text.c_str());
    std::fflush(stderr);
  }
};

// What the command line fills in. Values that the server options hold in another unit or form wait
// here until ParseArguments converts them or main acts on them. An empty directory, bans,
// adminSocket or metrics leaves that feature off.
struct Arguments {
  dm::net::EnetServerOptions options;
  size_t threads = 1;
  std::string directory;
  std::string advertise;
  std::string bans;
  std::string adminSocket;
  std::string metrics;
  size_t bufferedMiB = 512;
  unsigned rejoinGraceSeconds = 60;
  bool quiet = false;
  bool verbose = false;
};

// Tells systemd (when it started us with Type=notify) what is true now: `state` ("READY=1"
// once), the players and rooms, and that every shard still ticks (the watchdog goes hungry
// when one is stuck, and systemd restarts the server).
void Notify(const dm::net::ShardedServer& server, const std::string& state) {
#if DREADMOOR_SYSTEMD
  // Kept between calls to space out the reports; Notify is called only from the main thread, so it
  // has no lock.
  static auto last = std::chrono::steady_clock::time_point{};
  auto now = std::chrono::steady_clock::now();
  // The main loop calls this about ten times a second, and plain refreshes are held to one each
  // half second. A call that carries a state is never held back.
  if (state.empty() && now - last < std::chrono::milliseconds(500)) return;
  last = now;
  dm::net::ShardStats stats = server.Stats();
  // `state` must end with a newline of its own, since STATUS= follows directly and each assignment
  // needs its own line.
  std::string message = state + "STATUS=" + std::to_string(stats.playersInRooms) + " players in " +
                        std::to_string(stats.rooms) + " rooms, " + std::to_string(stats.peers) + " connections\n";
  uint64_t watchdogUsec = 0;
  const double steady = std::chrono::duration<double>(now.time_since_epoch()).count();
  // The sign of life is sent only while the oldest shard tick is younger than half the watchdog
  // time. With a watchdog of 30 seconds (30,000,000 microseconds), a shard silent for 15 seconds
  // or more holds it back, before systemd's own limit is reached.
  if (sd_watchdog_enabled(0, &watchdogUsec) > 0 && steady - server.OldestTick() < watchdogUsec * 1e-6 / 2) {
    message += "WATCHDOG=1\n";
  }
  // The 0 leaves the notify socket in the environment, so later calls can still reach systemd.
  sd_notify(0, message.c_str());
#else
  (void)server;
  (void)state;
#endif
}

// The longest "host:port" a redirect carries must fit the wire's field.
std::optional<std::string> CheckAdvertise(const std::string& host) {
  // Counts the longest port, ":65535", which is 6 bytes. Were the field 64 bytes, a host of 58
  // would pass and one of 59 would not.
  const size_t longest = host.size() + std::string(":65535").size();
  if (longest <= dm::net::kMaxAddressBytes) return std::nullopt;
  return "--advertise is " + std::to_string(host.size()) + " bytes long; a redirect carries at most " +
         std::to_string(dm::net::kMaxAddressBytes - 6) + " (with the port, " + std::to_string(dm::net::kMaxAddressBytes) +
         ")";
}

// Returns the status to exit with when the run ends here (help, version, a mistake).
std::optional<int> ParseArguments(int argc, char** argv, Arguments& args) {
  // All options are declared before the settings file is checked, because the check asks `app`
  // which names exist. Parsing comes next, and the conversions at the end need the parsed values.
  CLI::App app("The Dreadmoor room server: lobbies and rooms of up to six players, on UDP.", "dreadmoor-server");
  app.set_version_flag("--version", std::string("dreadmoor-server ") + dm::kGameVersion + " (" + dm::kBuildDescription + ")");
  auto& o = args.options;
  app.add_option("--port", o.port, "UDP port to listen on (0 picks a free one)")->capture_default_str();
  app.add_option("--bind", o.bindAddress, "Address to listen on (default: every interface)");
  app.add_option("--max-rooms", o.service.maxRooms, "Rooms the service holds at most")->capture_default_str()->check(CLI::Range(1, 1000000));
  app.add_option("--max-peers", o.maxPeers, "Players connected at most (those that have said hello)")
      ->capture_default_str()->check(CLI::Range(1, 4095));
  app.add_option("--max-pending", o.service.maxPendingPeers,
                 "Connections still to say hello at most; past it the longest waiting is dropped")
      ->capture_default_str()->check(CLI::Range(1, 1000));
  app.add_option("--max-per-address", o.service.maxPeersPerAddress, "Connections from one address at most")
      ->capture_default_str()->check(CLI::Range(1, 4095));
  app.add_option("--max-buffered-mb", args.bufferedMiB,
                 "MiB every room together keeps of buffered calls for late joiners (8 a room, 2 a player)")
      ->capture_default_str()->check(CLI::Range(1, 65536));
  app.add_option("--rejoin-grace-s", args.rejoinGraceSeconds,
                 "Seconds a player whose connection drops keeps his room place, objects and name (0: not kept)")
      ->capture_default_str()->check(CLI::Range(0, 3600));
  app.add_option("--link-timeout-ms", o.link.silenceMs,
                 "Milliseconds without a sign of life after which a client's link counts as dropped")
      ->capture_default_str()->check(CLI::Range(1000, 120000));
  app.add_option("--threads", args.threads,
                 "Shards of rooms, each on a thread and UDP port of its own (the ports after --port)")
      ->capture_default_str()->check(CLI::Range(1, 256));
  app.add_option("--tick-ms", o.tickMs,
                 "How long a shard gathers packets before it sends: the most a relayed copy waits "
                 "(0: until its socket is drained)")
      ->capture_default_str()->check(CLI::Range(0, 50));
  app.add_option("--coalesce-ms", o.coalesceMs,
                 "How long a player's state streams may wait to leave together in one datagram "
                 "(0: off; calls, hits, chat and room events never wait)")
      ->capture_default_str()->check(CLI::Range(0, 1000));
  // "{false}" is the value the flag stores when given, so naming it on the command line turns
  // batchSends off.
  app.add_flag("--no-batched-send{false}", o.batchSends,
               "Send each datagram with its own system call instead of a tick's in batches");
  app.add_option("--directory", args.directory,
                 "Redis server (HOST:PORT) whose lobby this server shares with the rest of a fleet");
  app.add_option("--advertise", args.advertise,
                 "Host name clients use to reach this server, for redirects (default: --bind, else 127.0.0.1)");
  app.add_flag("--lan", o.answerLan,
               "Answer LAN discovery queries on the port, so games on the local network list its rooms");
  app.add_option("--lan-name", o.lanName, "The name LAN games see (default: the machine's host name)")
      ->check(CLI::Validator(
          [](const std::string& name) {
            // A CLI11 validator answers with an empty string to accept a value and with the
            // complaint to refuse it.
            return name.size() <= dm::net::kMaxNameBytes ? std::string() : "longer than " + std::to_string(dm::net::kMaxNameBytes) + " bytes";
          },
          "NAME"));
  app.add_option("--bans", args.bans,
                 "Ban list: one address or network a line, with an optional expiry and reason (read again on SIGHUP)")
      ->type_name("FILE");
  app.add_option("--admin-socket", args.adminSocket,
                 "Unix socket of the operator's channel (dreadmoor-server admin ...), only for this server's user")
      ->type_name("PATH");
  app.add_option("--metrics", args.metrics, "Serve Prometheus metrics over HTTP on HOST:PORT (e.g. 127.0.0.1:9150)")
      ->type_name("HOST:PORT");
  // The parser reads this file itself during parse; the check further down only looks at it
  // beforehand.
  app.set_config("--config", "", "Read options from FILE, one \"name = value\" a line (see the sample server.conf)")->type_name("FILE");
  auto* quiet = app.add_flag("--quiet", args.quiet, "Log only start, stop, warnings and errors");
  app.add_flag("--verbose", args.verbose, "Also log a summary of peers and rooms every minute")->excludes(quiet);
  if (auto config = dm::server::ConfigPathIn(argc, argv)) {
    const std::string problem = dm::server::CheckConfigFile(*config, [&app](const std::string& name) {
      // Settings files name options without dashes, so they are put back for the lookup. The
      // no-throw form gives null for an unknown name, which the check then reports with its line.
      return app.get_option_no_throw("--" + name) != nullptr;
    });
    if (!problem.empty()) {
      std::fprintf(stderr, "dreadmoor-server: %s\n", problem.c_str());
      return 2;
    }
  }
  try {
    // Asking for help or the version also arrives as a ParseError; app.exit prints the fitting
    // text and gives 0 for those.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end the run well; any mistake is a usage error.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // Checked after parsing, so a host that came from the settings file is covered too.
  if (auto problem = CheckAdvertise(args.advertise)) {
    std::fprintf(stderr, "dreadmoor-server: %s\n", problem->c_str());
    return 2;
  }
  // The default of 512 MiB becomes 536,870,912 bytes.
  o.service.maxBufferedBytes = args.bufferedMiB * 1024 * 1024;
  o.lanName = dm::net::LanServerName(o.lanName);
  // Seconds to milliseconds: the default 60 becomes 60,000, and 0 stays 0, which keeps no place.
  o.service.rejoinGraceMs = static_cast<uint64_t>(args.rejoinGraceSeconds) * 1000;
  return std::nullopt;
}

}  // namespace

// Brings the parts up in the order they depend on each other: signals, ban list, fleet directory,
// shards, admin channel, metrics. It then polls until a signal or a finished drain ends the loop,
// and takes the parts down again with the server last.
int main(int argc, char** argv) {
  // The client mode is chosen before the options are parsed, since the admin verbs are not options
  // the parser would accept.
  if (argc >= 2 && std::string(argv[1]) == "admin") return dm::server::RunAdminClient(argc, argv);
  Arguments args;
  if (auto status = ParseArguments(argc, argv, args)) return *status;
  ServerLog log;
  log.shown = args.quiet ? Level::Notice : args.verbose ? Level::Debug : Level::Info;

  // The mask is set before the server starts its threads, which inherit it. A thread with these
  // signals unblocked could receive one, and its default action would end the process without the
  // orderly stop below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGUSR1);  // drain: see below
  sigaddset(&stopSignals, SIGHUP);   // read the ban list again
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

  // Shared between the room service and the admin channel, so a list replaced here is the one both
  // of them see.
  auto bans = std::make_shared<dm::net::BanBook>();
  // Reads the ban list into force; false (the list in force kept) when it cannot be read.
  auto readBans = [&]() {
    // Loads into a fresh list and swaps it in only when complete, so a file with a mistake leaves
    // the present bans untouched.
    auto list = std::make_shared<dm::net::BanList>();
    std::string problem;
    if (!list->Load(args.bans, &problem)) {
      log.Line(Level::Error, "ban list not read, the one in force stays: " + problem);
      return false;
    }
    log.Line(Level::Notice, "Ban list " + args.bans + ": " + std::to_string(list->Entries().size()) + " entries");
    bans->Replace(std::move(list));
    return true;
  };
  // At the start there is no earlier list to fall back on, so a list that cannot be read ends the
  // run instead of letting the server open without its bans.
  if (!args.bans.empty() && !readBans()) return 2;

  auto info = [&log](const std::string& line) { log.Line(Level::Info, line); };
  dm::net::ShardedServerOptions sharded;
  sharded.server = args.options;
  // The refusals' summary stays in a quiet log: it is how an operator sees a flood.
  sharded.server.service.notice = [&log](const std::string& line) { log.Line(Level::Notice, line); };
  sharded.server.service.bans = bans;
  sharded.shards = args.threads;
  if (!args.advertise.empty()) {
    sharded.advertiseHost = args.advertise;
  } else if (!args.options.bindAddress.empty() && args.options.bindAddress != "0.0.0.0") {
    sharded.advertiseHost = args.options.bindAddress;
  }
  // The fleet directory needs this server's name, which needs its bound port: the port is
  // known before the shards start when given; a free port (0) is found by binding first.
  std::unique_ptr<dm::net::RedisDirectory> fleet;
  std::string error;
  if (!args.directory.empty()) {
    dm::net::RedisDirectoryOptions ro;
    if (!dm::net::RedisDirectory::ParseAddress(args.directory, ro.host, ro.port)) {
      log.Line(Level::Error, "--directory needs HOST:PORT, not \"" + args.directory + "\"");
      return 2;
    }
    // The port becomes part of the name given to the fleet, and with 0 it would not be known yet.
    if (sharded.server.port == 0) {
      log.Line(Level::Error, "--directory needs a fixed --port (other servers send players to it)");
      return 2;
    }
    // Host "games" and port 7000 give the id "games:7000".
    ro.serverId = sharded.advertiseHost + ":" + std::to_string(sharded.server.port);
    fleet = std::make_unique<dm::net::RedisDirectory>(ro, [&log](const std::string& line) { log.Line(Level::Warning, line); });
    if (!fleet->Start(&error)) {
      log.Line(Level::Error, error);
      return 1;
    }
    // The server gets a plain pointer. `fleet` is declared before `server` and therefore destroyed
    // after it, an order that has to stay.
    sharded.fleet = fleet.get();
  }
  dm::net::ShardedServer server(sharded, info);
  if (!server.Start(&error)) {
    log.Line(Level::Error, error);
    return 1;
  }
  // Atomic because AnswerAdmin sets it while the loop below reads it.
  std::atomic<bool> drainRequested{false};
  // Holds references to the server and the flag, and the admin callback refers to this object in
  // turn. Declaring them in this order means each outlives what uses it.
  dm::server::AdminContext adminContext{server, bans, args.bans, readBans, drainRequested};
  dm::net::AdminChannel admin([&adminContext, &log](const std::string& line) {
    // Logged before it is answered, so the log shows the command even if answering it fails.
    log.Line(Level::Notice, "admin: " + line);
    return dm::server::AnswerAdmin(line, adminContext);
  });
  if (!args.adminSocket.empty() && !admin.Start(args.adminSocket, &error)) {
    log.Line(Level::Error, error);
    return 1;
  }
  dm::net::MetricsEndpoint metrics([&server] {
    return dm::net::PrometheusText(server.Metrics(), server.Buffers().Used(), server.Buffers().Limit());
  });
  if (!args.metrics.empty()) {
    size_t colon = args.metrics.rfind(':');
    // The last colon divides host and port: "HOST:9150" gives 9150. Without a colon the port is
    // -1, which the next test refuses.
    int port = colon == std::string::npos ? -1 : std::atoi(args.metrics.c_str() + colon + 1);
    // Start is reached only with a port between 0 and 65535, so the narrowing cast loses nothing.
    if (port < 0 || port > 65535 || !metrics.Start(args.metrics.substr(0, colon), static_cast<uint16_t>(port), &error)) {
      log.Line(Level::Error, port < 0 ? "--metrics needs HOST:PORT, not \"" + args.metrics + "\"" : error);
      return 1;
    }
    log.Line(Level::Notice, "Metrics on http://" + args.metrics.substr(0, colon) + ":" + std::to_string(metrics.Port()) + "/metrics");
  }
  std::string ports;
  // One port for each shard, joined as in "7000, 7001".
  for (uint16_t port : server.Ports()) ports += (ports.empty() ? "" : ", ") + std::to_string(port);
  log.Line(Level::Notice, "Listening on UDP port " + ports +
                              (fleet ? " in the fleet of directory " + args.directory + " as " + server.Address() : ""));

  // Sent only once the shards and any requested admin and metrics endpoints are up; with
  // Type=notify, systemd holds back the units ordered after this one until then.
  Notify(server, "READY=1\n");
  bool draining = false;
  auto nextSummary = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (true) {
    // 100 milliseconds: the longest a drain asked for over the admin channel, or the watchdog
    // report, waits for the next pass.
    const timespec tick{0, 100'000'000};
    siginfo_t signal;
    // Returns the number of a signal as soon as one is pending, or -1 when the time runs out,
    // which matches none of the tests below. It relies on the signals being blocked.
    int received = sigtimedwait(&stopSignals, &signal, &tick);
    if (received == SIGHUP) {
      if (args.bans.empty()) {
        log.Line(Level::Notice, "SIGHUP: no ban list to read (--bans FILE)");
      } else {
        // The result can be ignored: readBans has logged any failure, and the old list stays in
        // force.
        readBans();
      }
    }
    // The signal and the admin verb share one path. The flag is never lowered, so `draining` is
    // what keeps this from running on every pass.
    if ((received == SIGUSR1 || drainRequested.load()) && !draining) {
      // Draining before an update: leave the fleet's lobby, make no new rooms, and stop once
      // the players of the rooms still running have left.
      draining = true;
      // The shutdown below stops the fleet again, so RedisDirectory::Stop has to bear a second
      // call.
      if (fleet) fleet->Stop();
      server.Drain();
      log.Line(Level::Notice, "Draining: no new rooms; " + std::to_string(server.Stats().playersInRooms) + " players still in rooms");
    }
    // Players still in the lobby are no reason to wait: they can make no room here.
    if (draining && server.Stats().playersInRooms == 0) {
      // With no player in a room, this is reached in the same pass that began the drain.
      log.Line(Level::Notice, "Drained: no players left");
      break;
    }
    // Also taken while draining, so a second, harder request ends the wait for the remaining
    // players.
    if (received == SIGINT || received == SIGTERM) {
      log.Line(Level::Notice, std::string("Stopping on ") + (signal.si_signo == SIGINT ? "SIGINT" : "SIGTERM"));
      break;
    }
    Notify(server, "");
    if (std::chrono::steady_clock::now() >= nextSummary) {
      // Counted from the planned time and not from now, so the delays of single passes do not add
      // up.
      nextSummary += std::chrono::minutes(1);
      dm::net::ShardStats rooms = server.Stats();
      // Logged at Debug, so it shows only with --verbose.
      log.Line(Level::Debug, std::to_string(rooms.peers) + " peers, " + std::to_string(rooms.rooms) + " rooms, " +
                                 std::to_string(rooms.playersInRooms) + " players in rooms");
    }
  }
#if DREADMOOR_SYSTEMD
  // Tells systemd that the exit to come is intended.
  sd_notify(0, "STOPPING=1");
#endif
  // The callbacks of both the metrics and the admin channel use the server, so they are stopped
  // while it still runs.
  metrics.Stop();
  admin.Stop();
  // Leave the fleet's lobby first, so no one is sent here while the rooms close.
  if (fleet) fleet->Stop();
  server.Stop();
  log.Line(Level::Notice, "Stopped");
  return 0;
}
