#pragma once
// The game's command line.

#include <cstdint>
#include <optional>
#include <string>

namespace dm {

struct Options {
  bool headless = false;
  float dt = 1.0f / 60.0f;
  uint64_t seed = 1;
  std::string prefsPath;     // empty: the default location
  bool freshPrefs = false;   // start from an empty store (removes the file first)
  std::string scene;         // empty: the first scene of the build list
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::string script;
  int clients = 1;
  bool realtime = false;
  std::string server;        // HOST:PORT; empty: DREADMOOR_SERVER or the default
  bool host = false;         // also run the room service inside this process
  std::string screenshot;    // a PNG of the last frame of the run (needs the window)
  bool touch = false;        // the touch HUD on a PC, worked by the mouse
  bool fullScreen = false;   // open the window full screen (Alt+Enter switches)
  bool vsync = true;
  bool help = false;
};

// Returns an error text, or empty when the arguments were understood.
std::string ParseOptions(int argc, char** argv, Options& out);
const char* UsageText();

}  // namespace dm
