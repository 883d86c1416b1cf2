#pragma once
// Checks the includes of the source tree against the layer rules of tests/layers/layers.txt.
// The rules name, for each folder, what its files may include of our own code, and the few
// single files allowed a header more than their folder; the check lists every include that
// breaks them, and every listed allowance or known exception that no longer occurs (so that
// those lists only shrink).

#include <map>
#include <string>
#include <vector>

namespace dm::layers {

// A source file (path relative to the repository) and the quoted includes it names.
using IncludeMap = std::map<std::string, std::vector<std::string>>;

struct Rules {
  struct Layer {
    std::string folder;
    std::vector<std::string> below;  // folders or single headers; "cpp:" = from sources only
  };
  struct Never {
    std::string folder;
    std::string header;
  };
  std::vector<Layer> layers;
  std::vector<Never> nevers;
  std::vector<std::pair<std::string, std::string>> allowed;  // file, header
  std::vector<std::pair<std::string, std::string>> known;    // file, header
};

// Parses the rules text; a line it cannot read is an error naming its number.
Rules ParseRules(const std::string& text, std::vector<std::string>& errors);

// The top folders the layers live in (engine, game, ...): only includes of these are ours.
std::vector<std::string> Roots(const Rules& rules);

// One line per broken rule ("FILE includes HEADER: WHY") and per stale allowance or known
// exception.
std::vector<std::string> Check(const Rules& rules, const IncludeMap& includes);

// Reads the quoted includes of every .h and .cpp file under the given top folders.
IncludeMap ReadIncludes(const std::string& repository, const std::vector<std::string>& roots);

}  // namespace dm::layers
