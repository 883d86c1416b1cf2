// dreadmoor: the game. Without a window backend it runs headless: a fixed frame step, an
// optional probe script, and the diagnostic log on stdout.

#include <cstdio>
#include <csignal>
#include <random>

#include "GameSession.h"
#include "Options.h"
#include "ProbeScript.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Runs frames until the count, the time, a quit or a signal ends the run.
void RunFrames(dm::GameSession& session, const dm::Options& options) {
  const bool bounded = options.frames || options.seconds;
  const long limit = options.frames ? static_cast<long>(*options.frames)
                                    : options.seconds ? static_cast<long>(*options.seconds / options.dt + 0.5) : 0;
  for (long frame = 0; !gStop && !session.QuitRequested() && (!bounded || frame < limit); ++frame) session.Step();
}

// A scripted run repeats itself; any other run without --seed gets a fresh seed (distinct
// default names, rooms and tips on every launch), printed so that the run can be repeated.
uint64_t ChooseSeed(const dm::Options& options) {
  if (options.seed) return *options.seed;
  if (!options.script.empty()) return 1;
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32 | device()) % 1000000000ull + 1;
}

}  // namespace

int main(int argc, char** argv) {
  dm::Options options;
  if (auto status = dm::ParseOptions(argc, argv, options)) return *status;
  if (!options.headless) {
    // The player's game: it keeps to the wall clock and talks to the configured room server.
    std::printf("dreadmoor: no window backend in this build yet; running headless\n");
    options.realtime = true;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  dm::ProbeScript script;
  if (!options.script.empty())
    if (auto e = script.Load(options.script); !e.empty()) {
      std::fprintf(stderr, "dreadmoor: %s\n", e.c_str());
      return 2;
    }

  // A run with no end of its own keeps to the wall clock; so does any run asked to.
  const bool bounded = options.frames || options.seconds || !options.script.empty();
  options.seed = ChooseSeed(options);
  dm::GameSession session(options);
  session.SetRealtime(options.realtime || !bounded);
  if (auto e = session.Start(); !e.empty()) {
    std::fprintf(stderr, "dreadmoor: %s\n", e.c_str());
    return 1;
  }
  std::printf("dreadmoor: %zu client(s), %s, seed %llu\n", session.ClientCount(), session.NetworkDescription().c_str(),
              static_cast<unsigned long long>(*options.seed));
  std::fflush(stdout);

  int result = 0;
  if (!options.script.empty()) {
    result = script.Run(session);
    if (result == 0 && (options.frames || options.seconds)) RunFrames(session, options);
  } else {
    RunFrames(session, options);
  }
  return result;
}
