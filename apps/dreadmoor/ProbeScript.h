#pragma once
// Probe scripts: a list of lines run in order against the headless game, to reproduce a
// behaviour from outside. The README lists the commands.

#include <string>
#include <vector>

namespace dm {

class GameSession;

struct ProbeToken {
  std::string text;
  bool quoted = false;
};

struct ProbeLine {
  int number = 0;
  std::string source;
  std::vector<ProbeToken> tokens;
};

// The largest probe script: hand-written ones are some kilobytes, generated ones (a test that
// saves thousands of times) about a megabyte.
constexpr size_t kMaxProbeScriptBytes = 16 << 20;

class ProbeScript {
 public:
  // Reads and tokenises the file; returns an error text or empty.
  std::string Load(const std::string& path);
  // Runs every line; returns 0, or 1 after printing the failing line.
  int Run(GameSession& session);
  // Runs one line of a recording (a load, pref, call, set or web command, as a script would
  // run it, for the first client); refuses any other. Returns an error text or empty.
  std::string RunRecordedLine(GameSession& session, const std::string& source);

 private:
  std::string Execute(GameSession& session, size_t client, const ProbeLine& line, size_t first);
  void Advance(GameSession& session, long frames);

  std::string path_;
  std::vector<ProbeLine> lines_;
  // Buttons and keys tapped: released after the next frame.
  std::vector<std::pair<size_t, std::string>> tappedButtons_, tappedKeys_;
};

// Splits a line on spaces; "double quotes" keep spaces and allow \" and \\.
std::string TokenizeProbeLine(const std::string& line, std::vector<ProbeToken>& out);

}  // namespace dm
