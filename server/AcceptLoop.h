#pragma once
// The loop of the server's small local listeners (the admin channel, the metrics endpoint):
// one connection at a time, answered and closed, until told to stop. Their traffic is an
// operator's occasional request, so a second caller simply waits its turn.

#include <atomic>
#include <functional>

namespace dm::net {

// Accepts on `listener` until `stopping` is set (looked at every 100 ms), hands each
// connection to `answer` and closes it afterwards.
void AcceptOneAtATime(int listener, const std::atomic<bool>& stopping, const std::function<void(int)>& answer);

}  // namespace dm::net
