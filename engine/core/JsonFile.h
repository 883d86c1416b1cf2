#pragma once
// Reads a JSON data file whole, for the engine's own files (assets, input map, quality levels,
// physics layers). What each file must hold is its reader's business; this says only whether
// the file could be read at all.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/ErrorText.h"

namespace dm {

// Empty with `out` filled, or an error naming the file: it cannot be opened, or it is not
// well-formed JSON (with the parser's word on where).
ErrorText ReadJsonFile(const std::string& path, nlohmann::json& out);

}  // namespace dm
