#include "Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "BuildInfo.h"
#include "engine/net/EnetTransport.h"
#include "protocol/Protocol.h"

namespace dm {

namespace {

const std::string kDefaultServer = "127.0.0.1:" + std::to_string(net::kDefaultPort);

// Checks the form of a server address when it is given, so a typo is reported at start and
// not as a failed lookup in the lobby: a host name or IPv4 address, a colon and a port.
std::string CheckServerAddress(const std::string& text) {
  std::string host;
  uint16_t port = 0;
  const bool hostChars = std::all_of(text.begin(), text.begin() + std::min(text.rfind(':'), text.size()), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-';
  });
  if (text.find(':') != std::string::npos && hostChars && net::EnetTransport::ParseAddress(text, host, port)) return "";
  // The value may come from DREADMOOR_SERVER, which the message names for whoever set it long ago.
  return "\"" + text + "\" (from --server or DREADMOOR_SERVER) is not a server address; expected HOST:PORT, for example " +
         kDefaultServer;
}

// A frame step: a finite number of seconds above 0 and at most 1 (a NaN passes every range
// comparison, so finiteness is checked first).
std::string CheckFrameStep(const std::string& text) {
  double value = 0;
  if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < 1e-6 || value > 1.0)
    return "expected a number of seconds above 0 and at most 1, not \"" + text + "\"";
  return "";
}

// A seed: a whole number from 0 to 4294967295, written in digits (no sign, so -1 does not
// wrap round to an enormous number).
constexpr uint64_t kMaxSeed = 4294967295u;
std::string CheckSeed(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 10 &&
                      std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
  if (!digits || std::stoull(text) > kMaxSeed)
    return "expected a whole number from 0 to " + std::to_string(kMaxSeed) + ", not \"" + text + "\"";
  return "";
}

// A check whose limits the option's own description already gives.
CLI::Validator Quiet(CLI::Validator check) { return check.description(""); }

void AddOptions(CLI::App& app, Options& o) {
  app.add_flag("--headless", o.headless, "Run without a window at a fixed frame step, as fast as it can");
  app.add_option("--dt", o.dt, "Frame step of a headless run, above 0 and at most 1")->type_name("SECONDS")->capture_default_str()->check(CLI::Validator(CheckFrameStep, ""));
  app.add_option("--seed", o.seed, "Seed of the random numbers, 0 to 4294967295 (default: 1 for a script, else a fresh one, printed; client K of --clients uses seed+K-1)")->type_name("N")->check(CLI::Validator(CheckSeed, ""));
  app.add_option("--prefs", o.prefsPath, "Preference file (default: $XDG_CONFIG_HOME/dreadmoor/preferences.json, else ~/.config/dreadmoor/preferences.json)")->type_name("FILE")->envname("DREADMOOR_PREFS");
  app.add_flag("--fresh-prefs", o.freshPrefs, "Start from empty preferences (removes the file first)");
  app.add_option("--scene", o.scene, "Scene to start in (default: the first of the build list)")->type_name("NAME");
  auto* frames = app.add_option("--frames", o.frames, "Stop after N frames")->type_name("N")->check(Quiet(CLI::NonNegativeNumber));
  app.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->type_name("S")->check(Quiet(CLI::NonNegativeNumber))->excludes(frames);
  app.add_option("--script", o.script, "Run a probe script, then stop (exit status 1 when an expectation fails)")->type_name("FILE");
  app.add_option("--clients", o.clients, "Run N copies of the game (1 to 16) in this process over one room service")->type_name("N")->capture_default_str()->check(Quiet(CLI::Range(1, 16)));
  app.add_flag("--realtime", o.realtime, "Keep a headless run to the wall clock");
  app.add_flag("--online", o.online, "Let a headless or scripted run check the version on the web and open the browser (also with --realtime and a real server)");
  app.add_flag("--autoplay", o.autoplay, "A player made of code plays every client's matches through its input");
  app.add_option("--server", o.server, "Room server to play on (default: " + kDefaultServer + "; a headless or scripted run without it uses an in-process service)")->type_name("HOST:PORT")->envname("DREADMOOR_SERVER")->check(CLI::Validator(CheckServerAddress, ""));
  app.add_option("--host", o.hostPort, "Also run the room service in this process, on PORT (default: the --server port)")->type_name("[PORT]")->expected(0, 1)->check(Quiet(CLI::Range(1, 65535)));
  auto* headless = app.get_option("--headless");
  app.add_option("--screenshot", o.screenshot, "Write a PNG of the window's last frame when the run ends")->type_name("FILE")->excludes(headless);
  app.add_flag("--touch", o.touch, "Show the touch controls on a PC, worked with the mouse");
  app.add_flag("--fullscreen", o.fullScreen, "Open the window full screen (Alt+Return switches)");
  app.add_flag("--no-vsync", o.noVsync, "Do not wait for the screen's refresh between frames");
  app.add_option("--log", o.logPath, "Also write the log to FILE, time-stamped (default: $XDG_STATE_HOME/dreadmoor/dreadmoor.log, else ~/.local/state/dreadmoor/dreadmoor.log)")->type_name("FILE");
  auto* record = app.add_option("--record", o.record, "Record the run (the first client's) to FILE, to replay it with --replay")->type_name("FILE");
  auto* replay = app.add_option("--replay", o.replay, "Play a recording again, headless or in the window (seed, step, scene and preferences come from it)")->type_name("FILE")->excludes(record);
  app.add_flag("--partial", o.replayPartial, "With --replay: play a recording that lacks its end mark (its run crashed) as far as it goes")->needs(replay);
  for (const char* decided : {"--script", "--autoplay", "--seed", "--dt", "--scene", "--clients", "--fresh-prefs", "--touch", "--host"})
    replay->excludes(app.get_option(decided));
  app.add_option("--assets", o.assetsDir, "Asset folder (default: the one installed beside the program)")->type_name("DIR")->envname("DREADMOOR_ASSETS")->check(Quiet(CLI::ExistingDirectory));
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
  CLI::App app("Dreadmoor: a first-person zombie horror-survival game.", "dreadmoor");
  app.set_version_flag("--version", std::string("dreadmoor ") + kGameVersion + " (" + kBuildDescription + ")");
  app.footer("Environment: DREADMOOR_SERVER and DREADMOOR_PREFS stand in for --server and --prefs; DREADMOOR_ASSETS for --assets.");
  AddOptions(app, out);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end the run well; any mistake is a usage error.
    return app.exit(e) == 0 ? 0 : 2;
  }
  out.host = app.count("--host") > 0;
  return std::nullopt;
}

}  // namespace dm
