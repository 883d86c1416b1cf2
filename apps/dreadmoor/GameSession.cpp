#include "GameSession.h"

#include "autoplay/Autoplay.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/world/World.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/HubTransport.h"
#include "engine/net/InProcessHub.h"
#include "engine/net/NetClient.h"
#include "engine/nav/NavSystem.h"
#include "engine/platform/PlatformHost.h"
#include "engine/prefs/DefaultPreferencePath.h"
#include "engine/prefs/FilePreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/web/SystemBrowserOpener.h"
#include "AssetsLocation.h"
#include "CrashReport.h"
#include "OfflineBrowserOpener.h"
#include "BuildInfo.h"
#include "ProbeWebFetcher.h"
#include "StopSignal.h"
#include "protocol/Protocol.h"
#include "server/EnetServer.h"

namespace dm {

GameSession::GameSession(const Options& options) : options_(options) {}

GameSession::~GameSession() {
  autoplay_.clear();  // they play in the worlds
  worlds_.clear();
  if (hostedServer_) hostedServer_->Stop();
}

std::string GameSession::PrefsPathFor(size_t index) const {
  std::filesystem::path path = options_.prefsPath.empty() ? DefaultPreferencePath() : std::filesystem::path(options_.prefsPath);
  // Each client of a multi-client run keeps its own store beside the first one's.
  if (index > 0) path += "." + std::to_string(index + 1);
  return path.string();
}

std::string GameSession::ControlsPathFor(size_t index) const {
  // Beside the preferences: "input.json" next to the usual "preferences.json", otherwise the
  // preference file's own name with ".input.json" (so that every store has its own controls).
  const std::filesystem::path prefs = PrefsPathFor(index);
  if (prefs.filename() == "preferences.json") return (prefs.parent_path() / "input.json").string();
  return prefs.string() + ".input.json";
}

std::unique_ptr<World> GameSession::MakeWorld(size_t index, std::string& error) {
  const std::string prefix = worlds_.empty() && options_.clients == 1 ? "" : "[client " + std::to_string(index + 1) + "] ";
  WorldOptions wo;
  wo.seed = options_.seed.value_or(1) + index;
  wo.assetsDir = options_.assetsDir;
  wo.logSink = [this, prefix](const std::string& line) { Print(prefix + line); };
  const std::string prefsPath = PrefsPathFor(index);
  // Only a plain file is removed: --prefs may name a FIFO or a device, which is no store.
  std::error_code ec;
  const std::string controlsPath = ControlsPathFor(index);
  if (options_.freshPrefs && !replay()) {
    for (const std::string& path : {prefsPath, controlsPath})
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) std::filesystem::remove(path, ec);
  }
  // The store's warnings reach the world's log once it exists; until then, stderr.
  auto warnings = std::make_shared<World*>(nullptr);
  if (replay())
    wo.prefs = replay_.Preferences();
  else
    wo.prefs = std::make_unique<FilePreferenceStore>(prefsPath, [this, warnings, prefix](const std::string& w) {
      if (*warnings)
        (*warnings)->log().Line("Preferences: " + w);
      else
        PrintError(prefix + "Preferences: " + w);
    });
  // The browser's lines join the world's log, where a probe can expect them.
  auto log = [this, warnings, prefix](const std::string& line) {
    if (*warnings)
      (*warnings)->log().Line(line);
    else
      Print(prefix + line);
  };
  wo.web = std::make_unique<ProbeWebFetcher>(networkAllowed_);
  if (networkAllowed_)
    wo.browser = std::make_unique<SystemBrowserOpener>(log);
  else
    wo.browser = std::make_unique<OfflineBrowserOpener>(log);
  wo.net = std::make_unique<net::NetClient>();
  if (replay()) {
    // The network is the recording's: the client hears what it heard, and moves nowhere.
    wo.net->UseTransport(replay_.Transport());
    wo.net->SetTransportFactory([this](const std::string&) { return replay_.Transport(); });
  } else if (hub_) {
    wo.net->UseTransport(TransportFor(index, hub_->CreateTransport()));
  } else {
    std::string host;
    uint16_t port = 0;
    if (!net::EnetTransport::ParseAddress(options_.server, host, port)) {
      error = "bad server address \"" + options_.server + "\" (expected HOST or HOST:PORT)";
      return nullptr;
    }
    wo.net->UseTransport(TransportFor(index, std::make_unique<net::EnetTransport>(host, port)));
    // A room of the fleet may live on another server: the client moves there to join it.
    wo.net->SetTransportFactory([this, index](const std::string& address) -> std::unique_ptr<net::Transport> {
      std::string toHost;
      uint16_t toPort = 0;
      if (!net::EnetTransport::ParseAddress(address, toHost, toPort)) return nullptr;
      return TransportFor(index, std::make_unique<net::EnetTransport>(toHost, toPort));
    });
  }
  auto world = std::make_unique<World>(std::move(wo));
  *warnings = world.get();
  // A map's navigation mesh is built once and loaded from the cache while its level is unchanged.
  world->navigation().UseCache(NavMeshCache::DefaultDir());
  world->input().touchHud = options_.touch;
  // A replay binds the recorded controls, and keeps no file of its own.
  if (!replay())
    if (auto e = world->input().LoadOverrides(controlsPath); !e.empty()) world->log().Line("Controls: " + e);
  world->scenes().onSceneChanged = [this, prefix](const std::string& scene) { Print(prefix + "Scene: " + scene); };
  if (options_.headless || !options_.script.empty())
    world->scenes().onLoadFailed = [this](const std::string& error) {
      if (loadFailure_.empty()) loadFailure_ = "a scene failed to load: " + error;
    };
  return world;
}

