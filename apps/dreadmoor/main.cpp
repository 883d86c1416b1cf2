// dreadmoor: the game. By default it opens a window and plays at the wall clock's pace; with
// --headless it runs at a fixed frame step with no window, for tests and scripted probes.
// Either way an optional probe script drives it and the diagnostic log goes to stdout.

#include <cstdio>
#include <memory>
#include <chrono>
#include <random>
#include <thread>

#include "CrashReport.h"
#include "GameSession.h"
#include "Options.h"
#include "ProbeScript.h"
#include "StopSignal.h"
#include "engine/world/World.h"
#include "engine/platform/PlatformHost.h"
#include "engine/record/ReplayViewer.h"

namespace {

// Runs frames until the count, the time, a quit, a closed window or a signal ends the run.
void RunFrames(dm::GameSession& session, const dm::Options& options) {
  const bool bounded = options.frames || options.seconds;
  const long limit = options.frames ? static_cast<long>(*options.frames)
                                    : options.seconds ? static_cast<long>(*options.seconds / options.dt + 0.5) : 0;
  for (long frame = 0; !session.QuitRequested() && (!bounded || frame < limit); ++frame) session.Step();
}

// The recorded probe commands due before the next frame; returns an error text or empty.
std::string RunRecordedCommands(dm::GameSession& session, dm::ProbeScript& script) {
  for (const std::string& line : session.replay()->CommandsBeforeNextFrame())
    if (auto e = script.RunRecordedLine(session, line); !e.empty()) return "the recorded command \"" + line + "\" failed: " + e;
  return {};
}

// A replay in the window: pause, speed and the free camera (engine/record/ReplayViewer.h),
// one display frame per recorded frame's time at the usual speed. At the end it stays on the
// last frame until the window closes, unless the run is bounded.
std::string WatchReplay(dm::GameSession& session, dm::ProbeScript& script, long limit, bool linger) {
  dm::RunReplay& replay = *session.replay();
  dm::PlatformHost& host = *session.host();
  dm::World& world = session.Client(0);
  dm::record::ReplayViewer viewer;
  auto next = std::chrono::steady_clock::now();
  while (!session.QuitRequested()) {
    const bool over = replay.Done() || (limit >= 0 && replay.FramesPlayed() >= limit);
    if (over && !linger) break;
    const float seconds = replay.Done() ? session.FrameTime() : replay.NextFrameTime();
    host.BeginFrame(world);
    viewer.Control(replay.PollLiveInput(), world, seconds);
    for (int n = over ? 0 : viewer.FramesToPlay(); n > 0 && !replay.Done() && !session.QuitRequested(); --n) {
      if (auto e = RunRecordedCommands(session, script); !e.empty()) return e;
      session.StepWorlds(replay.NextFrameTime());
    }
    viewer.Show(host.frontend(), replay.FramesPlayed(), replay.FrameCount());
    host.EndFrame(world);
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(seconds));
    std::this_thread::sleep_until(next);
  }
  return {};
}

// Plays a recording to its end (or the --frames/--seconds bound): the recorded probe commands
// before their frames, each frame at its recorded step. Returns the exit status.
int ReplayFrames(dm::GameSession& session, dm::ProbeScript& script, const dm::Options& options) {
  dm::RunReplay& replay = *session.replay();
  const long limit = options.frames ? static_cast<long>(*options.frames)
                                    : options.seconds ? static_cast<long>(*options.seconds / options.dt + 0.5) : -1;
  session.Print("dreadmoor: replaying " + options.replay + " (" + std::to_string(replay.FrameCount()) + " frames)");
  std::string error;
  if (session.host()) {
    error = WatchReplay(session, script, limit, limit < 0 && options.screenshot.empty());
  } else {
    while (error.empty() && !replay.Done() && !session.QuitRequested() && (limit < 0 || replay.FramesPlayed() < limit)) {
      error = RunRecordedCommands(session, script);
      if (error.empty()) session.Step();
    }
  }
  if (!error.empty()) {
    session.PrintError("dreadmoor: " + error);
    return 1;
  }
  if (!session.FailureReason().empty()) return 0;  // main reports it
  session.Print("dreadmoor: replayed " + std::to_string(replay.FramesPlayed()) + " frames; " + replay.Summary());
  return 0;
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
  dm::InstallStopSignals();
  dm::CrashReport::Install(dm::CrashReport::DefaultPath());

  dm::ProbeScript script;
  if (!options.script.empty())
    if (auto e = script.Load(options.script); !e.empty()) {
      std::fprintf(stderr, "dreadmoor: %s\n", e.c_str());
      return 2;
    }

  // A run with no end of its own keeps to the wall clock; so does any run asked to.
  const bool bounded = options.frames || options.seconds || !options.script.empty() || !options.replay.empty();
  options.seed = ChooseSeed(options);
  dm::GameSession session(options);
  session.SetRealtime(options.realtime || !bounded);
  if (auto e = session.Start(); !e.empty()) {
    session.PrintError("dreadmoor: " + e);
    return 1;
  }
  for (size_t i = 0; options.autoplay && i < session.ClientCount(); ++i) session.SetAutoplay(i, true);

  // The window shows the first client; it opens once the first scene has set the display up.
  std::unique_ptr<dm::PlatformHost> host;
  if (!options.headless) {
    host = std::make_unique<dm::PlatformHost>();
    dm::PlatformOptions po;
    po.window.fullScreen = options.fullScreen;
    po.window.vsync = !options.noVsync;
    po.window.iconPath = session.Client(0).assetsDir() + "/icon.png";
    if (auto e = host->Open(session.Client(0), po); !e.empty()) {
      session.PrintError("dreadmoor: " + e);
      return 1;
    }
    session.AttachHost(host.get());
    // Vsync paces an open-ended game; scripted and bounded runs keep their fixed step.
    if (!bounded && host->window().vsync() && !options.realtime) {
      session.SetRealtime(false);
      session.SetClockPaced(true);
    }
  }
  session.Print("dreadmoor: " + std::to_string(session.ClientCount()) + " client(s), " + session.NetworkDescription() +
                ", seed " + std::to_string(*session.options().seed));

  int result = 0;
  if (session.replay()) {
    result = ReplayFrames(session, script, session.options());
  } else if (!options.script.empty()) {
    result = script.Run(session);
    if (result == 0 && (options.frames || options.seconds)) RunFrames(session, options);
  } else {
    RunFrames(session, options);
  }
  if (!options.screenshot.empty())
    if (auto e = session.Screenshot(options.screenshot); !e.empty()) {
      session.PrintError("dreadmoor: " + e);
      if (result == 0) result = 1;
    }
  session.AttachHost(nullptr);
  session.FinishRecording();
  if (const std::string why = session.FailureReason(); !why.empty()) {
    session.PrintError("dreadmoor: " + why);
    // A stop signal ends with the conventional status of a death by that signal.
    if (dm::StopSignal()) return 128 + dm::StopSignal();
    if (result == 0) result = 1;
  }
  return result;
}
