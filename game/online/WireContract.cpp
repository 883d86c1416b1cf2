/*
 * Checks outgoing remote calls: Send looks the method up in the kRemoteCalls table, compares the
 * arguments with its entry, and only then hands the call, with the table's target, to the bridge.
 */
#include "game/online/WireContract.h"

#include <string>

#include "engine/core/World.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"

namespace dm::wire {

const RemoteCall* FindRemoteCall(std::string_view method) {
  for (const RemoteCall& call : kRemoteCalls)
    if (call.method == method) return &call;
  return nullptr;
}

bool ArgumentsMatch(const RemoteCall& call, const std::vector<net::NetArg>& args) {
  if (args.size() != call.argCount) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool isInt = std::holds_alternative<int32_t>(args[i]);
    // An int32_t must sit exactly where the table says Int, so an integer swapped with another
    // kind is refused.
    if (isInt != (call.args[i] == ArgType::Int)) return false;
  }
  return true;
}

bool Send(NetBridge& bridge, SceneObject& object, std::string_view method, const std::vector<net::NetArg>& args) {
  const RemoteCall* call = FindRemoteCall(method);
  if (!call || !ArgumentsMatch(*call, args)) {
    object.world().log().Line("Remote call " + std::string(method) + " on '" + object.name +
                              "' does not match the wire contract; not sent");
    return false;
  }
  return bridge.Rpc(object, std::string(method), call->target, args);
}

}  // namespace dm::wire
