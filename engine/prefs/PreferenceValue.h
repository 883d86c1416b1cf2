#pragma once
// The three value types the preference store holds, and the table of entries it keeps.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace dm {

using PreferenceValue = std::variant<std::int32_t, float, std::string>;

// Ordered by key so listings and the file come out in a stable order.
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

}  // namespace dm
