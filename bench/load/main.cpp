// server_load: measures dreadmoor-server under many rooms of streaming players on loopback.
//
//   server_load [--rooms N] [--players N] [--seconds S] [--port P] [--calls N] [--server PATH]
//
// Starts its own server (loopback only), fills the rooms, runs a warm-up and a measured
// window, prints the figures and stops the server. Bounded: setup gives up after a minute.

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "bench/load/LoadGenerator.h"
#include "bench/load/ServerLauncher.h"

namespace {

struct CpuWindow {
  dm::load::ServerLauncher* server;
  double startSeconds = 0.0;
  double usedSeconds = 0.0;
};

void MarkEdge(void* context, bool start) {
  auto* window = static_cast<CpuWindow*>(context);
  double now = window->server->CpuSeconds();
  if (start) {
    window->startSeconds = now;
  } else {
    window->usedSeconds = now - window->startSeconds;
  }
}

bool Number(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

void Usage() {
  std::cerr << "usage: server_load [--rooms N] [--players N] [--seconds S] [--port P] "
               "[--calls N] [--server PATH]\n";
}

}  // namespace

int main(int argc, char** argv) {
  dm::load::LoadOptions options;
  std::string binary;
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
    else {
      Usage();
      return 2;
    }
  }
  if (binary.empty()) {
    std::cerr << "server_load: no server binary (use --server PATH)\n";
    return 2;
  }

  dm::load::ServerLauncher server;
  std::string error;
  int peers = options.rooms * options.playersPerRoom + 16;
  if (!server.Start(binary, options.port, {"--quiet", "--max-peers", std::to_string(std::min(peers, 4095))}, &error)) {
    std::cerr << "server_load: " << error << "\n";
    return 1;
  }
  options.port = server.Port();

  dm::load::LoadGenerator generator(options);
  dm::load::LoadResult result;
  if (!generator.Setup(result)) {
    std::cerr << "server_load: " << result.error << "\n";
    return 1;
  }
  CpuWindow window{&server};
  generator.Measure(result, MarkEdge, &window);
  server.Stop();

  double seconds = result.measuredSeconds;
  std::printf("rooms %d x %d players (%d connections), %.1f s measured\n", options.rooms,
              options.playersPerRoom, options.rooms * options.playersPerRoom, seconds);
  std::printf("sent by clients     %10.0f messages/s (streams %.0f/s each, calls %.1f/s each)\n",
              result.sent / seconds, options.streamRate, options.callRate);
  std::printf("relayed to clients  %10.0f messages/s\n", result.delivered / seconds);
  std::printf("relay latency       median %.2f ms, p99 %.2f ms, max %.2f ms\n", result.medianMs,
              result.p99Ms, result.maxMs);
  std::printf("server CPU          %.2f s in %.1f s = %.0f%% of one core\n", window.usedSeconds,
              seconds, 100.0 * window.usedSeconds / seconds);
  return 0;
}