std::unique_ptr<net::Transport> GameSession::TransportFor(size_t index, std::unique_ptr<net::Transport> transport) {
  if (index != 0 || options_.record.empty()) return transport;
  return recorder_.Wrap(std::move(transport));
}

std::string GameSession::BeginRecordingOrReplay() {
  if (replay()) {
    replay_.Attach(*worlds_.front());
    return {};
  }
  if (options_.record.empty()) return {};
  if (auto e = recorder_.Begin(options_.record, *worlds_.front(), options_); !e.empty()) return e;
  Print("dreadmoor: recording the run to " + options_.record);
  return {};
}

void GameSession::Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  WriteLog(line);
}

void GameSession::PrintError(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  WriteLog(line);
}

void GameSession::WriteLog(const std::string& line) {
  CrashReport::Remember(line);
  logFile_.Write(line);
  if (std::string failure = logFile_.TakeFailure(); !failure.empty()) ReportNoLogFile(failure);
}

void GameSession::ReportNoLogFile(const std::string& why) {
  std::fprintf(stderr, "dreadmoor: no log file: %s; the log goes on on the terminal only\n", why.c_str());
}

std::string GameSession::Start() {
  const std::filesystem::path logPath = options_.logPath.empty() ? LogFile::DefaultPath() : std::filesystem::path(options_.logPath);
  // A log that cannot be kept is no reason not to play.
  if (auto e = logFile_.Open(logPath); !e.empty()) ReportNoLogFile(e);
  // Where one run's lines begin, in a file that many runs share.
  WriteLog(std::string("----- dreadmoor ") + kGameVersion + " (" + kBuildDescription + "), process " +
           std::to_string(::getpid()));
  if (const auto earlier = CrashReport::TakeEarlierReport(CrashReport::DefaultPath()); !earlier.empty())
    PrintError("dreadmoor: the last run crashed; its report is in " + earlier.string());
  // Scripted runs keep to an in-process service unless told otherwise, windowed or not.
  const bool scripted = options_.headless || !options_.script.empty();
  const bool useHub = options_.server.empty() && scripted && !options_.host && !replay();
  // Tests and probes run headless or scripted: the web stays untouched unless asked for, so a
  // test run sends nothing off the machine. A real-time run against a real server plays online.
  // A recorded run keeps off the web too: a replay could not hear the same answer at the same
  // moment, and a replay reaches nothing outside.
  networkAllowed_ = (!scripted || options_.online || (options_.realtime && !useHub)) && options_.record.empty() && !replay();
  // A game hosting on a port of its own plays on it too, unless told another server.
  if (options_.server.empty()) options_.server = "127.0.0.1:" + std::to_string(options_.hostPort.value_or(net::kDefaultPort));
  if (replay()) {
    networkDescription_ = "the network of the recording";
  } else if (useHub) {
    hub_ = std::make_unique<net::InProcessHub>();
    networkDescription_ = "in-process room service";
  } else {
    networkDescription_ = "room server " + options_.server;
  }
  if (options_.host) {
    std::string host;
    uint16_t port = 0;
    if (!net::EnetTransport::ParseAddress(options_.server, host, port)) return "bad server address \"" + options_.server + "\"";
    net::EnetServerOptions so;
    so.port = options_.hostPort.value_or(port);
    so.tickMs = 0;  // serviced once a frame: what arrived goes out with this frame, no waiting
    so.answerLan = true;  // other games on the network list this one's rooms
    hostedServer_ = std::make_unique<net::EnetServer>(so, [this](const std::string& line) { Print("[server] " + line); });
    std::string error;
    if (!hostedServer_->Start(&error)) return "cannot host the room service: " + error;
    networkDescription_ = "hosting the room service on port " + std::to_string(hostedServer_->Port());
  }
  std::string assetsError;
  options_.assetsDir = LocateAssets(options_.assetsDir, &assetsError);
  if (options_.assetsDir.empty()) return assetsError;
  Print("dreadmoor: assets from " + options_.assetsDir);
  if (replay())
    if (auto e = replay_.Load(options_.replay, options_.replayPartial, options_.assetsDir, options_); !e.empty()) return e;
  for (int i = 0; i < options_.clients; ++i) {
    std::string error;
    auto world = MakeWorld(static_cast<size_t>(i), error);
    if (!world) return error;
    worlds_.push_back(std::move(world));
  }
  // The recording starts from the preferences as they are before the first scene loads.
  if (auto e = BeginRecordingOrReplay(); !e.empty()) return e;
  for (auto& world : worlds_) {
    const std::string scene = FirstSceneOf(*world);
    if (scene.empty()) return "no build list: is the asset folder " + world->assetsDir() + " complete?";
    if (!world->scenes().HasScene(scene)) {
      std::string names;
      for (const auto& entry : world->scenes().BuildList()) names += (names.empty() ? "" : ", ") + entry.name;
      return "no scene \"" + scene + "\" in the build list; the scenes are: " + names;
    }
    if (auto e = world->scenes().LoadSceneNow(scene); !e.empty()) return e;
  }
  return {};
}

