// The recording file: what is written reads back the same to the bit, standing still costs a
// line a second, and a damaged or cut file is refused with what is wrong.

#include "engine/record/RecordingFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/record/InputFrameCodec.h"

namespace dm::record {
namespace {

// Gives each test a directory of its own and a filled-in run header. Tests write through
// RecordingWriter and read back with ReadRecording, or pass the raw text through Contents and
// Write to damage it in between.
class RecordingFileTest : public ::testing::Test {
 protected:
  RecordingFileTest() {
    // The test's name is part of the directory, so different tests run at the same time never
    // share a file. The test info is there to ask because gtest builds the fixture while its test
    // is current.
    dir = std::filesystem::temp_directory_path() /
          ("dm-recording-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    path = (dir / "run.dmrec").string();
    start.game = "1.5";
    start.build = "test build";
    start.assets = "0123456789abcdef";
    start.seed = 42;
    start.scene = "MENU";
    // One preference of each type. 0.1f has no exact binary value, so rounding in the text would
    // show, and the nickname holds a space, a percent and an equals sign to exercise escaping.
    start.prefs = {{"Difficulty", int32_t{2}}, {"Sensitivity", 0.1f}, {"NickName", std::string("Pogrel 7 %=x")}};
    // A button with no keys bound must come back with an empty list, not vanish.
    start.buttons = {{"Fire1", {"mouse 0", "left ctrl"}}, {"Nothing", {}}};
    start.axes = {{"Horizontal", {"a", "left"}, {"d", "right"}}};
  }
  ~RecordingFileTest() override { std::filesystem::remove_all(dir); }

  std::string Contents() const {
    // Binary mode keeps line ends as they are on disk, so offsets found in the text match the
    // file.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // ReadRecording opens the path.
  void Write(const std::string& contents) const { std::ofstream(path, std::ios::binary | std::ios::trunc) << contents; }

  std::filesystem::path dir;
  std::string path;
  RecordingStart start;
};

InputFrame Busy() {
  InputFrame f;
  f.keys = {"w", "left shift"};
  f.buttons = {"Fire1"};
  f.axes = {{"Horizontal", 0.1f}};
  f.padAxes = {{"left x", -0.75f}};
  // -1e-30f would turn into zero if written with a fixed number of decimals.
  f.mouseDelta = {3.0f, -1e-30f};
  f.mousePosition = {640.5f, 0.1f};
  f.text = "hola, señor: 100% = \"sí\"";
  f.touches = {{1, {10.0f, 20.0f}, {0.5f, -0.25f}, Touch::Phase::Moved}};
  f.lastDevice = InputDevice::Gamepad;
  return f;
}

TEST_F(RecordingFileTest, WhatIsWrittenReadsBackTheSame) {
  RecordingWriter writer;
  ASSERT_EQ(writer.Open(path, start), "");
  writer.Command("load MENU");
  const ScreenFrame screen{1920, 1080, true, {{640, 360}, {1920, 1080}}, {1920, 1080}};
  writer.Frame(start.dt, InputFrame{}, ScreenFrame{});
  writer.Frame(start.dt, Busy(), screen);
  // A failed connect with no events still counts as something that happened, so it must be stored
  // under frame 0.
  writer.NetEvents(0, NetReading{{}, true});
  net::TransportEvent packet{net::TransportEvent::Kind::Packet, {0, 1, 254, 255}, ""};
  net::TransportEvent lost{net::TransportEvent::Kind::Disconnected, {}, "timed out, twice"};
  writer.NetEvents(3, NetReading{{packet, lost}, false});
  writer.NetEvents(4, NetReading{});  // nothing happened: nothing written
  // The screen stays as in the frame before while input and dt change, so reading must carry the
  // one over and clear the other.
  writer.Frame(0.033f, InputFrame{}, screen);
  // Commands are keyed by the number of frames written before them: the first comes back under 0,
  // this one under 3.
  writer.Command("call MenuPrincipal.Campaign");
  writer.Check(StateCheck{3, 0xfeedfacecafebeefull, {{"scene", "Campaña"}, {"position", "1,2 3"}}});
  writer.Close();

  Recording r;
  ASSERT_EQ(ReadRecording(path, r), "");
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.damage, "");
  EXPECT_EQ(r.start.game, "1.5");
  EXPECT_EQ(r.start.build, "test build");
  EXPECT_EQ(r.start.seed, 42u);
  EXPECT_EQ(r.start.prefs, start.prefs);
  EXPECT_EQ(r.start.buttons, start.buttons);
  ASSERT_EQ(r.start.axes.size(), 1u);
  EXPECT_EQ(r.start.axes[0].positive, start.axes[0].positive);
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_EQ(r.frames[0].input, InputFrame{});
  EXPECT_EQ(r.frames[1].input, Busy());
  EXPECT_EQ(r.frames[0].screen, ScreenFrame{});
  EXPECT_EQ(r.frames[1].screen, screen);
  EXPECT_EQ(r.frames[2].screen, screen);
  EXPECT_EQ(r.frames[1].dt, start.dt);
  EXPECT_EQ(r.frames[2].dt, 0.033f);
  EXPECT_EQ(r.frames[2].input, InputFrame{});
  ASSERT_EQ(r.commands.size(), 2u);
  EXPECT_EQ(r.commands.find(0)->second, "load MENU");
  EXPECT_EQ(r.commands.find(3)->second, "call MenuPrincipal.Campaign");
  // Three readings were passed in, but the empty one for frame 4 leaves no entry.
  ASSERT_EQ(r.net.size(), 2u);
  EXPECT_TRUE(r.net[0].connectFailed);
  ASSERT_EQ(r.net[3].events.size(), 2u);
  EXPECT_EQ(r.net[3].events[0].data, packet.data);
  EXPECT_EQ(r.net[3].events[1].reason, "timed out, twice");
  // Asserted first because indexing the map with a missing key would insert an empty check, whose
  // parts could not be indexed.
  ASSERT_EQ(r.checks.count(3), 1u);
  EXPECT_EQ(r.checks[3].hash, 0xfeedfacecafebeefull);
  EXPECT_EQ(r.checks[3].parts[0].second, "Campaña");
}

TEST_F(RecordingFileTest, FramesThatChangeNothingCostOneLineASecond) {
  RecordingWriter writer;
  ASSERT_EQ(writer.Open(path, start), "");
  InputFrame held;
  held.keys = {"w"};
  for (int i = 0; i < 600; ++i) writer.Frame(start.dt, held, ScreenFrame{});
  writer.Close();
  const std::string text = Contents();
  // The header's length depends on the settings, so counting begins at the start line: 1 start + 1
  // input + 600 / 60 = 10 runs + 1 end = 13 lines.
  const auto body = text.substr(text.find("start\n"));
  EXPECT_LE(std::count(body.begin(), body.end(), '\n'), 13) << body;  // start, f, ten runs of 60, end
  Recording r;
  ASSERT_EQ(ReadRecording(path, r), "");
  ASSERT_EQ(r.frames.size(), 600u);
  EXPECT_EQ(r.frames.back().input, held);
}

TEST_F(RecordingFileTest, DamagedOrCutFilesAreNamed) {
  RecordingWriter writer;
  ASSERT_EQ(writer.Open(path, start), "");
  writer.Frame(start.dt, Busy(), ScreenFrame{});
  writer.Frame(start.dt, InputFrame{}, ScreenFrame{});
  writer.Close();
  const std::string whole = Contents();
  // Searched from the back, so the same letters earlier in the file are not taken for the end
  // mark.
  const size_t endLine = whole.rfind("end ");
  std::string flipped = whole;
  // k+w turns into k+s, a well-formed token of the same length, so the file still reads and only
  // the damage text tells of the change.
  flipped[whole.find("k+w")] = 'k', flipped[whole.find("k+w") + 2] = 's';  // another key than was pressed
  std::string version = whole;
  // 21 is the length of the text searched for, so just the format digit changes.
  version.replace(version.find("dreadmoor-recording 1"), 21, "dreadmoor-recording 9");

  struct Case {
    const char* name;
    std::string contents;
    std::string error;  // a part of the refusal; empty: read, with the flags below
    bool complete = false;
    bool damaged = false;
  };
  // Cases with an error text must be refused. The other two must read: a missing end mark leaves
  // complete false without damage, and a changed byte sets damage. Cutting at endLine keeps the
  // newline before it, so an appended line stands on its own.
  const std::vector<Case> cases = {
      {"cut inside a line", whole.substr(0, whole.size() - 5), "cut off in the middle of this line (truncated)"},
      {"cut before the start", whole.substr(0, whole.find("start\n")), "it ends before the run starts"},
      {"without its end mark", whole.substr(0, endLine), "", false, false},
      {"a changed byte", flipped, "", false, true},
      {"another format", version, "recording format 9; this game reads format 1"},
      {"not a recording", "hello\n", "not a dreadmoor recording"},
      {"an unknown line", whole.substr(0, endLine) + "zzz 1\n", ":18: not a line of a recording"},
      {"a bad float", whole.substr(0, endLine) + "f m=0x1p+0,pear\n", "unreadable input \"m=0x1p+0,pear\""},
      {"a lying end mark", whole.substr(0, endLine) + "end 7 0000000000000000\n", "counts 7 frames, the file holds 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.contents);
    Recording r;
    const std::string error = ReadRecording(path, r);
    if (!c.error.empty()) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // After a refusal the contents of r are not looked at.
      continue;
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(r.complete, c.complete);
    EXPECT_EQ(!r.damage.empty(), c.damaged) << r.damage;
  }
}

TEST(InputFrameCodec, EscapesAndFloatsComeBackExactly) {
  // The last text holds control characters and a lone 0xff, which is not valid UTF-8, so escaping
  // has to work on bytes.
  for (const std::string text : {std::string(""), std::string("a b%c=d:e,f;g"), std::string("\n\t\x01\xff ñ")}) {
    std::string back;
    ASSERT_TRUE(Unescape(Escape(text), back));
    EXPECT_EQ(back, text);
    EXPECT_EQ(Escape(text).find(' '), std::string::npos);
  }
  // A percent sign needs two hex digits after it: here none, one, and two that are not hex.
  for (const char* bad : {"%", "%4", "%zz"}) {
    std::string out;
    EXPECT_FALSE(Unescape(bad, out)) << bad;
  }
  for (float v : {0.1f, -0.0f, 1e-30f, 1.0f / 60.0f, 3.4e38f}) {
    float back = 0;
    ASSERT_TRUE(ParseHexFloat(HexFloat(v), back));
    // Bits are compared because -0.0f == 0.0f holds, so a lost sign would pass a plain comparison.
    EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v));
  }
  InputFrame frame;
  // ApplyInputToken returns an empty text on success, so anything else means the token was
  // refused.
  EXPECT_NE(ApplyInputToken("k+", frame), "");
  EXPECT_NE(ApplyInputToken("d=2", frame), "");
  EXPECT_NE(ApplyInputToken("u=1,0x0p+0", frame), "");
}

}  // namespace
}  // namespace dm::record
