/*
 * Writes a report with the last log lines and a backtrace when the program dies of a fatal signal.
 * Install stores the path and sets the handlers, and Remember feeds log lines into a fixed ring
 * while the program runs. The handler reads both from static storage, because the heap may be
 * damaged by then. At a later start, TakeEarlierReport moves the old report aside, which has to
 * happen before another crash overwrites it.
 */
#include "CrashReport.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "BuildInfo.h"
#include "LogFile.h"

namespace dm {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;

// Fixed storage the handler can read without allocating.
char gPath[4096];
// A ring of lines, each with one byte more for the ending zero. gNextLine counts every line ever
// remembered, and its remainder picks the slot.
char gLines[CrashReport::kKeptLines][CrashReport::kLineBytes + 1];
std::atomic<unsigned> gNextLine{0};
volatile sig_atomic_t gHandling = 0;

void Put(int fd, const char* text) {
  // write may take only part of the text, so the loop goes on from where it stopped. On an error
  // it gives up, as there is nowhere to report it.
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void PutLines(int fd) {
  const unsigned next = gNextLine.load();
  const unsigned kept = CrashReport::kKeptLines;
  // Runs from the oldest kept line to the newest. Were 4 lines kept and 10 written, i would go
  // from 6 to 9, through slots 2, 3, 0 and 1.
  for (unsigned i = next > kept ? next - kept : 0; i < next; ++i) {
    Put(fd, "  ");
    Put(fd, gLines[i % kept]);
    Put(fd, "\n");
  }
}

// "function at file:line" for an address, from the debug information of the module it is in.
void PutFrame(int fd, Dwfl* dwfl, int index, uintptr_t address) {
  char head[64];
  std::snprintf(head, sizeof head, "  #%-2d 0x%016" PRIxPTR " ", index, address);
  Put(fd, head);
  // A return address points after the call; the call itself is what the line should name.
  const Dwarf_Addr at = index > 0 ? address - 1 : address;
  Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, at) : nullptr;
  const char* name = module ? dwfl_module_addrname(module, at) : nullptr;
  int status = -1;
  // Gives null for names that are not mangled C++, such as C functions; the raw name is printed
  // then.
  char* demangled = name ? abi::__cxa_demangle(name, nullptr, nullptr, &status) : nullptr;
  Put(fd, demangled ? demangled : name ? name : "??");
  std::free(demangled);
  if (Dwfl_Line* line = module ? dwfl_module_getsrc(module, at) : nullptr) {
    int number = 0;
    if (const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
      char where[32];
      std::snprintf(where, sizeof where, ":%d", number);
      Put(fd, " at ");
      Put(fd, file);
      Put(fd, where);
    }
  } else if (module) {
    const char* file = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (file) {
      Put(fd, " in ");
      Put(fd, file);
    }
  }
  Put(fd, "\n");
}

void PutBacktrace(int fd) {
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};
  Dwfl* dwfl = dwfl_begin(&callbacks);
  // If the process's modules cannot be listed, dwfl is dropped and the frames are printed as bare
  // addresses.
  if (dwfl && (dwfl_linux_proc_report(dwfl, ::getpid()) != 0 || dwfl_report_end(dwfl, nullptr, nullptr) != 0)) {
    dwfl_end(dwfl);
    dwfl = nullptr;
  }
  // The first frames are this handler's own and the kernel's signal return.
  for (int i = 0; i < count; ++i) PutFrame(fd, dwfl, i, reinterpret_cast<uintptr_t>(frames[i]));
  if (dwfl) dwfl_end(dwfl);
}

void OnFatalSignal(int number) {
  // Follows the shell's convention for death by signal: SIGSEGV, 11 on Linux, gives 139.
  if (gHandling) ::_exit(128 + number);  // a crash inside the report: give up at once
  gHandling = 1;
  ::alarm(10);
  const int fd = ::open(gPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    Put(fd, "dreadmoor ");
    Put(fd, kGameVersion);
    Put(fd, " (");
    Put(fd, kBuildDescription);
    Put(fd, ") stopped by ");
    // sigabbrev_np gives "SEGV" without its prefix, so "SIG" is put before it; an unknown number
    // prints "signal ?".
    Put(fd, sigabbrev_np(number) ? "SIG" : "signal ");
    Put(fd, sigabbrev_np(number) ? sigabbrev_np(number) : "?");
    Put(fd, " (");
    Put(fd, sigdescr_np(number) ? sigdescr_np(number) : "unknown");
    Put(fd, ")\n\nThe last lines of the log:\n");
    PutLines(fd);
    Put(fd, "\nBacktrace:\n");
    PutBacktrace(fd);
    ::close(fd);
    Put(STDERR_FILENO, "dreadmoor: crashed; a report is in ");
    Put(STDERR_FILENO, gPath);
    Put(STDERR_FILENO, "\n");
  }
  // Die of the signal itself, so that the exit status (and a core dump) say what happened.
  ::signal(number, SIG_DFL);
  ::raise(number);
}

}  // namespace

std::filesystem::path CrashReport::DefaultPath() {
  const std::filesystem::path log = LogFile::DefaultPath();
  return log.empty() ? log : log.parent_path() / "crash-report.txt";
}

void CrashReport::Install(const std::filesystem::path& path) {
  const std::string text = path.string();
  // The size test leaves room for the ending zero, so 4095 bytes is the longest path. An empty or
  // longer one installs no handlers at all.
  if (text.empty() || text.size() >= sizeof gPath) return;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::memcpy(gPath, text.c_str(), text.size() + 1);
  // The first backtrace loads the unwinder, which allocates: better now than in the handler.
  void* frames[1];
  ::backtrace(frames, 1);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // The default action is restored for the caught signal only. A different fatal signal during the
  // report enters the handler again, where gHandling ends it.
  action.sa_flags = SA_RESETHAND;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
}

void CrashReport::Remember(const std::string& line) {
  // fetch_add hands each caller its own number, so threads logging at the same moment take
  // neighbouring slots.
  char* slot = gLines[gNextLine.fetch_add(1) % kKeptLines];
  // A longer line is cut to kLineBytes, which keeps the ending zero inside the slot.
  const size_t n = std::min(line.size(), static_cast<size_t>(kLineBytes));
  std::memcpy(slot, line.data(), n);
  slot[n] = '\0';
}

std::filesystem::path CrashReport::TakeEarlierReport(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
  // The stamp goes between stem and extension: crash-report.txt becomes
  // crash-report-YYYYMMDD-HHMMSS.txt.
  std::filesystem::path aside = path.parent_path() / (path.stem().string() + stamp + path.extension().string());
  std::filesystem::rename(path, aside, ec);
  // If the rename fails, the report is still at its old place, so that path is returned.
  return ec ? path : aside;
}

}  // namespace dm
