/*
 * Reads a probe script and runs it against a game session, one command per line. Load turns the
 * file into tokenised lines, Run hands them to Execute in order, and Execute picks the command by
 * its first word, calling itself again for `client` and `await`. Input commands only set state;
 * the game moves on when Advance steps the session, so a press has to be followed by frames to be
 * seen. An empty string means success, and the first error ends the run. Lines from a recording go
 * through the same Execute, after a check that admits a few commands.
 */
#include "ProbeScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <variant>

#include "GameSession.h"
#include "ProbePath.h"
#include "ProbeWebFetcher.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/LevelData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace dm {

// Quotes have two uses. Around a whole argument they are dropped and the token is marked as
// quoted; as part of a path they stay, because the path parser needs them. On an error `out` keeps
// the tokens read so far.
std::string TokenizeProbeLine(const std::string& line, std::vector<ProbeToken>& out) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    ProbeToken token;
    // A token may start bare and continue into quotes (@"Press E To Get".active).
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] == '"') {
        // Nothing collected yet means the token opens with this quote. Whether the quotes enclose
        // all of it is known only after the closing one.
        const bool whole = token.text.empty();
        const bool keepQuotes = !whole;  // inside a path the quotes are part of the name syntax
        if (keepQuotes) token.text += '"';
        for (++i; i < line.size() && line[i] != '"'; ++i) {
          // A backslash keeps the next character as it is, except that \n is a line break.
          if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            token.text += line[i] == 'n' ? '\n' : line[i];
            continue;
          }
          token.text += line[i];
        }
        if (i >= line.size()) return "unterminated quote";
        if (keepQuotes) token.text += '"';
        ++i;
        // `"a b"` followed by a blank or the line's end becomes the text `a b`, marked as quoted.
        // `"a b".active` goes on after the quote, so the quotes are put back and the path parser
        // sees the name intact.
        if (whole && (i >= line.size() || line[i] == ' ' || line[i] == '\t')) token.quoted = true;
        else if (whole) token.text = '"' + token.text + '"';
      } else {
        token.text += line[i++];
      }
    }
    out.push_back(std::move(token));
  }
  return {};
}

namespace {

// Reads a whole script. Only a regular file of bounded size is a script: a FIFO would block
// the start for ever and /dev/zero would fill the memory, so both are refused before a read.
std::string ReadScriptFile(const std::string& path, std::string& out) {
  // Opening a FIFO without O_NONBLOCK waits for a writer; the type check comes right after.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return path + ": cannot open the script: " + std::strerror(errno);
  // The check runs on the open descriptor, so it describes the very file that is read, even if the
  // path is pointed elsewhere meanwhile. Errors from here on are stored and not returned at once,
  // so that every way out passes the close below.
  struct stat info {};
  std::string error;
  if (::fstat(fd, &info) != 0)
    error = path + ": cannot read the script: " + std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    error = path + ": a script must be a regular file";
  else if (info.st_size > static_cast<off_t>(kMaxProbeScriptBytes))
    error = path + ": the script is larger than " + std::to_string(kMaxProbeScriptBytes >> 20) + " MiB";
  char buffer[1 << 16];
  while (error.empty()) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal has delivered nothing and is tried again; 0 bytes means the
    // end of the file.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = path + ": cannot read the script: " + std::strerror(errno);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
    // A file that grows while it is read is held to the same bound.
    if (out.size() > kMaxProbeScriptBytes)
      error = path + ": the script is larger than " + std::to_string(kMaxProbeScriptBytes >> 20) + " MiB";
  }
  ::close(fd);
  return error;
}

}  // namespace

std::string ProbeScript::Load(const std::string& path) {
  path_ = path;
  std::string contents;
  if (auto e = ReadScriptFile(path, contents); !e.empty()) return e;
  std::istringstream in(contents);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // Blank and comment lines are counted although they are not kept, so that error messages give
    // the line as an editor shows it.
    ++number;
    ProbeLine line{number, text, {}};
    if (auto e = TokenizeProbeLine(text, line.tokens); !e.empty()) return path + ":" + std::to_string(number) + ": " + e;
    // Only a bare `#` at the start of the first token makes a comment; further along it is
    // ordinary text, as in `show Door#2.open`. The quoted test comes first because a quoted token
    // may be empty.
    if (line.tokens.empty() || (!line.tokens[0].quoted && line.tokens[0].text[0] == '#')) continue;
    lines_.push_back(std::move(line));
  }
  return {};
}

