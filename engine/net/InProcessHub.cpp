/*
 * Owns the shared HubCore, forwards pumping and service access to it, and creates transports that
 * reach it directly.
 */
#include "engine/net/InProcessHub.h"

#include "engine/net/HubCore.h"
#include "engine/net/HubTransport.h"

namespace dm::net {

InProcessHub::InProcessHub(RoomServiceOptions options, RoomService::LogSink log)
    : core_(std::make_shared<HubCore>(options, std::move(log))) {}

InProcessHub::~InProcessHub() = default;

std::unique_ptr<Transport> InProcessHub::CreateTransport() {
  // The transport stores this as a weak reference, so the core ends with the hub.
  return std::make_unique<HubTransport>(core_);
}

void InProcessHub::Pump() { core_->Pump(); }

bool InProcessHub::Idle() const { return core_->Idle(); }

RoomService& InProcessHub::Service() { return core_->Service(); }

}  // namespace dm::net
