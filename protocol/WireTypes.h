#pragma once
// Plain values that travel between clients: positions, rotations, call arguments, room
// properties and stream values. No maths library, so the server needs nothing but these.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dm::net {

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  bool operator==(const Vec3&) const = default;
};

struct Quat {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
  bool operator==(const Quat&) const = default;
};

// Remote-call arguments are positional 32-bit ints and strings.
using NetArg = std::variant<int32_t, std::string>;
// Room custom properties: ints and strings.
using PropValue = std::variant<int32_t, std::string>;
using PropList = std::vector<std::pair<std::string, PropValue>>;
// One value of a state stream.
using StreamValue = std::variant<int32_t, float>;
using StreamData = std::vector<StreamValue>;

enum class RpcTarget : uint8_t { All = 0, AllBuffered = 1 };

// The value stored under `key`, or nullptr.
const PropValue* FindProperty(const PropList& properties, const std::string& key);

}  // namespace dm::net
