/*
 * Writes a run to a line-based text file as it is played, and reads such a file back into a
 * Recording. The writer puts the start settings first, then frames, commands, network readings and
 * state checks in the order they happen, and closes with a frame count and checksum. Frames are
 * stored as changes from the frame before, and unchanged ones are counted and written as a single
 * run line. ReadRecording checks the file and its version line, then feeds the other lines to
 * Parser, which rebuilds whole frames by copying the previous one and applying the changes. Both
 * sides keep a running checksum over the same bytes, newlines included.
 */
#include "engine/record/RecordingFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/record/InputFrameCodec.h"

namespace dm::record {

// Takes the hash so far and returns it extended, so data hashed in pieces gives the same result as
// in one go. The unsigned multiplication wraps modulo 2^64 by design of the type.
uint64_t Checksum(uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

std::string Hex64(uint64_t value) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  return buffer;
}

namespace {

// An empty list still needs a visible word, because the reader tells binding lines apart by their
// word count.
std::string JoinKeys(const std::vector<std::string>& keys) {
  if (keys.empty()) return "-";
  std::string out;
  for (const std::string& k : keys) out += (out.empty() ? "" : ",") + Escape(k);
  return out;
}

std::string PrefLine(const std::string& key, const PreferenceValue& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return "pref int " + Escape(key) + " " + std::to_string(*i);
  if (const auto* f = std::get_if<float>(&value)) return "pref float " + Escape(key) + " " + HexFloat(*f);
  return "pref string " + Escape(key) + " " + Escape(std::get<std::string>(value));
}

// Packet bytes become two lowercase digits each with nothing between, so bytes 0x0a 0xff give
// "p:0aff" and the event stays one space-free word.
std::string EventToken(const net::TransportEvent& event) {
  switch (event.kind) {
    case net::TransportEvent::Kind::Connected: return "c";
    case net::TransportEvent::Kind::Disconnected: return "d:" + Escape(event.reason);
    case net::TransportEvent::Kind::Packet: break;
  }
  static const char* digits = "0123456789abcdef";
  std::string out = "p:";
  out.reserve(2 + event.data.size() * 2);
  for (uint8_t b : event.data) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// These tokens all begin with 's', which no input token does; Parser::Frame routes them by that
// letter. Modes are written as a whole list, such as "sm=1920x1080;1280x720", whenever one of them
// changes.
std::vector<std::string> ScreenChange(const ScreenFrame& before, const ScreenFrame& after) {
  std::vector<std::string> out;
  if (before.width != after.width || before.height != after.height || before.fullScreen != after.fullScreen)
    out.push_back("s=" + std::to_string(after.width) + "," + std::to_string(after.height) + "," +
                  (after.fullScreen ? "1" : "0"));
  if (before.modes != after.modes) {
    std::string modes;
    for (const auto& [w, h] : after.modes) modes += (modes.empty() ? "" : ";") + std::to_string(w) + "x" + std::to_string(h);
    out.push_back("sm=" + modes);
  }
  if (before.desktop != after.desktop)
    out.push_back("sd=" + std::to_string(after.desktop.first) + "," + std::to_string(after.desktop.second));
  return out;
}

}  // namespace

// ----- Writing --------------------------------------------------------------------------------

RecordingWriter::~RecordingWriter() {
  if (file_) std::fclose(file_);
}

// Binary mode keeps newlines as single bytes, so the checksum covers exactly what is in the file.
// An existing file at the path is emptied.
std::string RecordingWriter::Open(const std::string& path, const RecordingStart& start) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return "cannot write the recording " + path + ": " + std::strerror(errno);
  Line("dreadmoor-recording " + std::to_string(kFormatVersion));
  Line("game " + Escape(start.game));
  Line("build " + Escape(start.build));
  Line("assets " + start.assets);
  Line("seed " + std::to_string(start.seed));
  Line("dt " + HexFloat(start.dt));
  Line("scene " + Escape(start.scene));
  Line(std::string("touch ") + (start.touch ? "1" : "0"));
  for (const auto& [key, value] : start.prefs) Line(PrefLine(key, value));
  for (const auto& [name, keys] : start.buttons) Line("bind button " + Escape(name) + " " + JoinKeys(keys));
  for (const AxisKeys& a : start.axes)
    Line("bind axis " + Escape(a.name) + " " + JoinKeys(a.negative) + " " + JoinKeys(a.positive));
  Line("start");
  // Frame writes a step only when it differs from this one, and the reader likewise begins from
  // the start's dt when it has no frame yet.
  lastDt_ = start.dt;
  // A failed write inside Line closes the file and clears file_, so one test here covers all the
  // lines above.
  if (!file_) return TakeFailure();
  return {};
}

// The newline is part of the checksum, as it is in ReadRecording. After a failed write file_ is
// null and later calls do nothing, so the first failure text is kept.
void RecordingWriter::Line(const std::string& text) {
  if (!file_) return;
  const std::string line = text + "\n";
  checksum_ = Checksum(checksum_, line.data(), line.size());
  // Each line reaches the file at once: what was played survives a crash a frame later.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    failure_ = "the recording " + path_ + " stopped: " + std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
  }
}

