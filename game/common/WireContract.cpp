/*
 * Checks remote calls in both directions against one table. Outgoing calls go through Send, which
 * finds the method's entry, compares the arguments and takes the target from it; arriving calls
 * meet the same lookup and comparison through a check handed to the network bridge during static
 * initialisation. Who sent a call is a separate question, answered by SentByOwner, because the
 * table holds no sender rule.
 */
#include "game/common/WireContract.h"

#include <string>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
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
    // Types are compared only as int or not int: for "LightState", {1, 50} passes, while {1, "50"}
    // fails at the second argument.
    if (isInt != (call.args[i] == ArgType::Int)) return false;
  }
  return true;
}

namespace {
// Only the calls of the contract, with their arguments, run when they arrive from the room.
bool InContract(std::string_view method, const std::vector<net::NetArg>& args) {
  const RemoteCall* call = FindRemoteCall(method);
  return call && ArgumentsMatch(*call, args);
}
// The comma expression runs the installation for its side effect, then yields true as the
// constant's value.
[[maybe_unused]] const bool kContractInstalled = (NetBridge::SetRemoteCallCheck(&InContract), true);
}  // namespace

bool Send(NetBridge& bridge, SceneObject& object, std::string_view method, const std::vector<net::NetArg>& args) {
  const RemoteCall* call = FindRemoteCall(method);
  if (!call || !ArgumentsMatch(*call, args)) {
    object.world().log().Line("Remote call " + std::string(method) + " on '" + object.name +
                              "' does not match the wire contract; not sent");
    return false;
  }
  return bridge.Rpc(object, std::string(method), call->target, args);
}

bool SentByOwner(const NetBridge& bridge, const SceneObject& object) {
  const net::PlayerInfo& sender = bridge.CallSender();
  if (sender.isLocal || sender.actorNumber == 0) return true;  // this client's own, or no call at all
  // An object without a network id of its own is judged by its nearest ancestor that has one, so a
  // call on a child follows the ownership of the whole.
  const SceneObject* root = &object;
  while (root && root->viewId == 0) root = root->Parent();
  if (!root || root->viewId <= 0) return true;
  if (sender.actorNumber == object.world().net().OwnerOf(root->viewId)) return true;
  object.world().log().Line("Remote call on '" + object.name + "' from player " + std::to_string(sender.actorNumber) +
                            ", who does not own it; ignored");
  return false;
}

}  // namespace dm::wire
