#pragma once
// The game's command line. Each option is one line of the table in Options.cpp.

#include <cstdint>
#include <optional>
#include <string>

namespace dm {

struct Options {
  bool headless = false;
  float dt = 1.0f / 60.0f;
  std::optional<uint64_t> seed;  // none: scripted runs use 1, others draw a fresh one
  std::string prefsPath;     // empty: the default location
  bool freshPrefs = false;   // start from an empty store (removes the file first)
  std::string scene;         // empty: the first scene of the build list
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::string script;
  int clients = 1;
  bool realtime = false;
  bool online = false;       // a headless or scripted run may fetch from the web and open the browser
  bool autoplay = false;     // the autoplay plays for every client
  std::string server;        // HOST:PORT; empty: the default
  bool host = false;         // also run the room service inside this process
  std::optional<uint16_t> hostPort;  // the port of --host PORT
  std::string assetsDir;     // empty: found beside the program
  std::string logPath;       // empty: the default log file under the XDG state folder
  std::string screenshot;    // a PNG of the window's last frame of the run
  bool touch = false;        // the touch HUD on a PC, worked by the mouse
  bool fullScreen = false;   // open the window full screen (Alt+Return switches)
  bool noVsync = false;
  std::string record;        // write the first client's run to this recording
  std::string replay;        // play this recording instead of the devices and the network
  bool replayPartial = false;  // a recording without its end mark plays as far as it goes
};

// Reads the command line (and the environment variables some options fall back to). Returns
// nothing when the run goes on, or the status to exit with when it ends here: after --help or
// --version (0), or a mistake already reported on stderr (2).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace dm
