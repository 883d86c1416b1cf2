#include "engine/prefs/PreferenceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace dm {

namespace {

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Closes the descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now, reporting the result: on some file systems a failed write shows up here.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Makes the rename itself durable. A folder that cannot be synced (some file systems refuse)
// still holds the new file, so this is best effort.
void SyncFolder(const std::filesystem::path& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

}  // namespace

PreferenceFile::ReadResult PreferenceFile::Read(const std::filesystem::path& path) {
  ReadResult result;
  // Non-blocking, so that opening a FIFO returns at once; the type is checked before reading.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) {
    // No file, or a parent that is not a folder: nothing stored yet, nothing to set aside.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    result.status = ReadStatus::Failed;
    result.error = ErrnoText("cannot open");
    return result;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    result.status = ReadStatus::Failed;
    result.error = ErrnoText("cannot examine");
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.status = ReadStatus::Refused;
    result.error = std::string("not a regular file but ") + KindOf(info.st_mode);
    return result;
  }
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.status = ReadStatus::Failed;
      result.error = ErrnoText("cannot read");
      result.text.clear();
      return result;
    }
    if (n == 0) break;
    result.text.append(buffer.data(), static_cast<size_t>(n));
    // Checked as it is read, not by the size stat gave: the file may grow meanwhile.
    if (result.text.size() > kMaxBytes) {
      result.status = ReadStatus::Failed;
      result.error = "larger than " + std::to_string(kMaxBytes / 1024) + " KiB, far beyond any preferences file";
      result.text.clear();
      return result;
    }
  }
  result.status = ReadStatus::Read;
  return result;
}

std::string PreferenceFile::Replace(const std::filesystem::path& path, const std::string& contents) {
  const std::filesystem::path folder = FolderOf(path);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot create folder \"" + folder.string() + "\": " + ec.message();

  // A unique name, so that two stores on one file never write into each other's temporary.
  std::string temp = path.string() + ".tmp-XXXXXX";
  FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.Get() < 0) return ErrnoText("cannot create a temporary file beside \"" + path.string() + "\"");

  std::string error;
  if (!WriteAll(fd.Get(), contents)) {
    error = ErrnoText("cannot write \"" + temp + "\"");
  } else if (::fsync(fd.Get()) != 0) {
    error = ErrnoText("cannot flush \"" + temp + "\" to disk");
  } else if (!fd.Close()) {
    error = ErrnoText("cannot close \"" + temp + "\"");
  } else if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = ErrnoText("cannot rename \"" + temp + "\" to \"" + path.string() + "\"");
  }
  if (!error.empty()) {
    ::unlink(temp.c_str());
    return error;
  }
  SyncFolder(folder);
  return "";
}

std::filesystem::path PreferenceFile::SetAside(const std::filesystem::path& path, std::string& error) {
  const std::string base = path.string() + ".corrupt-" + UtcStamp();
  std::string target = base;
  std::error_code ec;
  // Never rename over an earlier set-aside file: that would delete it.
  auto taken = [&ec](const std::string& name) {
    return std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found && !ec;
  };
  for (int n = 2; taken(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  if (::rename(path.c_str(), target.c_str()) != 0) {
    error = ErrnoText("cannot rename it to \"" + target + "\"");
    return {};
  }
  return target;
}

size_t PreferenceFile::RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + ".tmp-";
  std::error_code ec;
  size_t removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), ec)) {
    const std::string name = entry.path().filename().string();
    // Exactly the names mkostemp makes from our pattern, and only plain files.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace dm
