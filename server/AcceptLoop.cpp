/*
 * Polls the listener for at most 100 ms before accepting, so an idle loop still sees the stop
 * flag; a failed poll or accept is simply retried.
 */
#include "server/AcceptLoop.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dm::net {

void AcceptOneAtATime(int listener, const std::atomic<bool>& stopping, const std::function<void(int)>& answer) {
  while (!stopping.load()) {
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    answer(client);
    close(client);
  }
}

}  // namespace dm::net