// Has to run before any other kind of line is written. The reader places commands by how many
// frames it has read so far, so a pending run written late would shift them.
void RecordingWriter::FlushRun() {
  if (run_ > 0) Line("r " + std::to_string(run_));
  run_ = 0;
}

// Frames that change nothing only raise run_. For example, a key press, three equal frames and the
// release become "f k+A", "r 3" and "f k-A". The last_ values are updated only when a line is
// written, which suffices because an unchanged frame equals them already.
void RecordingWriter::Frame(float dt, const InputFrame& input, const ScreenFrame& screen) {
  if (!file_) return;
  ++frames_;
  std::vector<std::string> tokens = ScreenChange(lastScreen_, screen);
  const std::vector<std::string> inputTokens = EncodeInputChange(last_, input);
  tokens.insert(tokens.end(), inputTokens.begin(), inputTokens.end());
  if (dt != lastDt_) tokens.insert(tokens.begin(), "dt=" + HexFloat(dt));
  if (tokens.empty()) {
    // The reader refuses a run longer than kLongestRun, so a longer stretch is split over several
    // lines.
    if (++run_ >= kLongestRun) FlushRun();
    return;
  }
  FlushRun();
  std::string line = "f";
  for (const std::string& t : tokens) line += " " + t;
  Line(line);
  last_ = input;
  lastScreen_ = screen;
  lastDt_ = dt;
}

void RecordingWriter::Command(const std::string& line) {
  FlushRun();
  Line("do " + Escape(line));
}

// Readings that gave nothing are left out, and the stored reading number keeps the others in their
// place. The reader also requires at least one event or "x" after the number.
void RecordingWriter::NetEvents(uint64_t reading, const NetReading& what) {
  if (what.events.empty() && !what.connectFailed) return;
  FlushRun();
  std::string line = "n " + std::to_string(reading);
  if (what.connectFailed) line += " x";
  for (const auto& e : what.events) line += " " + EventToken(e);
  Line(line);
}

void RecordingWriter::Check(const StateCheck& check) {
  FlushRun();
  std::string line = "check " + std::to_string(check.frame) + " " + Hex64(check.hash);
  for (const auto& [name, value] : check.parts) line += " " + Escape(name) + "=" + Escape(value);
  Line(line);
}

