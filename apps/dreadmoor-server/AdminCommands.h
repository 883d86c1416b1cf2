#pragma once
// The verbs of the operator's channel (dreadmoor-server admin VERB ...), answered by the
// running server: status, rooms, players, kick ROOM PLAYER, ban ADDRESS [EXPIRY] [REASON],
// unban ADDRESS, say TEXT, drain.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "server/BanList.h"
#include "server/ShardedServer.h"

namespace dm::server {

// Where the channel listens unless told: systemd's runtime directory of the service.
inline constexpr const char* kDefaultAdminSocket = "/run/dreadmoor-server/admin.sock";

struct AdminContext {
  net::ShardedServer& server;
  std::shared_ptr<net::BanBook> bans;
  std::string bansPath;                // empty: no ban file (ban and unban are refused)
  std::function<bool()> readBans;      // reads the file into force again
  std::atomic<bool>& drainRequested;   // the main loop drains when it sees this
};

// The answer to one command line ("error: ..." for a mistake).
std::string AnswerAdmin(const std::string& line, AdminContext& context);

// `dreadmoor-server admin [--socket PATH] VERB [WORDS...]`: sends the verb and prints the
// answer. Returns the exit status.
int RunAdminClient(int argc, char** argv);

}  // namespace dm::server
