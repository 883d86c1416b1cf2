/*
 * Shares this server's rooms with other servers through Redis and collects theirs. Publish only
 * stores the rooms; a worker thread regularly writes them under this server's expiring key, reads
 * the other servers' keys and swaps in a new view, which View hands out. mutex_ guards the
 * published rooms, the view and the stop flag, and is not held during network calls. The
 * connection needs no lock: Start uses it before the worker exists, Stop after joining it.
 */
#include "server/RedisDirectory.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <chrono>

#include "server/Listing.h"

namespace dm::net {

namespace {

// Forms this server's own key and, with a "*", the pattern that finds every server's.
constexpr const char* kKeyPrefix = "dreadmoor:server:";

struct ReplyDeleter {
  void operator()(void* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Passes explicit lengths because a listing is binary and may contain zero bytes. The pointers
// borrow from `args`, which outlives the call. The reply is null when the connection fails; a
// command Redis rejects gives an error reply instead, so callers check for both.
Reply Command(redisContext* redis, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  return Reply(static_cast<redisReply*>(redisCommandArgv(redis, static_cast<int>(argv.size()), argv.data(), lengths.data())));
}

}  // namespace

RedisDirectory::RedisDirectory(RedisDirectoryOptions options, LogSink log)
    : options_(std::move(options)), log_(std::move(log)), key_(kKeyPrefix + options_.serverId),
      view_(std::make_shared<const DirectoryView>()) {}

RedisDirectory::~RedisDirectory() { Stop(); }

bool RedisDirectory::ParseAddress(const std::string& text, std::string& host, uint16_t& port) {
  std::string rest = text.rfind("redis://", 0) == 0 ? text.substr(8) : text;
  size_t colon = rest.rfind(':');
  std::string name = colon == std::string::npos ? rest : rest.substr(0, colon);
  unsigned value = 6379;
  if (colon != std::string::npos) {
    std::string digits = rest.substr(colon + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first non-digit without an error, so the `end` test is what refuses
    // "6379x".
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535) return false;
  }
  if (name.empty()) return false;
  host = name;
  port = static_cast<uint16_t>(value);
  return true;
}

bool RedisDirectory::Connect(std::string* error) {
  Disconnect();
  timeval timeout{1, 0};
  redis_ = redisConnectWithTimeout(options_.host.c_str(), options_.port, timeout);
  // hiredis returns either null or a context carrying an error. That context still has to be
  // freed, but only after its text has gone into the message.
  if (!redis_ || redis_->err) {
    if (error) *error = "cannot reach the directory at " + options_.host + ":" + std::to_string(options_.port) +
                        (redis_ ? std::string(" (") + redis_->errstr + ")" : std::string());
    Disconnect();
    return false;
  }
  // The one-second limit above covers connecting only; this applies it to commands too, so a
  // silent server cannot hold up the worker, or Stop's join, indefinitely.
  redisSetTimeout(redis_, timeout);
  return true;
}

void RedisDirectory::Disconnect() {
  if (redis_) redisFree(redis_);
  redis_ = nullptr;
}

bool RedisDirectory::Start(std::string* error) {
  if (thread_.joinable()) return true;
  if (!Connect(error)) return false;
  // An open TCP port proves little; the PING shows that Redis is answering and accepts commands
  // from us.
  Reply pong = Command(redis_, {"PING"});
  if (!pong || pong->type == REDIS_REPLY_ERROR) {
    if (error) *error = "the directory at " + options_.host + ":" + std::to_string(options_.port) + " does not answer like Redis";
    Disconnect();
    return false;
  }
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void RedisDirectory::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    // Set under the mutex so the worker cannot miss the wake-up between testing the flag and
    // falling asleep.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // Takes this server's rooms out of the directory at once instead of after expiryMs. If it fails,
  // the key's expiry does the job.
  if (redis_ || Connect(nullptr)) Command(redis_, {"DEL", key_});
  Disconnect();
}

void RedisDirectory::Publish(std::vector<ListedRoom> rooms) {
  std::lock_guard lock(mutex_);
  published_ = std::move(rooms);
}

// The view is immutable and shared: a caller may keep reading it after the worker has put a newer
// one in place.
std::shared_ptr<const DirectoryView> RedisDirectory::View() {
  std::lock_guard lock(mutex_);
  return view_;
}

void RedisDirectory::Run() {
  auto lastSuccess = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Refresh takes mutex_ itself, and Publish and View should not wait for the network.
    lock.unlock();
    bool ok = (redis_ || Connect(nullptr)) && Refresh();
    // A failed connection is not reused; dropping it makes the next round connect afresh.
    if (!ok) Disconnect();
    auto now = std::chrono::steady_clock::now();
    lock.lock();
    if (ok) {
      lastSuccess = now;
      if (reportedFailure_ && log_) log_("The directory answers again");
      reportedFailure_ = false;
    } else {
      // reportedFailure_ keeps this to one line per outage, however many rounds fail.
      if (!reportedFailure_ && log_) log_("The directory at " + options_.host + ":" + std::to_string(options_.port) + " does not answer; retrying");
      reportedFailure_ = true;
      // Other servers' rooms may be gone by now: list only this server's own.
      if (now - lastSuccess > std::chrono::milliseconds(options_.expiryMs) && !view_->Rooms().empty()) {
        // Happens once per outage: the emptied view fails the test above, so later failed rounds
        // do not raise the generation again.
        view_ = std::make_shared<const DirectoryView>(nextGeneration_++, std::vector<ListedRoom>{});
      }
    }
    // Releases the mutex while asleep; Stop ends the wait early.
    wake_.wait_for(lock, std::chrono::milliseconds(options_.refreshMs), [this] { return stopping_; });
  }
}

std::vector<std::string> RedisDirectory::ServerKeys() {
  std::vector<std::string> keys;
  std::string cursor = "0";
  // SCAN returns keys in pages and is done when its cursor comes back as "0". A page may be empty
  // before that, so the cursor decides, not the number of keys found.
  do {
    Reply reply = Command(redis_, {"SCAN", cursor, "MATCH", std::string(kKeyPrefix) + "*", "COUNT", "1000"});
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) return {};
    cursor.assign(reply->element[0]->str, reply->element[0]->len);
    const redisReply* found = reply->element[1];
    for (size_t i = 0; i < found->elements; ++i) keys.emplace_back(found->element[i]->str, found->element[i]->len);
  } while (cursor != "0");
  return keys;
}

bool RedisDirectory::Refresh() {
  std::vector<uint8_t> blob;
  {
    std::lock_guard lock(mutex_);
    blob = EncodeListing(published_);
  }
  // Each round renews the expiry, so a server that dies vanishes from the directory after
  // expiryMs. refreshMs must stay well below that, or a live server's entry would lapse between
  // rounds.
  Reply set = Command(redis_, {"SET", key_, std::string(blob.begin(), blob.end()), "PX", std::to_string(options_.expiryMs)});
  if (!set || set->type == REDIS_REPLY_ERROR) return false;

  std::vector<std::string> keys = ServerKeys();
  if (redis_->err) return false;
  // The view holds only other servers' rooms.
  std::erase(keys, key_);
  std::vector<ListedRoom> rooms;
  // Redis rejects MGET without keys, so a lone server skips it and gets an empty view.
  if (!keys.empty()) {
    std::vector<std::string> args{"MGET"};
    args.insert(args.end(), keys.begin(), keys.end());
    Reply values = Command(redis_, args);
    if (!values || values->type != REDIS_REPLY_ARRAY) return false;
    for (size_t i = 0; i < values->elements; ++i) {
      // MGET answers in the order of its keys, so value i belongs to keys[i], which the log line
      // below relies on.
      const redisReply* value = values->element[i];
      if (value->type != REDIS_REPLY_STRING) continue;  // expired between SCAN and MGET
      std::string error;
      auto listed = DecodeListing({reinterpret_cast<const uint8_t*>(value->str), value->len}, &error);
      if (!listed) {
        if (log_) log_("Ignoring the directory entry " + keys[i] + ": " + error);
        // One unreadable entry costs only that server's rooms; the others are still listed.
        continue;
      }
      rooms.insert(rooms.end(), std::make_move_iterator(listed->begin()), std::make_move_iterator(listed->end()));
    }
  }
  std::lock_guard lock(mutex_);
  view_ = std::make_shared<const DirectoryView>(nextGeneration_++, std::move(rooms));
  return true;
}

}  // namespace dm::net
