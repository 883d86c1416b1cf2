/*
 * Turns one line of operator text into an answer, and holds the client that sends such a line to a
 * running server. AnswerAdmin splits the line into words and picks the work by the first one; Rest
 * goes back to the raw line where the spacing of a name, reason or message counts. Questions about
 * rooms and players go to every shard, and the answers are merged into one text. Bans go through
 * the ban file, which is changed first and then read back into force. The client tells success
 * from failure by the "error:" prefix, so every refusal has to begin with it.
 */
#include "AdminCommands.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "server/AdminChannel.h"

namespace dm::server {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// What follows the first `skip` words, spaces kept.
std::string Rest(const std::string& line, size_t skip) {
  // `at` steps over blanks and then over a word, once per skipped word. With skip 2, "ban ADDRESS
  // too loud" leaves "too loud". A line that ends within the skipped words gives an empty string.
  size_t at = 0;
  for (size_t i = 0; i < skip; ++i) {
    at = line.find_first_not_of(" \t", at);
    at = line.find_first_of(" \t", at);
    if (at == std::string::npos) return {};
  }
  at = line.find_first_not_of(" \t", at);
  return at == std::string::npos ? std::string() : line.substr(at);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The index is the shard's number, so a shard with nothing to tell is passed over here and not
    // removed beforehand, which would renumber the others.
    if (parts[i].empty()) continue;
    std::istringstream lines(parts[i]);
    // Each line gets the prefix, not each part: "a\nb\n" from shard 1 becomes "shard 1: a" and
    // "shard 1: b".
    for (std::string line; std::getline(lines, line);) text += "shard " + std::to_string(i) + ": " + line + "\n";
  }
  return text.empty() ? "none\n" : text;
}

std::string Status(AdminContext& c) {
  net::ShardStats stats = c.server.Stats();
  return std::to_string(stats.playersInRooms) + " players in " + std::to_string(stats.rooms) + " rooms, " +
         std::to_string(stats.peers) + " connections, " + std::to_string(c.server.ShardCount()) + " shards, " +
         std::to_string(c.bans->Current()->Entries().size()) + " bans" +
         (c.drainRequested.load() ? ", draining" : "") + "\n";
}

std::string Ban(const std::string& line, const std::vector<std::string>& words, AdminContext& c) {
  if (c.bansPath.empty()) return "error: the server runs without --bans FILE";
  if (words.size() < 2) return "error: ban ADDRESS[/BITS] [YYYY-MM-DD] [REASON]";
  std::string until, reason = Rest(line, 2);
  // The third word is taken as a date by its shape alone, ten characters or more with a dash at
  // index 4; otherwise it already belongs to the reason. The length is tested first, which keeps
  // index 4 in range.
  if (words.size() >= 3 && words[2].size() >= 10 && words[2][4] == '-') {
    until = words[2];
    reason = Rest(line, 3);
  }
  // The entry is built before the file is touched, so a mistyped address or date never reaches the
  // list.
  auto entry = net::BanList::Entry(words[1], until, reason);
  if (!entry) return "error: \"" + words[1] + "\" is not an IPv4 address or network, or \"" + until + "\" not a date";
  // The temporary stream closes at the end of this statement, so the line is on file before
  // readBans opens it.
  std::ofstream(c.bansPath, std::ios::app) << *entry << "\n";
  if (!c.readBans()) return "error: the ban list could not be read again (see the log)";
  return "banned " + words[1] + "\n";
}

std::string Unban(const std::vector<std::string>& words, AdminContext& c) {
  if (c.bansPath.empty()) return "error: the server runs without --bans FILE";
  if (words.size() != 2) return "error: unban ADDRESS[/BITS]";
  std::ifstream in(c.bansPath);
  std::string kept, line;
  size_t removed = 0;
  while (std::getline(in, line)) {
    // Cutting at '#' keeps a commented-out ban from matching. Without a '#', find gives npos and
    // substr takes the whole line.
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string first;
    // The comparison is of text, not of networks: ADDRESS does not remove a line that says
    // ADDRESS/32.
    if (fields >> first && first == words[1]) {
      ++removed;
      continue;
    }
    // Lines that stay are copied whole, comments included, since only the test above works on the
    // shortened text.
    kept += line + "\n";
  }
  in.close();
  // Leaving here when nothing matched spares the file a pointless rewrite.
  if (removed == 0) return "error: no line of " + c.bansPath + " bans exactly " + words[1];
  // Written beside and renamed over, so the file is never half written.
  const std::string next = c.bansPath + ".new";
  // As a temporary, the stream is flushed and closed before the rename puts the new file in place.
  std::ofstream(next) << kept;
  if (std::rename(next.c_str(), c.bansPath.c_str()) != 0) return "error: cannot rewrite " + c.bansPath;
  if (!c.readBans()) return "error: the ban list could not be read again (see the log)";
  return "unbanned " + words[1] + " (" + std::to_string(removed) + " lines)\n";
}

}  // namespace

