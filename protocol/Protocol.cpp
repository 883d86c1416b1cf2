#include "protocol/Protocol.h"

namespace dm::net {

const char* DropReasonText(DropReason reason) {
  switch (reason) {
    case DropReason::None: return "Disconnected";
    case DropReason::ProtocolError: return "Dropped by the server: protocol error";
    case DropReason::VersionMismatch: return "Dropped by the server: protocol version mismatch";
    case DropReason::ServerShutdown: return "The server shut down";
    case DropReason::ServerFull: return "The server is full";
    case DropReason::HelloTimeout: return "Dropped by the server: no hello in time";
  }
  return "Disconnected";
}

}  // namespace dm::net
