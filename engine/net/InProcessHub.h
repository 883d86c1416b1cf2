#pragma once
// The room service inside this process, for tests, for the headless runner with several
// clients and for any client set that should run in lockstep. Delivery is deterministic:
// nothing moves until Pump(), which hands the service everything the clients sent, in the
// order they sent it; the answers wait in each client's inbox for its next Poll (that is,
// its next NetClient::Service).
//
//   InProcessHub hub;
//   NetClient a, b;
//   a.UseTransport(hub.CreateTransport());
//   b.UseTransport(hub.CreateTransport());
//   ... each frame: a.Service(t); b.Service(t); hub.Pump();

#include <memory>

#include "engine/net/Transport.h"
#include "server/RoomService.h"

namespace dm::net {

class HubCore;

class InProcessHub {
 public:
  explicit InProcessHub(RoomServiceOptions options = {}, RoomService::LogSink log = {});
  ~InProcessHub();
  InProcessHub(const InProcessHub&) = delete;
  InProcessHub& operator=(const InProcessHub&) = delete;

  // A transport for one client. It may outlive the hub (it then reads as disconnected).
  std::unique_ptr<Transport> CreateTransport();
  void Pump();
  // Nothing the clients sent waits for a pump. (Answers may still wait in inboxes until the
  // clients' next Service.)
  bool Idle() const;
  RoomService& Service();

 private:
  std::shared_ptr<HubCore> core_;
};

}  // namespace dm::net
