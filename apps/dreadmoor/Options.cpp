#include "Options.h"

#include <charconv>
#include <cstring>

namespace dm {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  if constexpr (std::is_floating_point_v<T>) {
    char* stop = nullptr;
    out = static_cast<T>(std::strtod(text.c_str(), &stop));
    return !text.empty() && stop == end;
  } else {
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
  }
}

}  // namespace

const char* UsageText() {
  return "usage: dreadmoor [--headless] [--dt SECONDS] [--seed N] [--prefs FILE] [--fresh-prefs]\n"
         "                 [--scene NAME] [--frames N | --seconds S] [--script FILE]\n"
         "                 [--clients N] [--realtime] [--server HOST:PORT] [--host]\n"
         "                 [--screenshot FILE] [--touch] [--fullscreen] [--no-vsync]\n";
}

std::string ParseOptions(int argc, char** argv, Options& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--fresh-prefs") {
      out.freshPrefs = true;
    } else if (arg == "--realtime") {
      out.realtime = true;
    } else if (arg == "--host") {
      out.host = true;
    } else if (arg == "--touch") {
      out.touch = true;
    } else if (arg == "--fullscreen") {
      out.fullScreen = true;
    } else if (arg == "--no-vsync") {
      out.vsync = false;
    } else if (arg == "--screenshot") {
      if (!value(out.screenshot) || out.screenshot.empty()) return "--screenshot needs a file";
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--dt") {
      if (!value(v) || !ParseNumber(v, out.dt) || !(out.dt > 0.0f && out.dt <= 1.0f))
        return "--dt needs a frame time in seconds, above 0 and at most 1";
    } else if (arg == "--seed") {
      if (!value(v) || !ParseNumber(v, out.seed)) return "--seed needs a whole number";
    } else if (arg == "--prefs") {
      if (!value(out.prefsPath) || out.prefsPath.empty()) return "--prefs needs a file";
    } else if (arg == "--scene") {
      if (!value(out.scene) || out.scene.empty()) return "--scene needs a scene name";
    } else if (arg == "--frames") {
      int64_t n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0) return "--frames needs a count of 0 or more";
      out.frames = n;
    } else if (arg == "--seconds") {
      double s = 0;
      if (!value(v) || !ParseNumber(v, s) || s < 0) return "--seconds needs a time of 0 or more";
      out.seconds = s;
    } else if (arg == "--script") {
      if (!value(out.script) || out.script.empty()) return "--script needs a file";
    } else if (arg == "--clients") {
      if (!value(v) || !ParseNumber(v, out.clients) || out.clients < 1 || out.clients > 16)
        return "--clients needs a number from 1 to 16";
    } else if (arg == "--server") {
      if (!value(out.server) || out.server.empty()) return "--server needs HOST:PORT";
    } else {
      return "unknown option " + arg;
    }
  }
  if (out.frames && out.seconds) return "give --frames or --seconds, not both";
  if (out.headless && !out.screenshot.empty()) return "--screenshot needs the window: leave out --headless";
  return {};
}

}  // namespace dm