std::string GameSession::FirstSceneOf(World& world) const {
  const auto& list = world.scenes().BuildList();
  if (!options_.scene.empty()) return options_.scene;
  return list.empty() ? std::string() : list.front().name;
}

void GameSession::PumpServices() {
  if (hub_) hub_->Pump();
  if (hostedServer_) hostedServer_->Service(0);
}

float GameSession::NextFrameTime() {
  const auto now = std::chrono::steady_clock::now();
  if (clockPaced_) {
    // A stall (a breakpoint, a dragged window) must not become one giant step.
    const float elapsed = lastFrame_ == std::chrono::steady_clock::time_point{}
                              ? options_.dt
                              : std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
    return std::clamp(elapsed, 0.001f, 0.1f);
  }
  if (realtime_) {
    if (nextFrame_ == std::chrono::steady_clock::time_point{} || nextFrame_ < now - std::chrono::seconds(1))
      nextFrame_ = now;  // first frame, or after a long stall: do not rush to catch up
    std::this_thread::sleep_until(nextFrame_);
    nextFrame_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(options_.dt));
  }
  return options_.dt;
}

void GameSession::Step() {
  const float dt = replay() && !replay_.Done() ? replay_.NextFrameTime() : NextFrameTime();
  if (host_) host_->BeginFrame(*worlds_.front());
  StepWorlds(dt);
  if (host_) host_->EndFrame(*worlds_.front());
}

void GameSession::StepWorlds(float dt) {
  for (size_t i = 0; i < worlds_.size(); ++i) {
    if (AutoplayOn(i)) autoplay_[i]->Update();
    worlds_[i]->Step(dt);
    PumpServices();
  }
  if (recorder())
    if (std::string failure = recorder_.AfterFrame(); !failure.empty()) PrintError("dreadmoor: " + failure);
  if (replay() && replayFailure_.empty()) replayFailure_ = replay_.AfterFrame();
}

void GameSession::FinishRecording() { recorder_.Finish(); }

void GameSession::SetAutoplay(size_t client, bool on) {
  if (client >= worlds_.size()) return;
  autoplay_.resize(worlds_.size());
  if (on == AutoplayOn(client)) return;
  if (on) {
    autoplay_[client] = std::make_unique<autoplay::Autoplay>(*worlds_[client]);
  } else {
    autoplay_[client]->Release();
    autoplay_[client].reset();
  }
}

std::string GameSession::Screenshot(const std::string& path) {
  if (!host_) return "screenshot needs the window: run without --headless";
  return host_->Screenshot(*worlds_.front(), path);
}

std::string GameSession::FailureReason() const {
  if (StopSignal()) return std::string("stopped by ") + StopSignalName();
  if (!replayFailure_.empty()) return replayFailure_;
  return loadFailure_;
}

bool GameSession::QuitRequested() const {
  if (host_ && host_->CloseRequested()) return true;
  if (StopSignal() || !loadFailure_.empty() || !replayFailure_.empty()) return true;
  for (const auto& world : worlds_)
    if (world->QuitRequested()) return true;
  return false;
}

}  // namespace dm