// The end line carries the checksum of everything before it, not of itself. Line may fail and
// close the file on its own, hence the second test of file_. A repeated call does nothing.
void RecordingWriter::Close() {
  if (!file_) return;
  FlushRun();
  const uint64_t sum = checksum_;
  Line("end " + std::to_string(frames_) + " " + Hex64(sum));
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// ----- Reading --------------------------------------------------------------------------------

namespace {

// Splitting on whitespace makes empty fields vanish: "scene " gives one word, not two.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole text must be the number: "12x", " 12" and a value too large for T all fail.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// Hex64 pads to sixteen digits, so any other length means a damaged field.
bool ParseHex64(const std::string& text, uint64_t& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  return text.size() == 16 && ec == std::errc() && p == text.data() + text.size();
}

// The loop runs one step past the end to take the last key. Empty keys are refused, so "A,,B" and
// a trailing comma fail.
bool ParseKeys(const std::string& text, std::vector<std::string>& out) {
  out.clear();
  if (text == "-") return true;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == ',') {
      std::string key;
      if (!Unescape(std::string_view(text).substr(start, i - start), key) || key.empty()) return false;
      out.push_back(std::move(key));
      start = i + 1;
    }
  return true;
}

// Bytes are appended to out.data, so the caller passes a fresh event for each token. A packet
// token has an even length, two for "p:" and two per byte; "p:" alone is an empty packet.
bool ParseEvent(const std::string& token, net::TransportEvent& out) {
  if (token == "c") {
    out.kind = net::TransportEvent::Kind::Connected;
    return true;
  }
  if (token.rfind("d:", 0) == 0) {
    out.kind = net::TransportEvent::Kind::Disconnected;
    return Unescape(std::string_view(token).substr(2), out.reason);
  }
  if (token.rfind("p:", 0) != 0 || token.size() % 2 != 0) return false;
  out.kind = net::TransportEvent::Kind::Packet;
  for (size_t i = 2; i < token.size(); i += 2) {
    uint8_t b = 0;
    auto [p, ec] = std::from_chars(token.data() + i, token.data() + i + 2, b, 16);
    // The pointer test matters for text such as "0g", where from_chars succeeds after one digit.
    if (ec != std::errc() || p != token.data() + i + 2) return false;
    out.data.push_back(b);
  }
  return true;
}

// Splits at the first separator. In "1,2,3" the second number would stop before ",3", so the end
// test refuses it.
bool ParsePair(std::string_view text, char separator, int& a, int& b) {
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  auto [p1, e1] = std::from_chars(text.data(), text.data() + at, a);
  auto [p2, e2] = std::from_chars(text.data() + at + 1, text.data() + text.size(), b);
  return e1 == std::errc() && p1 == text.data() + at && e2 == std::errc() && p2 == text.data() + text.size();
}

bool ApplyScreenToken(std::string_view token, ScreenFrame& screen) {
  if (token.rfind("s=", 0) == 0) {
    const std::string_view rest = token.substr(2);
    // The full-screen flag is cut off at the last comma and the rest is read as a pair:
    // "1920,1080,1" gives true, then 1920 and 1080.
    const size_t last = rest.rfind(',');
    if (last == std::string_view::npos || (rest.substr(last + 1) != "0" && rest.substr(last + 1) != "1")) return false;
    screen.fullScreen = rest.substr(last + 1) == "1";
    return ParsePair(rest.substr(0, last), ',', screen.width, screen.height);
  }
  if (token.rfind("sd=", 0) == 0) return ParsePair(token.substr(3), ',', screen.desktop.first, screen.desktop.second);
  if (token.rfind("sm=", 0) != 0) return false;
  screen.modes.clear();
  std::string_view rest = token.substr(3);
  while (!rest.empty()) {
    // find returns npos for the last mode, and min turns that into the end of the text.
    const size_t end = std::min(rest.find(';'), rest.size());
    std::pair<int, int> mode;
    if (!ParsePair(rest.substr(0, end), 'x', mode.first, mode.second)) return false;
    screen.modes.push_back(mode);
    rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
  }
  return true;
}

// Reads the lines of the start, up to "start"; returns an error text or empty.
std::string ReadStartLine(const std::vector<std::string>& w, RecordingStart& s) {
  // The caller guarantees at least one word.
  const std::string& kind = w[0];
  // An empty text leaves its line with the name alone ("scene": the build list's first).
  if (w.size() == 1 && (kind == "game" || kind == "build" || kind == "scene")) return "";
  if (w.size() == 2 && kind == "game") return Unescape(w[1], s.game) ? "" : "a bad game version";
  if (w.size() == 2 && kind == "build") return Unescape(w[1], s.build) ? "" : "a bad build";
  // The comma operator stores the value and then returns the empty text, which means success; the
  // same form is used further down.
  if (w.size() == 2 && kind == "assets") return s.assets = w[1], "";
  if (w.size() == 2 && kind == "seed") return ParseNumber(w[1], s.seed) ? "" : "a bad seed";
  // A NaN step fails both comparisons and is refused along with zero, negative steps and steps
  // above one.
  if (w.size() == 2 && kind == "dt") return ParseHexFloat(w[1], s.dt) && s.dt > 0 && s.dt <= 1 ? "" : "a bad frame step";
  if (w.size() == 2 && kind == "scene") return Unescape(w[1], s.scene) ? "" : "a bad scene name";
  if (w.size() == 2 && kind == "touch" && (w[1] == "0" || w[1] == "1")) return s.touch = w[1] == "1", "";
  if (w.size() == 4 && kind == "pref") {
    std::string key;
    if (!Unescape(w[2], key)) return "a bad preference key";
    int32_t i = 0;
    float f = 0;
    std::string text;
    // The assigned type selects the variant's alternative, so the stored preference keeps the type
    // named on the line.
    if (w[1] == "int" && ParseNumber(w[3], i)) return s.prefs[key] = i, "";
    if (w[1] == "float" && ParseHexFloat(w[3], f)) return s.prefs[key] = f, "";
    if (w[1] == "string" && Unescape(w[3], text)) return s.prefs[key] = text, "";
    return "a bad preference";
  }
  if (kind == "bind" && w.size() == 4 && w[1] == "button") {
    std::pair<std::string, std::vector<std::string>> b;
    if (!Unescape(w[2], b.first) || !ParseKeys(w[3], b.second)) return "a bad button binding";
    s.buttons.push_back(std::move(b));
    return "";
  }
  if (kind == "bind" && w.size() == 5 && w[1] == "axis") {
    AxisKeys a;
    if (!Unescape(w[2], a.name) || !ParseKeys(w[3], a.negative) || !ParseKeys(w[4], a.positive)) return "a bad axis binding";
    s.axes.push_back(std::move(a));
    return "";
  }
  return "not a line of a recording's start";
}

// Takes the lines after the version line in order and fills the Recording it refers to, which must
// outlive it. It moves from start lines to run lines at "start", and accepts nothing after "end".
// An error text from any line ends the reading.
class Parser {
 public:
  explicit Parser(Recording& out) : out_(out) {}

  std::string Line(const std::string& line) {
    const std::vector<std::string> w = Words(line);
    if (w.empty()) return "an empty line";
    if (!started_) {
      if (w.size() == 1 && w[0] == "start") return started_ = true, "";
      return ReadStartLine(w, out_.start);
    }
    if (ended_) return "a line after the end mark";
    const std::string& kind = w[0];
    if (kind == "f") return Frame(w);
    if (kind == "r" && w.size() == 2) {
      int64_t n = 0;
      // The upper bound limits how many frames one short line can add.
      if (!ParseNumber(w[1], n) || n < 1 || n > kLongestRun) return "a bad run of frames";
      // A run repeats the last frame whole, so "f k+A" followed by "r 3" gives four frames with A
      // held. Before any frame there is only the start's step and empty input.
      const Recording::Step like = out_.frames.empty() ? Recording::Step{out_.start.dt, {}} : out_.frames.back();
      out_.frames.insert(out_.frames.end(), static_cast<size_t>(n), like);
      return "";
    }
    if (kind == "do" && w.size() == 2) {
      std::string command;
      if (!Unescape(w[1], command)) return "a bad command";
      // The key is the number of frames read so far: a command after five frames gets 5, the index
      // of the frame that follows it.
      out_.commands.emplace(static_cast<int64_t>(out_.frames.size()), command);
      return "";
    }
    if (kind == "n" && w.size() >= 3) return Net(w);
    if (kind == "check" && w.size() >= 3) return Check(w);
    if (kind == "end" && w.size() == 3) return End(w);
    return "not a line of a recording";
  }

  bool Started() const { return started_; }
  // To be called before each line with the sum of all bytes ahead of it, since End compares
  // against that value.
  void SetChecksumBeforeLine(uint64_t sum) { checksumBefore_ = sum; }

 private:
  // Starts from a copy of the previous frame and stores it only when every token was read, so a
  // bad line adds no frame.
  std::string Frame(const std::vector<std::string>& w) {
    Recording::Step step = out_.frames.empty() ? Recording::Step{out_.start.dt, {}} : out_.frames.back();
    for (size_t i = 1; i < w.size(); ++i) {
      // Tested before the input tokens, where "d" is the device kind and "dt=" would be refused.
      if (w[i].rfind("dt=", 0) == 0) {
        // Written as !(dt > 0) so that NaN is refused too; dt <= 0 would let it through.
        if (!ParseHexFloat(std::string_view(w[i]).substr(3), step.dt) || !(step.dt > 0) || step.dt > 1)
          return "a bad frame step";
        continue;
      }
      if (w[i].rfind("s", 0) == 0) {
        if (!ApplyScreenToken(w[i], step.screen)) return "a bad screen \"" + w[i] + "\"";
        continue;
      }
      if (auto e = ApplyInputToken(w[i], step.input); !e.empty()) return e;
    }
    out_.frames.push_back(std::move(step));
    return "";
  }

  std::string Net(const std::vector<std::string>& w) {
    uint64_t reading = 0;
    // A reading number may appear only once, as a second line would mix its events with the first.
    if (!ParseNumber(w[1], reading) || out_.net.count(reading)) return "a bad network reading";
    NetReading& what = out_.net[reading];
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i] == "x") {
        what.connectFailed = true;
        continue;
      }
      net::TransportEvent e;
      if (!ParseEvent(w[i], e)) return "a bad network event";
      what.events.push_back(std::move(e));
    }
    return "";
  }

  std::string Check(const std::vector<std::string>& w) {
    StateCheck c;
    if (!ParseNumber(w[1], c.frame) || !ParseHex64(w[2], c.hash)) return "a bad state check";
    for (size_t i = 3; i < w.size(); ++i) {
      // Escape encodes '=' in names and values, so the first bare one divides them.
      const size_t eq = w[i].find('=');
      std::pair<std::string, std::string> part;
      if (eq == std::string::npos || !Unescape(std::string_view(w[i]).substr(0, eq), part.first) ||
          !Unescape(std::string_view(w[i]).substr(eq + 1), part.second))
        return "a bad state check";
      c.parts.push_back(std::move(part));
    }
    // std::move is only a cast here; c.frame is still intact when it serves as the key. A later
    // check for the same frame replaces the earlier one.
    out_.checks[c.frame] = std::move(c);
    return "";
  }

  std::string End(const std::vector<std::string>& w) {
    int64_t frames = 0;
    uint64_t sum = 0;
    if (!ParseNumber(w[1], frames) || !ParseHex64(w[2], sum)) return "a bad end mark";
    // A wrong frame count is an error that stops the reading, while a wrong checksum only fills
    // damage and leaves the recording readable but not complete.
    if (frames != static_cast<int64_t>(out_.frames.size()))
      return "the end mark counts " + std::to_string(frames) + " frames, the file holds " +
             std::to_string(out_.frames.size());
    if (sum != checksumBefore_) out_.damage = "its checksum differs: the file was changed or damaged after it was written";
    ended_ = true;
    out_.complete = out_.damage.empty();
    return "";
  }

  Recording& out_;
  bool started_ = false, ended_ = false;
  uint64_t checksumBefore_ = 0;
};

}  // namespace

