#pragma once
// What one client of a room tells the others, all in one place: the room's custom properties,
// the networked templates, every remote call with its arguments and target, and the order of
// the values in each state stream. Clients of one game version must agree on every entry, so
// changing one breaks play with older copies.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/net/NetTypes.h"

namespace dm {

class NetBridge;
class SceneObject;

namespace wire {

// ----- Room custom properties (set once by the creator; all listed in the lobby, in this order)
inline constexpr const char* kAmbientType = "AmbientType";  // string: "Dawn", "Night", "Blizzard", "Bloody"
inline constexpr const char* kGameMode = "GameMode";        // string: "Classic", "Massacre"
inline constexpr const char* kMapName = "MapName";          // string: "Wiki", "Halloween", "SnowMap", "Underworld"
inline constexpr const char* kDifficulty = "Difficulty";    // int: 0..2
inline constexpr const char* kAmbient = "Ambient";          // int: 0 Dawn, 1 Night, 2 Blizzard, 3 Bloody
inline constexpr std::array<const char*, 5> kRoomPropertyOrder = {kAmbientType, kGameMode, kMapName, kDifficulty,
                                                                  kAmbient};
inline constexpr int kMaxPlayers = 6;

// ----- Mode keys and ambience names
inline constexpr const char* kClassic = "Classic";
inline constexpr const char* kMassacre = "Massacre";
inline constexpr std::array<const char*, 4> kAmbienceNames = {"Dawn", "Night", "Blizzard", "Bloody"};

// ----- Networked templates
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kPlayerEnemy = "PlayerEnemy";
inline constexpr std::array<const char*, 5> kNpcs = {"AhiyutNPC", "DuzedNPC", "MattewNPC", "RodafadNPC",
                                                     "OffaladNPC"};
inline constexpr const char* kDeadZombie = "deadzombie";
inline constexpr const char* kSawPogrel = "Saw Pogrel";
inline constexpr const char* kKnifePogrel = "Knife Pogrel";
inline constexpr const char* kBurnedPogrel = "Burned Pogrel";
inline constexpr std::array<const char*, 3> kDeathPogrels = {kSawPogrel, kKnifePogrel, kBurnedPogrel};
// Every template a client may create over the network (zombies come from the spawner's list).
inline constexpr std::array<const char*, 11> kTemplates = {
    kPlayer, kPlayerEnemy, kNpcs[0], kNpcs[1], kNpcs[2], kNpcs[3], kNpcs[4],
    kDeadZombie, kSawPogrel, kKnifePogrel, kBurnedPogrel};

// ----- Remote calls
enum class ArgType { Int, String };

struct RemoteCall {
  std::string_view method;
  std::array<ArgType, 2> args;
  size_t argCount;
  net::RpcTarget target;
  std::string_view object;  // what the call is made on
};

inline constexpr RemoteCall kRemoteCalls[] = {
    {"SendMessage", {ArgType::String, ArgType::String}, 2, net::RpcTarget::All, "the room's chat object"},
    {"Name", {ArgType::String}, 1, net::RpcTarget::AllBuffered, "the player avatar"},
    {"GetABanana", {}, 0, net::RpcTarget::All, "a banana"},
    {"Attacked", {}, 0, net::RpcTarget::AllBuffered, "the regenerated enemy"},
    {"Bend", {}, 0, net::RpcTarget::AllBuffered, "the player avatar"},
    {"Jump", {}, 0, net::RpcTarget::AllBuffered, "the player avatar"},
    {"Attack", {}, 0, net::RpcTarget::AllBuffered, "the player avatar"},
    {"OnFlashlight", {}, 0, net::RpcTarget::All, "the avatar's flashlight"},
    {"OffFlashlight", {}, 0, net::RpcTarget::All, "the avatar's flashlight"},
    {"MissingBattery", {}, 0, net::RpcTarget::All, "the avatar's flashlight"},
    {"FullBattery", {}, 0, net::RpcTarget::All, "the avatar's flashlight"},
    {"LightState", {ArgType::Int, ArgType::Int}, 2, net::RpcTarget::All, "the avatar's flashlight"},
    {"SyncWeapon", {ArgType::Int}, 1, net::RpcTarget::AllBuffered, "the player avatar"},
    {"PlaySound", {}, 0, net::RpcTarget::All, "the player avatar"},
    {"AddDamage", {ArgType::Int}, 1, net::RpcTarget::All, "a zombie"},
    {"Cry", {ArgType::Int, ArgType::Int}, 2, net::RpcTarget::All, "a zombie"},  // heard now, never replayed
    {"SyncAmountZombies", {ArgType::Int}, 1, net::RpcTarget::AllBuffered, "the zombie spawner"},
    {"DestroyEnemy", {}, 0, net::RpcTarget::AllBuffered, "a regenerated pogrel"},
};

// The contract's entry for a method, or nullptr.
const RemoteCall* FindRemoteCall(std::string_view method);
// Whether the arguments have the count and types the contract gives the method.
bool ArgumentsMatch(const RemoteCall& call, const std::vector<net::NetArg>& args);
// Makes a remote call with the contract's target, after checking its arguments; a call the
// contract does not know, or with the wrong arguments, is logged and not sent.
bool Send(NetBridge& bridge, SceneObject& object, std::string_view method, const std::vector<net::NetArg>& args = {});
// Whether the remote call being handled on `object` comes from the object's owner (outside a
// call, and for objects without a network identity, this client counts as the owner). Calls
// that only the owner may make ignore other senders: the room relays whatever a peer sends.
bool SentByOwner(const NetBridge& bridge, const SceneObject& object);

// ----- State streams: the values each streaming component writes, in order
enum class StreamField { Position, Rotation, Health, PosCount };

inline constexpr size_t FloatsIn(StreamField f) {
  return f == StreamField::Position ? 3 : f == StreamField::Rotation ? 4 : 0;
}

struct StreamLayout {
  std::string_view component;
  std::array<StreamField, 4> fields;
  size_t fieldCount;
};

inline constexpr StreamLayout kStreams[] = {
    {"PlayerControllerManager", {StreamField::Position, StreamField::Rotation}, 2},
    {"PogrelZombieIA", {StreamField::Position, StreamField::Rotation, StreamField::Health, StreamField::PosCount}, 4},
    {"PogrelRegenerateIA", {StreamField::Position, StreamField::Rotation, StreamField::PosCount}, 3},
};

}  // namespace wire
}  // namespace dm
