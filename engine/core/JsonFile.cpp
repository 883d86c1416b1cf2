/*
 * Turns the parser's exception into a returned message, so callers need no try block of their own.
 */
#include "engine/core/JsonFile.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace dm {

ErrorText ReadJsonFile(const std::string& path, nlohmann::json& out) {
  std::ifstream in(path);
  if (!in) return path + ": cannot open the file";
  try {
    // A parse failure throws before the assignment, leaving `out` as it was.
    out = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    return path + ": malformed JSON: " + e.what();
  }
  return {};
}

}  // namespace dm