// Errors up to the prefix test leave out untouched; later ones leave it partly filled. A file that
// has started but has no end line is read without error, and End never gets to set complete.
std::string ReadRecording(const std::string& path, Recording& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return path + ": no such recording (a recording is a regular file)";
  // file_size returns the largest value on failure, so a file whose size cannot be found is
  // refused here as well.
  if (std::filesystem::file_size(path, ec) > kMaxRecordingBytes) return path + ": the file is too large for a recording";
  std::ifstream in(path, std::ios::binary);
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened ends up here, with its fail bit set and no end-of-file.
  if (!in.good() && !in.eof()) return path + ": cannot read the recording";
  const std::string first = "dreadmoor-recording ";
  if (contents.rfind(first, 0) != 0) return path + ": not a dreadmoor recording";
  out = Recording{};
  Parser parser(out);
  uint64_t sum = kChecksumStart;
  size_t start = 0;
  int number = 0;
  while (start < contents.size()) {
    ++number;
    const size_t end = contents.find('\n', start);
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (end == std::string::npos) return where + "the file is cut off in the middle of this line (truncated)";
    const std::string line = contents.substr(start, end - start);
    if (number == 1) {
      int version = 0;
      if (!ParseNumber(line.substr(first.size()), version)) return where + "not a dreadmoor recording";
      if (version != kFormatVersion)
        return where + "recording format " + std::to_string(version) + "; this game reads format " +
               std::to_string(kFormatVersion);
    } else {
      // Passed before the sum takes in this line, matching the value Close saved before writing
      // the end line.
      parser.SetChecksumBeforeLine(sum);
      if (auto e = parser.Line(line); !e.empty()) return where + e;
    }
    // Also runs for the version line, which the writer counts too; the + 1 takes in the newline.
    sum = Checksum(sum, contents.data() + start, end - start + 1);
    start = end + 1;
  }
  if (!parser.Started()) return path + ": the file is truncated: it ends before the run starts";
  return {};
}

}  // namespace dm::record
