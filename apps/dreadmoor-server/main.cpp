// dreadmoor-server: the room service on UDP.
//
// Logs to stderr with a time stamp and a level; --quiet keeps start, stop, warnings and
// errors, --verbose adds a minutely summary. Sleeps inside ENet while idle, and stops cleanly
// on SIGINT or SIGTERM (the signals are blocked and polled, so no handler state is needed).

#include <signal.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "BuildInfo.h"
#include "server/EnetServer.h"

namespace {

enum class Level { Error, Warning, Notice, Info, Debug };

class ServerLog {
 public:
  Level shown = Level::Info;

  void Line(Level level, const std::string& text) const {
    if (level > shown) return;
    static constexpr const char* kNames[] = {"error", "warning", "notice", "info", "debug"};
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(stderr, "%s %s: %s\n", stamp, kNames[static_cast<int>(level)], text.c_str());
    std::fflush(stderr);
  }
};

struct Arguments {
  dm::net::EnetServerOptions options;
  bool quiet = false;
  bool verbose = false;
};

// Returns the status to exit with when the run ends here (help, version, a mistake).
std::optional<int> ParseArguments(int argc, char** argv, Arguments& args) {
  CLI::App app("The Dreadmoor room server: lobbies and rooms of up to six players, on UDP.", "dreadmoor-server");
  app.set_version_flag("--version", std::string("dreadmoor-server ") + dm::kGameVersion + " (" + dm::kBuildDescription + ")");
  auto& o = args.options;
  app.add_option("--port", o.port, "UDP port to listen on (0 picks a free one)")->capture_default_str();
  app.add_option("--bind", o.bindAddress, "Address to listen on (default: every interface)");
  app.add_option("--max-rooms", o.service.maxRooms, "Rooms the service holds at most")->capture_default_str()->check(CLI::Range(1, 1000000));
  app.add_option("--max-peers", o.maxPeers, "Connections at most")->capture_default_str()->check(CLI::Range(1, 4095));
  auto* quiet = app.add_flag("--quiet", args.quiet, "Log only start, stop, warnings and errors");
  app.add_flag("--verbose", args.verbose, "Also log a summary of peers and rooms every minute")->excludes(quiet);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end the run well; any mistake is a usage error.
    return app.exit(e) == 0 ? 0 : 2;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (auto status = ParseArguments(argc, argv, args)) return *status;
  ServerLog log;
  log.shown = args.quiet ? Level::Notice : args.verbose ? Level::Debug : Level::Info;

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

  dm::net::EnetServer server(args.options, [&log](const std::string& line) { log.Line(Level::Info, line); });
  std::string error;
  if (!server.Start(&error)) {
    log.Line(Level::Error, error);
    return 1;
  }
  log.Line(Level::Notice, "Listening on UDP port " + std::to_string(server.Port()));

  const timespec noWait{0, 0};
  auto nextSummary = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (true) {
    server.Service(100);
    siginfo_t info;
    if (sigtimedwait(&stopSignals, &info, &noWait) > 0) {
      log.Line(Level::Notice, std::string("Stopping on ") + (info.si_signo == SIGINT ? "SIGINT" : "SIGTERM"));
      break;
    }
    if (std::chrono::steady_clock::now() >= nextSummary) {
      nextSummary += std::chrono::minutes(1);
      auto& rooms = server.Rooms();
      log.Line(Level::Debug, std::to_string(rooms.PeerCount()) + " peers, " + std::to_string(rooms.RoomCount()) + " rooms, " +
                                 std::to_string(rooms.PlayersInRooms()) + " players in rooms");
    }
  }
  server.Stop();
  log.Line(Level::Notice, "Stopped");
  return 0;
}
