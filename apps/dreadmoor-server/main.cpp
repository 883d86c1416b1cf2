// dreadmoor-server: the room service on UDP.
//
//   dreadmoor-server [--port N] [--bind ADDRESS] [--max-rooms N] [--max-peers N] [--quiet]
//
// Logs joins, leaves and rooms to stdout, sleeps inside ENet while idle, and stops cleanly on
// SIGINT or SIGTERM (the signals are blocked and polled, so no handler state is needed).

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>

#include "server/EnetServer.h"

namespace {

void PrintUsage() {
  std::cout << "usage: dreadmoor-server [--port N] [--bind ADDRESS] [--max-rooms N] [--max-peers N] [--quiet]\n"
               "  --port N       UDP port to listen on (default "
            << dm::net::kDefaultPort
            << "; 0 picks a free one)\n"
               "  --bind ADDRESS address to listen on (default: every interface)\n"
               "  --max-rooms N  rooms the service holds at most (default 1000)\n"
               "  --max-peers N  connections at most, up to 4095 (default 4000)\n"
               "  --quiet        log only start, stop and errors\n";
}

bool ParseNumber(std::string_view text, unsigned long max, unsigned long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out <= max;
}

struct Arguments {
  dm::net::EnetServerOptions options;
  bool quiet = false;
  bool help = false;
};

bool ParseArguments(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    auto value = [&](unsigned long max, unsigned long& out) {
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], max, out)) {
        std::cerr << "dreadmoor-server: " << flag << " needs a number up to " << max << "\n";
        return false;
      }
      ++i;
      return true;
    };
    unsigned long n = 0;
    if (flag == "--port") {
      if (!value(65535, n)) return false;
      args.options.port = static_cast<uint16_t>(n);
    } else if (flag == "--max-rooms") {
      if (!value(1000000, n)) return false;
      args.options.service.maxRooms = n;
    } else if (flag == "--max-peers") {
      if (!value(4095, n)) return false;
      args.options.maxPeers = n;
    } else if (flag == "--bind") {
      if (i + 1 >= argc) {
        std::cerr << "dreadmoor-server: --bind needs an address\n";
        return false;
      }
      args.options.bindAddress = argv[++i];
    } else if (flag == "--quiet") {
      args.quiet = true;
    } else if (flag == "--help" || flag == "-h") {
      args.help = true;
    } else {
      std::cerr << "dreadmoor-server: unknown option " << flag << "\n";
      return false;
    }
  }
  return true;
}

void LogLine(const std::string& line) {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  std::cout << stamp << " " << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!ParseArguments(argc, argv, args)) {
    PrintUsage();
    return 2;
  }
  if (args.help) {
    PrintUsage();
    return 0;
  }

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

  bool quiet = args.quiet;
  dm::net::EnetServer server(args.options, [quiet](const std::string& line) {
    if (!quiet) LogLine(line);
  });
  std::string error;
  if (!server.Start(&error)) {
    std::cerr << "dreadmoor-server: " << error << "\n";
    return 1;
  }
  LogLine("Listening on UDP port " + std::to_string(server.Port()));

  const timespec noWait{0, 0};
  while (true) {
    server.Service(100);
    siginfo_t info;
    if (sigtimedwait(&stopSignals, &info, &noWait) > 0) {
      LogLine(std::string("Stopping on ") + (info.si_signo == SIGINT ? "SIGINT" : "SIGTERM"));
      break;
    }
  }
  server.Stop();
  LogLine("Stopped");
  return 0;
}