namespace {

// A value written in a script: none, true, false, a number, a [JSON list], or a string.
Value ParseLiteral(const ProbeToken& token) {
  // Quotes force a string: `"5"` and `"true"` stay text, while the bare words become a number and
  // a bool.
  if (token.quoted) return Value(token.text);
  const std::string& t = token.text;
  if (t == "none") return Value();
  if (t == "true") return Value(true);
  if (t == "false") return Value(false);
  // Text that opens like JSON but does not parse is no error; it falls through and ends as a plain
  // string.
  if (!t.empty() && (t[0] == '[' || t[0] == '{')) {
    Value v;
    if (ParseValueJson(t, v).empty()) return v;
  }
  // Integers are tried before floating point, so `3` is an integer and `3.0` a double. Both tries
  // must use up the whole text, so `3m` stays a string; so does `+3`, as from_chars takes no plus
  // sign.
  int64_t i = 0;
  if (auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), i); ec == std::errc() && p == t.data() + t.size())
    return Value(i);
  double d = 0;
  if (auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d); ec == std::errc() && p == t.data() + t.size())
    return Value(d);
  return Value(t);
}

// The expected value decides how to compare. A string also matches an object by its name, lists
// must agree in length and then element by element under these same rules, and an expected map
// matches nothing.
bool Matches(const Value& actual, const Value& expected) {
  // A reference to an object or component that is no longer there counts as none, so `expect
  // Door.target none` holds for a null reference as well as for no value.
  if (expected.IsNone())
    return actual.IsNone() || (actual.IsObject() && !actual.AsObject()) || (actual.IsComponent() && !actual.AsComponent());
  if (expected.IsBool()) return actual.IsBool() && actual.AsBool() == expected.AsBool();
  // The tolerance absorbs float rounding: against an expected 0.5, 0.50005 passes and 0.5002 does
  // not.
  if (expected.IsNumber()) return actual.IsNumber() && std::abs(actual.AsNumber() - expected.AsNumber()) <= 1e-4;
  if (expected.IsString()) {
    if (actual.IsString()) return actual.AsString() == expected.AsString();
    if (SceneObject* o = actual.AsObject()) return o->name == expected.AsString();
    return false;
  }
  if (expected.IsList()) {
    if (!actual.IsList() || actual.AsList().size() != expected.AsList().size()) return false;
    for (size_t i = 0; i < expected.AsList().size(); ++i)
      if (!Matches(actual.AsList()[i], expected.AsList()[i])) return false;
    return true;
  }
  return false;
}

// A missing key gives none. A stored value is never none, so callers can use that to tell an
// absent key from an empty string.
Value PrefValue(const PreferenceStore& prefs, const std::string& key) {
  const PreferenceMap entries = prefs.Entries();
  auto it = entries.find(key);
  if (it == entries.end()) return Value();
  if (const auto* i = std::get_if<int32_t>(&it->second)) return Value(static_cast<int>(*i));
  if (const auto* f = std::get_if<float>(&it->second)) return Value(*f);
  return Value(std::get<std::string>(it->second));
}

bool ParseCount(const std::string& text, long& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && out >= 0;
}

}  // namespace

// Stops early once the session wants to quit. Called with 0 frames it steps nothing and releases
// nothing, so a pending tap stays down until a later call.
void ProbeScript::Advance(GameSession& session, long frames) {
  for (long f = 0; f < frames && !session.QuitRequested(); ++f) {
    session.Step();
    // Taps are let go after the first step, so the game sees them held for exactly one frame. `tap
    // Fire` then `frames 3` runs one frame with the button down and two with it up.
    if (f == 0) {
      for (auto& [client, name] : tappedButtons_) session.Client(client).input().SetButton(name, false);
      for (auto& [client, key] : tappedKeys_) session.Client(client).input().SetKey(key, false);
      tappedButtons_.clear();
      tappedKeys_.clear();
    }
    if (session.QuitRequested()) return;
  }
}

