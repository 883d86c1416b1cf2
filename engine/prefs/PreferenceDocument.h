#pragma once
// The preference file's format: a small, readable, versioned JSON document of typed entries.
//
//   {
//     "format": "dreadmoor-preferences",
//     "version": 1,
//     "entries": [
//       { "key": "Difficulty", "type": "int", "value": 2 },
//       { "key": "Sensitivity", "type": "float", "value": 3.0 },
//       { "key": "PlayerNameKey", "type": "string", "value": "Ana" }
//     ]
//   }
//
// Floats are written with enough digits to come back bit for bit; the non-finite ones are
// written as the strings "nan", "inf" and "-inf". A key or string that is not valid UTF-8
// (JSON cannot hold it) is written as "keyHex" / "valueHex" instead, so no byte is lost.

#include <optional>
#include <string>

#include "engine/prefs/PreferenceValue.h"

namespace dm {

class PreferenceDocument {
 public:
  static constexpr int kVersion = 1;

  static std::string Write(const PreferenceMap& entries);

  // Anything that is not a document of this version, holding well-typed entries with
  // distinct keys, is refused as a whole: nullopt, with the reason in error.
  static std::optional<PreferenceMap> Read(const std::string& text, std::string& error);
};

}  // namespace dm
