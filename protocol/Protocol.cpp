/*
 * Maps each DropReason to a fixed English sentence; the texts are string literals, so the returned
 * pointer stays valid and the caller frees nothing.
 */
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
    case DropReason::TooManyFromAddress: return "The server holds as many connections from this address as it allows";
    case DropReason::Banned: return "This address is banned from the server";
    case DropReason::ClientLeft: return "The client closed the connection";
  }
  // Reached for a number outside the enum, which a cast from a peer's disconnect data can produce.
  return "Disconnected";
}

}  // namespace dm::net
