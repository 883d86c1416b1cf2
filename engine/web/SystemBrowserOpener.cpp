/*
 * Starts the opener as a child process and keeps its pid until it has ended. Success means that
 * the process started, not that a page opened.
 */
#include "engine/web/SystemBrowserOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace dm {

SystemBrowserOpener::SystemBrowserOpener(LogSink log, std::string program)
    : BrowserOpener(std::move(log)), program_(std::move(program)) {}

SystemBrowserOpener::~SystemBrowserOpener() { ReapFinished(); }

bool SystemBrowserOpener::Launch(const std::string& url) {
  ReapFinished();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener and the browser it starts get none of the game's files and sockets.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // argv needs writable char pointers, hence the local copies.
  std::string program = program_;
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawnp(&child, program_.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    // posix_spawnp returns its error number, so errno is not consulted.
    Log("Could not start " + program_ + " to open \"" + url + "\": " + std::strerror(error));
    return false;
  }
  children_.push_back(child);
  return true;
}

void SystemBrowserOpener::ReapFinished() {
  // Without blocking, 0 means still running and stays listed; a collected pid or an error leaves
  // the list.
  std::erase_if(children_, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
}

}  // namespace dm