std::string AnswerAdmin(const std::string& line, AdminContext& c) {
  const std::vector<std::string> words = Words(line);
  // A blank line yields an empty verb, which falls through to the unknown verb answer.
  const std::string verb = words.empty() ? "" : words[0];
  if (verb == "status") return Status(c);
  if (verb == "rooms") return Joined(c.server.OnEveryShard([](net::RoomService& s) { return s.DescribeRooms(); }));
  if (verb == "players") return Joined(c.server.OnEveryShard([](net::RoomService& s) { return s.DescribePlayers(); }));
  if (verb == "kick") {
    if (words.size() < 3) return "error: kick ROOM PLAYER (the room's name and the player's number)";
    // The room's name may hold spaces: it is everything between the verb and the number.
    const std::string rest = Rest(line, 1);
    // Drops the last word, the player's number, then the blanks before it: "Iron Hall  3" becomes
    // "Iron Hall", with 3 as the actor.
    std::string trimmed = rest.substr(0, rest.find_last_of(" \t"));
    trimmed = trimmed.substr(0, trimmed.find_last_not_of(" \t") + 1);
    int32_t actor = std::atoi(words.back().c_str());
    // No one here knows which shard holds the room, so all are asked; the one that kicks answers
    // "kicked" and the others an empty string.
    std::vector<std::string> whys = c.server.OnEveryShard([&](net::RoomService& s) {
      std::string why;
      return s.KickByOperator(trimmed, actor, &why) ? std::string("kicked") : std::string();
    });
    for (const std::string& w : whys)
      if (w == "kicked") return "kicked player " + std::to_string(actor) + " from '" + trimmed + "'\n";
    return "error: no player " + std::to_string(actor) + " in a room '" + trimmed + "'";
  }
  if (verb == "ban") return Ban(line, words, c);
  if (verb == "unban") return Unban(words, c);
  if (verb == "say") {
    const std::string text = Rest(line, 1);
    if (text.empty()) return "error: say TEXT";
    size_t told = 0;
    // OnEveryShard gathers strings, so each shard's count travels as text and is turned back into
    // a number for the sum.
    for (const std::string& n : c.server.OnEveryShard([&](net::RoomService& s) { return std::to_string(s.Notice(text)); }))
      told += static_cast<size_t>(std::atoi(n.c_str()));
    return "told " + std::to_string(told) + " connections\n";
  }
  if (verb == "drain") {
    // Only raises the flag. The main loop polls it and does the draining, so this answer goes out
    // before the drain is over.
    c.drainRequested = true;
    return "draining: no new rooms; the server stops once no player is in a room\n";
  }
  return "error: unknown verb \"" + verb + "\" (status, rooms, players, kick, ban, unban, say, drain)";
}

int RunAdminClient(int argc, char** argv) {
  std::string socket = kDefaultAdminSocket, line;
  // Words 0 and 1 are the program and "admin". --socket may stand anywhere among the rest, which
  // are joined with single blanks into the line to send.
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--socket" && i + 1 < argc) {
      socket = argv[++i];
      continue;
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (line.empty()) {
    std::fprintf(stderr, "usage: dreadmoor-server admin [--socket PATH] status|rooms|players|kick ROOM PLAYER|"
                         "ban ADDRESS [YYYY-MM-DD] [REASON]|unban ADDRESS|say TEXT|drain\n");
    return 2;
  }
  std::string answer;
  // When the exchange itself fails, `answer` holds the reason instead of a reply.
  if (!net::AdminChannel::Ask(socket, line, &answer)) {
    std::fprintf(stderr, "dreadmoor-server admin: %s\n", answer.c_str());
    return 1;
  }
  std::fputs(answer.c_str(), answer.rfind("error:", 0) == 0 ? stderr : stdout);
  // rfind with position 0 tests for a prefix only. Scripts can rely on 0 for done, 1 for refused
  // or unreachable and 2 for wrong usage.
  return answer.rfind("error:", 0) == 0 ? 1 : 0;
}

}  // namespace dm::server
