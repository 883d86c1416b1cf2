#pragma once
// The running game: one World per client (usually one), their network transport, an
// optional in-process room service, and the frame loop that steps them together.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LogFile.h"
#include "Options.h"
#include "RunRecorder.h"
#include "RunReplay.h"

namespace dm {

class World;
class PlatformHost;
namespace net {
class Transport;
class InProcessHub;
class EnetServer;
}  // namespace net

namespace autoplay {
class Autoplay;
}

class GameSession {
 public:
  explicit GameSession(const Options& options);
  ~GameSession();

  // Creates the worlds and loads the first scene; returns an error text or empty.
  std::string Start();
  // Steps every world by one frame (and the in-process room service between them). With
  // realtime pacing it first waits for the frame's moment on the wall clock.
  void Step();
  // Steps the worlds alone, without the window's events or drawing (a replay shown faster or
  // slower than it was played draws once for several steps, or for none).
  void StepWorlds(float dt);
  // Closes the recording with its last check and end mark (a run that crashed has neither).
  void FinishRecording();
  // The recording this run writes, or plays (null when it does neither).
  RunRecorder* recorder() { return recorder_.Recording() ? &recorder_ : nullptr; }
  RunReplay* replay() { return options_.replay.empty() ? nullptr : &replay_; }
  PlatformHost* host() { return host_; }
  void SetRealtime(bool on) { realtime_ = on; }
  // Frames take the time the wall clock says they took (a window whose vsync paces them).
  void SetClockPaced(bool on) { clockPaced_ = on; }
  // The window and devices of the first client; every step runs through them.
  void AttachHost(PlatformHost* host) { host_ = host; }
  // Writes a PNG of the first client's picture now; returns an error text or empty.
  std::string Screenshot(const std::string& path);
  // True once the run should end: a quit, a closed window, a stop signal or a failure.
  bool QuitRequested() const;
  // Why the run ends as a failure, or empty: a stop signal, or (in a headless or scripted
  // run, where nobody is there to go on playing) a scene that failed to load.
  std::string FailureReason() const;

  // The autoplay player on a client: it plays through that client's virtual input.
  void SetAutoplay(size_t client, bool on);
  bool AutoplayOn(size_t client) const { return client < autoplay_.size() && autoplay_[client]; }

  size_t ClientCount() const { return worlds_.size(); }
  World& Client(size_t index) { return *worlds_[index]; }
  float FrameTime() const { return options_.dt; }
  const Options& options() const { return options_; }
  // A line of the game's output, on stdout (or stderr) and in the log file.
  void Print(const std::string& line);
  void PrintError(const std::string& line);

  // Where the network traffic goes, for the start-up line.
  const std::string& NetworkDescription() const { return networkDescription_; }

 private:
  std::unique_ptr<World> MakeWorld(size_t index, std::string& error);
  std::string PrefsPathFor(size_t index) const;
  std::string ControlsPathFor(size_t index) const;  // the player's key bindings
  std::string FirstSceneOf(World& world) const;
  void PumpServices();
  void WriteLog(const std::string& line);
  static void ReportNoLogFile(const std::string& why);
  float NextFrameTime();
  std::unique_ptr<net::Transport> TransportFor(size_t index, std::unique_ptr<net::Transport> transport);
  std::string BeginRecordingOrReplay();

  Options options_;
  std::unique_ptr<net::InProcessHub> hub_;
  std::unique_ptr<net::EnetServer> hostedServer_;
  std::vector<std::unique_ptr<World>> worlds_;
  std::vector<std::unique_ptr<autoplay::Autoplay>> autoplay_;  // per client; none while off
  std::string networkDescription_;
  bool networkAllowed_ = true;  // the web fetch and the browser opener may reach out
  bool realtime_ = false;
  bool clockPaced_ = false;
  PlatformHost* host_ = nullptr;
  std::string loadFailure_;
  RunRecorder recorder_;
  RunReplay replay_;
  std::string replayFailure_;  // the first way a replay differs from its recording
  LogFile logFile_;
  std::chrono::steady_clock::time_point nextFrame_{}, lastFrame_{};
};

}  // namespace dm
