/*
 * Serves one-line text commands on a Unix socket and holds the asking side too. Start opens the
 * socket and a thread whose accept loop hands each connection to Answer, which reads a line, calls
 * the handler and writes its result. The handler runs on that thread, so state it shares with
 * others needs its own protection. Ask sends a line and reads until the connection closes, which
 * is what marks the end of an answer.
 */
#include "server/AdminChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/AcceptLoop.h"

namespace dm::net {

namespace {

constexpr size_t kMaxLine = 4096;
constexpr int kClientTimeoutMs = 2000;

bool Address(const std::string& path, sockaddr_un& address, std::string* error) {
  address = {};
  address.sun_family = AF_UNIX;
  // One byte must stay free for the closing zero that the cleared struct supplies: Linux's
  // 108-byte sun_path takes a path of at most 107 bytes.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    if (error) *error = "the admin socket path \"" + path + "\" is empty or too long";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size());
  return true;
}

// Reads until a newline, the peer's end, the limit or the time-out.
std::string ReadLine(int fd) {
  std::string line;
  char buffer[512];
  // The limit is tested between reads, so the text can run past it: 4095 bytes held plus 512 read
  // make 4607.
  while (line.size() < kMaxLine && line.find('\n') == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kClientTimeoutMs) <= 0) break;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  if (size_t end = line.find('\n'); end != std::string::npos) line.resize(end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

AdminChannel::AdminChannel(Handler handler) : handler_(std::move(handler)) {}

AdminChannel::~AdminChannel() { Stop(); }

bool AdminChannel::Start(const std::string& path, std::string* error) {
  sockaddr_un address;
  if (!Address(path, address, error)) return false;
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) {
    if (error) *error = std::string("cannot open the admin socket: ") + std::strerror(errno);
    return false;
  }
  // A socket file left by a server that died is in the way; a live server there would have
  // answered a connect, so only a dead one is replaced.
  if (connect(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    if (error) *error = "another server answers on the admin socket " + path;
    close(listener_);
    listener_ = -1;
    return false;
  }
  close(listener_);
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  unlink(path.c_str());
  // Created with no permissions for anyone else, before it can be reached.
  mode_t old = umask(0177);
  int bound = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // The mask belongs to the whole process, so it is put back straight after bind; 0777 without
  // 0177 leaves the socket file at 0600.
  umask(old);
  if (bound != 0 || listen(listener_, 8) != 0) {
    if (error) *error = "cannot listen on the admin socket " + path + ": " + std::strerror(errno);
    close(listener_);
    listener_ = -1;
    return false;
  }
  path_ = path;
  // Cleared before the thread exists; otherwise a Start after a Stop would leave the loop at once.
  stopping_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void AdminChannel::Stop() {
  stopping_ = true;
  // The loop still uses the listener, so the thread must end before the descriptor is closed. This
  // can take the rest of a 100 ms poll, or longer while a caller is being answered.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) {
    close(listener_);
    listener_ = -1;
    unlink(path_.c_str());
  }
}

void AdminChannel::Serve() {
  AcceptOneAtATime(listener_, stopping_, [this](int client) { Answer(client); });
}

void AdminChannel::Answer(int client) {
  const std::string line = ReadLine(client);
  std::string answer = handler_(line);
  if (!answer.empty() && answer.back() != '\n') answer += '\n';
  WriteAll(client, answer);
}

bool AdminChannel::Ask(const std::string& path, const std::string& line, std::string* answer) {
  sockaddr_un address;
  if (!Address(path, address, answer)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    *answer = "no server answers on " + path + " (" + std::strerror(errno) + ")";
    if (fd >= 0) close(fd);
    return false;
  }
  WriteAll(fd, line + "\n");
  answer->clear();
  char buffer[4096];
  while (true) {
    pollfd p{fd, POLLIN, 0};
    // Ten seconds of silence end the reading as well, so a true result means the connection was
    // made, not that the answer is complete.
    if (poll(&p, 1, 10000) <= 0) break;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    answer->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace dm::net
