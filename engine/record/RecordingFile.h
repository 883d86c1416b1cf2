#pragma once
// A recording: what makes one run of the game happen, so that it can be played again. It is
// a line file, written and flushed line by line as the run goes (a crash keeps what was
// played), read whole before a replay starts:
//
//   dreadmoor-recording 1            the format, then the start of the run:
//   game VERSION                     the game that wrote it (a replay needs the same)
//   build TEXT                       its build (told, not checked)
//   assets HASH                      the level data's hash (a replay needs the same)
//   seed N, dt F, scene NAME, touch 0|1
//   pref int|float|string KEY VALUE  every preference as the run found it
//   bind button NAME KEYS            the controls as bound (KEYS: comma-separated, or -)
//   bind axis NAME NEGATIVE POSITIVE
//   start
//   f [dt=F] [s=W,H,FULL] [sm=WxH;...] [sd=W,H] TOKEN...
//                                    one frame: its time step, the screen's size and full-screen
//                                    flag, the display's modes and the desktop's size, each when
//                                    it changed (the window sets them), and the input's changes
//                                    (InputFrameCodec.h); "f" alone repeats the last
//   r N                              N frames like the one before
//   do LINE                          a probe command that ran before the next frame
//   n READING EVENT...               what the network gave at its READINGth reading (NetTape.h),
//                                    when it was anything: c (connected), d:REASON, p:HEXBYTES,
//                                    x (a connection that could not even start)
//   check FRAME HASH NAME=VALUE...   the state after that frame (WorldDigest.h)
//   end FRAMES CHECKSUM              the end of a whole run: its frame count and a checksum
//                                    of every byte before this line
//
// Names and values are percent-escaped as in InputFrameCodec.h; floats are hexadecimal.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/record/NetTape.h"
#include "engine/prefs/PreferenceValue.h"

namespace dm::record {

constexpr int kFormatVersion = 1;
// Frames like the last are counted and written as one "r" line at most this many at a time,
// so a crash loses at most this many frames of standing still.
constexpr int64_t kLongestRun = 60;

// What the window tells the game of the screen (engine/render/Display.h): the game lays its
// interface out by it, so a replay puts it back as it was.
struct ScreenFrame {
  int width = 0, height = 0;  // 0: as the run started (headless: as the preferences say)
  bool fullScreen = false;
  std::vector<std::pair<int, int>> modes;
  std::pair<int, int> desktop{0, 0};
  bool operator==(const ScreenFrame&) const = default;
};

struct AxisKeys {
  std::string name;
  std::vector<std::string> negative, positive;
};

struct RecordingStart {
  std::string game, build, assets;
  uint64_t seed = 1;
  float dt = 1.0f / 60.0f;
  std::string scene;
  bool touch = false;
  PreferenceMap prefs;
  std::vector<std::pair<std::string, std::vector<std::string>>> buttons;
  std::vector<AxisKeys> axes;
};

// What the state was after a frame: a hash of everything, and the readable parts a player
// would name when two runs part ways (positions, health, bananas, zombies).
struct StateCheck {
  int64_t frame = 0;
  uint64_t hash = 0;
  std::vector<std::pair<std::string, std::string>> parts;
};

class RecordingWriter {
 public:
  ~RecordingWriter();
  // Creates the file and writes the start; returns an error text or empty.
  std::string Open(const std::string& path, const RecordingStart& start);
  bool IsOpen() const { return file_ != nullptr; }
  void Frame(float dt, const InputFrame& input, const ScreenFrame& screen);
  void Command(const std::string& line);
  void NetEvents(uint64_t reading, const NetReading& what);
  void Check(const StateCheck& check);
  // Writes the end mark and closes the file.
  void Close();
  int64_t Frames() const { return frames_; }
  // Why writing stopped (a full disk), once; the run plays on unrecorded.
  std::string TakeFailure() { return std::exchange(failure_, {}); }

 private:
  void Line(const std::string& text);
  void FlushRun();

  std::FILE* file_ = nullptr;
  std::string path_, failure_;
  uint64_t checksum_ = 14695981039346656037ull;  // kChecksumStart
  int64_t frames_ = 0, run_ = 0;
  InputFrame last_;
  ScreenFrame lastScreen_;
  float lastDt_ = 0.0f;
};

struct Recording {
  struct Step {
    float dt = 0.0f;
    InputFrame input;
    ScreenFrame screen;
  };
  RecordingStart start;
  std::vector<Step> frames;
  std::multimap<int64_t, std::string> commands;  // run before frame N (0-based)
  std::map<uint64_t, NetReading> net;           // by reading, counted from 0
  std::map<int64_t, StateCheck> checks;          // after frame N (1-based count of frames run)
  bool complete = false;                          // the end mark was there and agreed
  // Why the end mark disagrees with the file (changed or damaged after it was written), or
  // empty. Kept apart so that a replay names another game or other level data first.
  std::string damage;
};

// The largest recording read: an hour of play with a busy room is well under this.
constexpr uint64_t kMaxRecordingBytes = 1ull << 30;

// Reads a whole recording; returns an error text naming the file and what is wrong, or empty.
// A file without its end mark is read (complete stays false), one whose checksum disagrees
// too (damage says so); one cut off inside a line or with an unreadable line is refused.
std::string ReadRecording(const std::string& path, Recording& out);

// The running checksum of recording files (64-bit FNV-1a).
uint64_t Checksum(uint64_t hash, const void* data, size_t size);
constexpr uint64_t kChecksumStart = 14695981039346656037ull;
std::string Hex64(uint64_t value);

}  // namespace dm::record
