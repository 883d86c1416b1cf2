/*
 * Runs one or more EnetServers in a process, each on a worker thread of its own. Start binds every
 * port and hands out the directory before the first thread exists; then Run loops on each thread,
 * servicing the network, storing figures and running queued tasks until stopping_ is set. Other
 * threads read those figures through atomics or a copy under a mutex, and OnEveryShard queues work
 * for the shard's own thread.
 */
#include "server/ShardedServer.h"

#include "server/RejoinToken.h"

#include <enet/enet.h>

#include <pthread.h>

#include <chrono>
#include <ctime>
#include <future>
#include <mutex>

namespace dm::net {

struct ShardedServer::Shard {
  std::unique_ptr<EnetServer> server;
  std::thread thread;
  std::atomic<size_t> peers{0}, rooms{0}, playersInRooms{0};
  mutable std::mutex metricsMutex;
  ShardMetrics metrics;
  std::atomic<double> lastTick{0.0};
  std::mutex tasksMutex;
  std::vector<std::packaged_task<std::string(RoomService&)>> tasks;  // the operator's, to run between ticks

  void RunTasks() {
    std::vector<std::packaged_task<std::string(RoomService&)>> due;
    {
      std::lock_guard lock(tasksMutex);
      due.swap(tasks);
    }
    for (auto& task : due) task(server->Rooms());
  }
};

ShardedServer::ShardedServer(ShardedServerOptions options, LogSink log)
    : options_(std::move(options)), log_(std::move(log)) {}

ShardedServer::~ShardedServer() { Stop(); }

bool ShardedServer::Start(std::string* error) {
  if (!shards_.empty()) return true;
  enet_time_get();  // ENet sets its clock's base on the first call: make that one here
  size_t count = std::max<size_t>(options_.shards, 1);
  // One budget of buffered calls for the whole process, whichever shard holds a room.
  auto& service = options_.server.service;
  if (!service.bufferBudget) service.bufferBudget = std::make_shared<BufferBudget>(service.maxBufferedBytes);
  // Every shard tells clients the same start of the server.
  if (service.serverStart.empty()) service.serverStart = RandomToken(8);
  for (size_t i = 0; i < count; ++i) {
    EnetServerOptions so = options_.server;
    // Port 7000 with three shards gives 7000, 7001 and 7002. Port 0 is handed to every shard
    // unchanged, and Port() below tells what each one got.
    if (so.port != 0) so.port = static_cast<uint16_t>(options_.server.port + i);
    auto shard = std::make_unique<Shard>();
    // Each shard's log lines say which shard they come from once there are several.
    LogSink log = log_;
    // An empty sink is passed on as it is: wrapped in the lambda it would look set, and calling it
    // would fail.
    if (count > 1 && log_) log = [this, i](const std::string& line) { log_("[shard " + std::to_string(i) + "] " + line); };
    shard->server = std::make_unique<EnetServer>(so, log);
    if (!shard->server->Start(error)) {
      shards_.clear();
      ports_.clear();
      return false;
    }
    ports_.push_back(shard->server->Port());
    shards_.push_back(std::move(shard));
  }
  if (count > 1 || options_.fleet) {
    std::vector<std::string> addresses;
    for (uint16_t port : ports_) addresses.push_back(options_.advertiseHost + ":" + std::to_string(port));
    directory_ = std::make_unique<ShardDirectory>(addresses, options_.fleet);
    // Done while no worker runs, so each RoomService has its directory before its first tick.
    for (size_t i = 0; i < count; ++i) shards_[i]->server->Rooms().UseDirectory(&directory_->Shard(i), addresses[i]);
  }
  stopping_ = false;
  // The thread keeps a plain pointer to its Shard, which stays valid because the unique_ptr fixes
  // its address and Stop joins before clearing.
  for (auto& shard : shards_) shard->thread = std::thread([this, s = shard.get()] { Run(*s); });
  return true;
}

namespace {

double SteadyNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double CpuSeconds(clockid_t clock) {
  timespec t{};
  return clock_gettime(clock, &t) == 0 ? static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9 : 0.0;
}

}  // namespace

void ShardedServer::Run(Shard& shard) {
  EnetServer& server = *shard.server;
  clockid_t cpu{};
  pthread_getcpuclockid(pthread_self(), &cpu);
  shard.lastTick.store(SteadyNow(), std::memory_order_relaxed);
  while (!stopping_.load(std::memory_order_relaxed)) {
    server.Service(50);
    RoomService& rooms = server.Rooms();
    shard.peers.store(rooms.PeerCount(), std::memory_order_relaxed);
    shard.rooms.store(rooms.RoomCount(), std::memory_order_relaxed);
    shard.playersInRooms.store(rooms.PlayersInRooms(), std::memory_order_relaxed);
    shard.lastTick.store(SteadyNow(), std::memory_order_relaxed);
    {
      // Put together in a local copy first, so the mutex is held for one assignment and a reader
      // gets figures of a single tick.
      ShardMetrics m = server.Metrics();
      const RoomServiceCounters& c = rooms.Counters();
      m.connections = rooms.PeerCount();
      m.rooms = rooms.RoomCount();
      m.players = rooms.PlayersInRooms();
      m.messagesIn = c.packetsReceived;
      m.relayedCopies = c.messagesRelayed;
      m.messagesRefused = c.messagesRefused;
      m.connectionsRefused = c.connectionsRefused;
      m.peersDropped = c.peersDropped;
      m.cpuSeconds = CpuSeconds(cpu);
      std::lock_guard lock(shard.metricsMutex);
      shard.metrics = m;
    }
    // Tasks run after the figures are stored, so what a task changes shows in them from the next
    // tick on.
    shard.RunTasks();
  }
  server.Stop();
  shard.RunTasks();  // whoever waits for an answer gets one
}

void ShardedServer::Stop() {
  stopping_ = true;
  for (auto& shard : shards_) {
    if (shard->thread.joinable()) shard->thread.join();
  }
  // Must follow the joins, since destroying a joinable thread ends the process. The directory goes
  // last because the rooms were given pointers to its handles.
  shards_.clear();
  directory_.reset();
}

void ShardedServer::Drain() {
  for (auto& shard : shards_) shard->server->Rooms().SetDraining(true);
}

std::string ShardedServer::Address() const {
  return ports_.empty() ? std::string() : options_.advertiseHost + ":" + std::to_string(ports_.front());
}

std::vector<ShardMetrics> ShardedServer::Metrics() const {
  std::vector<ShardMetrics> all;
  for (const auto& shard : shards_) {
    std::lock_guard lock(shard->metricsMutex);
    all.push_back(shard->metrics);
  }
  return all;
}

// Ticks at 100.2, 97.5 and 100.1 give 97.5. Without shards the answer is the current time, not
// zero.
double ShardedServer::OldestTick() const {
  double oldest = SteadyNow();
  for (const auto& shard : shards_) oldest = std::min(oldest, shard->lastTick.load(std::memory_order_relaxed));
  return oldest;
}

std::vector<std::string> ShardedServer::OnEveryShard(const std::function<std::string(RoomService&)>& task) {
  std::vector<std::future<std::string>> answers;
  for (auto& shard : shards_) {
    // The job holds its own copy of the task and may still run after its answer was given up on,
    // so whatever the task captures by reference must outlive this call.
    std::packaged_task<std::string(RoomService&)> job(task);
    answers.push_back(job.get_future());
    std::lock_guard lock(shard->tasksMutex);
    shard->tasks.push_back(std::move(job));
  }
  std::vector<std::string> out;
  // All jobs are queued before the first wait, so the shards work side by side. The two seconds
  // start anew for each answer: three stuck shards hold the caller for six. If a task throws,
  // get() rethrows its exception here.
  for (auto& answer : answers) {
    bool ready = answer.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    out.push_back(ready ? answer.get() : std::string());
  }
  return out;
}

ShardStats ShardedServer::Stats() const {
  ShardStats total;
  for (const auto& shard : shards_) {
    total.peers += shard->peers.load(std::memory_order_relaxed);
    total.rooms += shard->rooms.load(std::memory_order_relaxed);
    total.playersInRooms += shard->playersInRooms.load(std::memory_order_relaxed);
  }
  return total;
}

}  // namespace dm::net
