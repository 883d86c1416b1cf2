/*
 * Finds the settings file named on the command line and checks its form, stopping at the first
 * mistake. Only names are judged here; values are left to the option parser that reads the file
 * afterwards.
 */
#include "ConfigFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace dm::server {

namespace {

// Stripping '\r' as well lets files with Windows line ends pass.
std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::optional<std::string> ConfigPathIn(int argc, char** argv) {
  const std::string flag = "--config";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == flag && i + 1 < argc) return std::string(argv[i + 1]);
    // For "--config=a.conf" the flag has 8 characters, so the path starts at index 9.
    if (arg.rfind(flag + "=", 0) == 0) return arg.substr(flag.size() + 1);
  }
  return std::nullopt;
}

std::string CheckConfigFile(const std::string& path, const std::function<bool(const std::string&)>& known) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (stat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
  if (!S_ISREG(info.st_mode)) {
    return path + ": not a regular file (a FIFO, a device or a directory cannot hold the settings)";
  }
  std::ifstream in(path);
  if (!in) return path + ": cannot be read";
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = Trim(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    // The first '=' divides the line, so a value may contain more of them.
    size_t equals = text.find('=');
    if (equals == std::string::npos) return where + "expected \"name = value\", not \"" + text + "\"";
    const std::string name = Trim(text.substr(0, equals));
    // "config" is an option the parser knows, so it needs its own refusal to keep one settings
    // file from naming another.
    if (name == "config" || !known(name)) return where + "unknown option \"" + name + "\" (dreadmoor-server --help lists them)";
  }
  return {};
}

}  // namespace dm::server
