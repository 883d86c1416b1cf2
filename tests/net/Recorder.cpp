/*
 * Turns a client's callbacks into lines of text that tests compare with literal strings. The
 * callbacks format their arguments and pass the line to Add, which stores it and then tells
 * onEvent; ArgsText and StreamText write the value lists inside such lines. Room list updates
 * bypass Add and leave only the latest list and a counter. Tests read the lines with Take, which
 * empties the record, or Only, which leaves it alone.
 */
#include "Recorder.h"

#include <sstream>

namespace dm::net::test {

std::string ArgsText(const std::vector<NetArg>& args) {
  std::ostringstream out;
  out << "[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out << ",";
    if (const auto* n = std::get_if<int32_t>(&args[i])) {
      out << *n;
    } else {
      // Quotes keep a string apart from a number: 1 and "1" give [1,"1"].
      out << '"' << std::get<std::string>(args[i]) << '"';
    }
  }
  out << "]";
  return out.str();
}

std::string StreamText(const StreamData& values) {
  std::ostringstream out;
  out << "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out << ",";
    if (const auto* n = std::get_if<int32_t>(&values[i])) {
      out << *n;
    } else {
      // The suffix tells floats from integers: 2 and 1.0f give [2,1f].
      out << std::get<float>(values[i]) << "f";
    }
  }
  out << "]";
  return out.str();
}

std::vector<std::string> Recorder::Take() {
  std::vector<std::string> taken = std::move(events);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  events.clear();
  return taken;
}

std::vector<std::string> Recorder::Only(const std::string& prefix) const {
  std::vector<std::string> matching;
  for (const auto& e : events) {
    // Searching backwards from position 0 can match only at the start, so "Reconnect" finds both
    // Reconnecting and Reconnected.
    if (e.rfind(prefix, 0) == 0) matching.push_back(e);
  }
  return matching;
}

void Recorder::Add(std::string line) {
  // Stored before the callback runs, so a handler finds its own event in the record and may even
  // call Take.
  events.push_back(line);
  if (onEvent) onEvent(line);
}

void Recorder::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
  roomList = rooms;
  ++roomListUpdates;
}

void Recorder::OnCreateRoomFailed(int code, const std::string& message) {
  Add("CreateRoomFailed " + std::to_string(code) + " " + message);
}

void Recorder::OnJoinRoomFailed(int code, const std::string& message) {
  Add("JoinRoomFailed " + std::to_string(code) + " " + message);
}

void Recorder::OnPlayerEnteredRoom(const PlayerInfo& p) {
  Add("PlayerEntered " + std::to_string(p.actorNumber) + " " + p.nickName);
}

void Recorder::OnPlayerLeftRoom(const PlayerInfo& p) {
  Add("PlayerLeft " + std::to_string(p.actorNumber) + " " + p.nickName);
}

void Recorder::OnMasterClientSwitched(const PlayerInfo& p) {
  Add("MasterSwitched " + std::to_string(p.actorNumber) + " " + p.nickName);
}

void Recorder::OnInstantiate(const SpawnInfo& s) {
  Add("Instantiate " + std::to_string(s.viewId) + " " + s.templateName + " owner " +
      std::to_string(s.ownerActor));
}

void Recorder::OnRemoteCall(int32_t viewId, const std::string& method,
                            const std::vector<NetArg>& args, const PlayerInfo& sender) {
  Add("Rpc " + std::to_string(viewId) + " " + method + " " + ArgsText(args) + " from " +
      std::to_string(sender.actorNumber) + " " + sender.nickName);
}

void Recorder::OnStateStream(int32_t viewId, const StreamData& values) {
  Add("State " + std::to_string(viewId) + " " + StreamText(values));
}

}  // namespace dm::net::test