namespace {

// The commands that act on the game other than through its input (which a recording keeps
// anyway): a recording keeps these lines, to run them again where they ran.
bool ActsBesideInput(const std::string& command) {
  return command == "load" || command == "pref" || command == "call" || command == "set" || command == "web";
}

}  // namespace

std::string ProbeScript::RunRecordedLine(GameSession& session, const std::string& source) {
  ProbeLine line{0, source, {}};
  if (auto e = TokenizeProbeLine(source, line.tokens); !e.empty()) return e;
  // Only what a recording writes: a file from elsewhere may not take a screenshot over a
  // file of the player's, or run anything else a script can.
  const bool firstClient = line.tokens.size() >= 3 && line.tokens[0].text == "client" && line.tokens[1].text == "1";
  const size_t first = firstClient ? 2 : 0;
  // The size test also refuses an empty line, and keeps the lookup of the command within the
  // tokens.
  if (line.tokens.size() <= first || !ActsBesideInput(line.tokens[first].text))
    return "a recording runs only load, pref, call, set and web commands";
  return Execute(session, 0, line, first);
}

// `first` is where the command starts in the tokens, so a prefix can be skipped without copying
// the line. For `client 2 load Intro` the inner call gets client 1 and first 2, and arg(0) is
// `load`.
std::string ProbeScript::Execute(GameSession& session, size_t client, const ProbeLine& line, size_t first) {
  const auto& t = line.tokens;
  const size_t argc = t.size() - first;
  auto arg = [&](size_t i) -> const std::string& { return t[first + i].text; };
  const std::string& command = arg(0);
  // Noted before the command runs, so a line that then fails is recorded too. With a `client 1`
  // prefix the outer call sees `client` and records nothing; the inner call records the line once.
  if (client == 0 && ActsBesideInput(command))
    if (RunRecorder* recorder = session.recorder()) recorder->Command(line.source);
  World& world = session.Client(client);
  auto need = [&](size_t n, const char* usage) -> std::string {
    // argc includes the command itself, hence n + 1. Missing and surplus arguments both give the
    // usage text, which also catches an unquoted text with spaces.
    return argc == n + 1 ? std::string() : std::string("usage: ") + usage;
  };

  if (command == "client") {
    long k = 0;
    // Scripts count clients from 1 and the session from 0, so K is checked against the client
    // count before 1 is taken off.
    if (argc < 3 || !ParseCount(arg(1), k) || k < 1 || static_cast<size_t>(k) > session.ClientCount())
      return "usage: client K COMMAND (K from 1 to " + std::to_string(session.ClientCount()) + ")";
    return Execute(session, static_cast<size_t>(k - 1), line, first + 2);
  }
  if (command == "frames" || command == "wait") {
    if (auto e = need(1, "frames N | wait SECONDS"); !e.empty()) return e;
    long frames = 0;
    if (command == "frames") {
      if (!ParseCount(arg(1), frames)) return "frames needs a count";
    } else {
      const Value seconds = ParseLiteral(t[first + 1]);
      if (!seconds.IsNumber() || seconds.AsNumber() < 0) return "wait needs seconds";
      // Rounded to the nearest whole frame: at 1/60 s per frame, `wait 0.5` is 30 frames, and
      // `wait 0.005` is 0.3 of one, which rounds to none.
      frames = std::lround(seconds.AsNumber() / session.FrameTime());
    }
    Advance(session, frames);
    return {};
  }
  if (command == "autoplay") {
    if (argc != 2 || (arg(1) != "on" && arg(1) != "off")) return "usage: autoplay on|off";
    session.SetAutoplay(client, arg(1) == "on");
    return {};
  }
  if (command == "screenshot") {
    if (auto e = need(1, "screenshot FILE"); !e.empty()) return e;
    return session.Screenshot(arg(1));
  }
  if (command == "load") {
    if (auto e = need(1, "load SCENE"); !e.empty()) return e;
    return world.scenes().LoadSceneNow(arg(1));
  }
  if (command == "pref") {
    PreferenceStore& prefs = world.prefs();
    if (argc == 3 && arg(1) == "delete") return prefs.DeleteKey(arg(2)), std::string();
    if (argc != 4) return "usage: pref int|float|string KEY VALUE | pref delete KEY";
    // The literal matters for int and float. `pref int` refuses `3.0` because that parses as a
    // double, while `pref string` stores the token's own text, so `pref string K 5` keeps the
    // string `5`.
    const Value v = ParseLiteral(t[first + 3]);
    if (arg(1) == "int" && v.IsInt()) prefs.SetInt(arg(2), static_cast<int32_t>(v.AsInt()));
    else if (arg(1) == "float" && v.IsNumber()) prefs.SetFloat(arg(2), static_cast<float>(v.AsNumber()));
    else if (arg(1) == "string") prefs.SetString(arg(2), arg(3));
    else return "pref " + arg(1) + " cannot store " + v.Describe();
    return {};
  }
  if (command == "press" || command == "release" || command == "tap") {
    if (auto e = need(1, "press|release|tap NAME"); !e.empty()) return e;
    // An unknown name is an error here, so a misspelt button fails on its own line and not at some
    // later expectation.
    if (!world.input().HasButton(arg(1))) return "no input button named " + arg(1);
    world.input().SetButton(arg(1), command != "release");
    if (command == "tap") tappedButtons_.emplace_back(client, arg(1));
    return {};
  }
  if (command == "key") {
    // A tap by default; "down" holds the raw key until "up" (a movement key held for a while).
    if (argc != 2 && argc != 3) return "usage: key KEY [down|up]";
    const std::string how = argc == 3 ? arg(2) : std::string();
    if (!how.empty() && how != "down" && how != "up") return "key KEY [down|up]: \"" + how + "\" is neither";
    // Both a tap and `down` set the key. They differ in the next line, where only the tap is
    // queued for release.
    world.input().SetKey(arg(1), how != "up");
    if (how.empty()) tappedKeys_.emplace_back(client, arg(1));
    return {};
  }
  if (command == "type") {
    if (auto e = need(1, "type TEXT"); !e.empty()) return e;
    world.input().AddText(arg(1));
    return {};
  }
  if (command == "axis") {
    if (auto e = need(2, "axis NAME VALUE"); !e.empty()) return e;
    if (!world.input().HasAxis(arg(1))) return "no input axis named " + arg(1);
    const Value v = ParseLiteral(t[first + 2]);
    if (!v.IsNumber()) return "axis needs a number";
    world.input().SetAxis(arg(1), static_cast<float>(v.AsNumber()));
    return {};
  }
  if (command == "call") {
    if (argc < 2) return "usage: call TARGET.Method [ARG...]";
    Component* target = nullptr;
    std::string method;
    if (auto e = ResolveMethod(world, arg(1), target, method); !e.empty()) return e;
    std::vector<Value> args;
    for (size_t i = first + 2; i < t.size(); ++i) args.push_back(ParseLiteral(t[i]));
    return world.CallMethod(*target, method, args);
  }
  if (command == "set") {
    if (auto e = need(2, "set TARGET.PATH VALUE"); !e.empty()) return e;
    return AssignPath(world, arg(1), ParseLiteral(t[first + 2]));
  }
  if (command == "web") {
    // The answers can be scripted only when the world was given the probe's fetcher; with another
    // one the cast gives null.
    auto* web = dynamic_cast<ProbeWebFetcher*>(&world.web());
    if (!web) return "this world's web fetcher cannot be scripted";
    if (argc == 4 && arg(1) == "answer") return web->Answer(arg(2), arg(3)), std::string();
    if (argc == 3 && arg(1) == "fail") return web->Fail(arg(2), "failed by the probe"), std::string();
    return "usage: web answer URL TEXT | web fail URL";
  }
  if (command == "show") {
    if (auto e = need(1, "show TARGET.PATH"); !e.empty()) return e;
    Value v;
    if (auto e = EvaluatePath(world, arg(1), v); !e.empty()) return e;
    session.Print(arg(1) + " = " + v.Describe());
    return {};
  }
  if (command == "await") {
    // await <what expect takes> SECONDS: advance frame by frame until the expectation holds.
    if (argc < 4) return "usage: await <expectation> SECONDS";
    const Value limit = ParseLiteral(t.back());
    if (!limit.IsNumber() || limit.AsNumber() < 0) return "await needs a time limit in seconds last";
    ProbeLine expectation = line;
    // Rewrites the line as a plain expectation: `await Door.open true 5` becomes `expect Door.open
    // true`, with the limit and any `client K` prefix dropped. The inner calls therefore start at
    // token 0.
    expectation.tokens.assign(t.begin() + static_cast<long>(first), t.end() - 1);
    expectation.tokens[0].text = "expect";
    const long frames = std::lround(limit.AsNumber() / session.FrameTime());
    // Tested once before any frame runs, so a limit of 0 checks the present state. At 1/60 s per
    // frame a limit of 5 allows 300 further tries. Any error counts as not yet true, including a
    // missing object, so this can also wait for one to appear.
    std::string error = Execute(session, client, expectation, 0);
    for (long f = 0; !error.empty() && f < frames && !session.QuitRequested(); ++f) {
      Advance(session, 1);
      error = Execute(session, client, expectation, 0);
    }
    return error.empty() ? error : error + " (still, after " + t.back().text + " s)";
  }
  if (command == "expect") {
    if (argc < 2) return "usage: expect ...";
    const std::string& what = arg(1);
    if (what == "scene") {
      if (auto e = need(2, "expect scene NAME"); !e.empty()) return e;
      const std::string& actual = world.scenes().ActiveSceneName();
      return actual == arg(2) ? std::string() : "the scene is \"" + actual + "\"";
    }
    if (what == "tag") {
      long n = 0;
      if (argc != 4 || !ParseCount(arg(3), n)) return "usage: expect tag TAG N";
      const size_t actual = world.FindObjectsWithTag(arg(2)).size();
      return actual == static_cast<size_t>(n) ? std::string() : "found " + std::to_string(actual) + " active objects tagged " + arg(2);
    }
    if (what == "pref") {
      if (argc != 4) return "usage: expect pref KEY VALUE | expect pref KEY absent";
      const Value actual = PrefValue(world.prefs(), arg(2));
      // Bare `absent` asks for no entry at all; quoted, it is an ordinary string to compare with
      // the stored one.
      if (arg(3) == "absent" && !t[first + 3].quoted)
        return actual.IsNone() ? std::string() : "the key holds " + actual.Describe();
      // Checked before the comparison, so `expect pref K none` fails on a missing key; `absent` is
      // the word for that.
      if (actual.IsNone()) return "the key is absent";
      return Matches(actual, ParseLiteral(t[first + 3])) ? std::string() : "the key holds " + actual.Describe();
    }
    if (what == "log") {
      if (auto e = need(2, "expect log \"LINE\""); !e.empty()) return e;
      return world.log().Contains(arg(2)) ? std::string() : "no such log line";
    }
    // Any other word is taken as a path. A target that shares its name with one of the keywords
    // above, such as `scene`, is not reached from here.
    if (auto e = need(2, "expect TARGET.PATH VALUE"); !e.empty()) return e;
    Value actual;
    if (auto e = EvaluatePath(world, what, actual); !e.empty()) return e;
    const Value expected = ParseLiteral(t[first + 2]);
    return Matches(actual, expected) ? std::string() : "got " + actual.Describe() + ", expected " + expected.Describe();
  }
  return "unknown command \"" + command + "\"";
}

int ProbeScript::Run(GameSession& session) {
  for (const ProbeLine& line : lines_) {
    std::string error;
    // Exceptions from a command become ordinary failure texts, so they too are reported with the
    // script's line and end in status 1.
    try {
      error = Execute(session, 0, line, 0);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!error.empty()) {
      session.Print("probe failed at " + path_ + ":" + std::to_string(line.number) + ": " + line.source + "\n    " + error);
      return 1;
    }
    // A quit with a failure reason fails the run. Without one, the script ends here as passed and
    // the lines after this one are not run.
    if (session.QuitRequested()) {
      if (const std::string why = session.FailureReason(); !why.empty()) {
        session.Print("probe stopped at " + path_ + ":" + std::to_string(line.number) + ": " + why);
        return 1;
      }
      break;
    }
  }
  // The count is of the lines kept by Load, without blanks and comments, and is the same when a
  // quit ended the run early.
  session.Print("probe passed: " + path_ + " (" + std::to_string(lines_.size()) + " commands)");
  return 0;
}

}  // namespace dm
