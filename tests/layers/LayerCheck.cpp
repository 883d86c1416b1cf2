/*
 * Turns the rules text into lists, collects the quoted includes of the source files, and compares
 * the two as plain path strings. Data runs from ParseRules through Roots, which tells ReadIncludes
 * which folders to scan, to Check, which uses Roots again to tell our own headers from foreign
 * ones. Nothing resolves an include against the folder of the including file, so a header is
 * judged only when it is written from the repository root. Check touches no disk, so it can run on
 * a hand-made map.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace dm::layers {
namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// True only for paths strictly below the folder. The slash test keeps engine/scenery/A.h out of
// engine/scene, and the size test comes first so that the index stays inside the string.
bool Under(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

bool IsSource(const std::string& path) { return path.ends_with(".cpp"); }

// The layer a file belongs to: the longest listed folder that holds it.
const Rules::Layer* LayerOf(const Rules& rules, const std::string& file) {
  // Points into rules.layers, so the result holds only while those rules live unchanged. It stays
  // null when no folder matches.
  const Rules::Layer* best = nullptr;
  for (const Rules::Layer& layer : rules.layers)
    if (Under(file, layer.folder) && (!best || layer.folder.size() > best->folder.size())) best = &layer;
  return best;
}

// A layer may always include from its own folder, subfolders too, without listing itself.
// Otherwise one entry of below has to match.
bool Allows(const Rules::Layer& layer, const std::string& file, const std::string& header) {
  if (Under(header, layer.folder)) return true;
  // Taken by copy because the prefix is cut off below.
  for (std::string token : layer.below) {
    if (token.starts_with("cpp:")) {
      if (!IsSource(file)) continue;
      token = token.substr(4);
    }
    // An entry may be a single header, matched whole, or a folder, matched by prefix.
    if (header == token || Under(header, token)) return true;
  }
  return false;
}

}  // namespace

Rules ParseRules(const std::string& text, std::vector<std::string>& errors) {
  Rules rules;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string kind = words[0];
    const bool colon = words.size() >= 2 && words[1].ends_with(':');
    const std::string folder = colon ? words[1].substr(0, words[1].size() - 1) : "";
    // A line of one word has no second position to skip to; min keeps the start of the range from
    // passing the end.
    std::vector<std::string> rest(words.begin() + std::min<size_t>(2, words.size()), words.end());
    // Only a layer may have an empty list: that is the lowest layer, which includes nothing but
    // itself.
    if (kind == "layer" && colon) {
      rules.layers.push_back({folder, rest});
    } else if (kind == "never" && colon && !rest.empty()) {
      for (const std::string& header : rest) rules.nevers.push_back({folder, header});
    } else if (kind == "allow" && colon && !rest.empty()) {
      for (const std::string& header : rest) rules.allowed.emplace_back(folder, header);
    } else if (kind == "known" && words.size() == 4 && words[2] == "->") {
      rules.known.emplace_back(words[1], words[3]);
    } else {
      // Reading goes on after a bad line, so one run reports them all. The quoted text has already
      // lost its comment.
      errors.push_back("line " + std::to_string(number) + ": cannot read \"" + line + "\"");
    }
  }
  return rules;
}

// engine/core and engine/scene both give engine; the set keeps one of them and sorts the result.
std::vector<std::string> Roots(const Rules& rules) {
  std::set<std::string> roots;
  for (const Rules::Layer& layer : rules.layers) roots.insert(layer.folder.substr(0, layer.folder.find('/')));
  return {roots.begin(), roots.end()};
}

std::vector<std::string> Check(const Rules& rules, const IncludeMap& includes) {
  const std::vector<std::string> roots = Roots(rules);
  auto ours = [&](const std::string& header) {
    return std::any_of(roots.begin(), roots.end(), [&](const std::string& r) { return Under(header, r); });
  };
  const std::set<std::pair<std::string, std::string>> allowed(rules.allowed.begin(), rules.allowed.end());
  // Both unused sets start full and lose an entry when an include needs it. What is left at the
  // end is stale.
  std::set<std::pair<std::string, std::string>> unusedAllowed = allowed;
  std::set<std::pair<std::string, std::string>> unusedKnown(rules.known.begin(), rules.known.end());
  std::vector<std::string> faults;
  for (const auto& [file, headers] : includes) {
    const Rules::Layer* layer = LayerOf(rules, file);
    if (!layer) {
      faults.push_back(file + ": in no layer of the rules");
      // Without a layer there is nothing to judge the includes by, so the file gets this one
      // fault.
      continue;
    }
    for (const std::string& header : headers) {
      if (!ours(header)) continue;
      std::string why;
      if (!Allows(*layer, file, header)) {
        // An allowance counts as used only where the layer itself refuses the header, so one that
        // the layer already covers is reported as stale.
        if (allowed.count({file, header}) > 0) unusedAllowed.erase({file, header});
        else why = "not below " + layer->folder;
      }
      // Runs after the layer test and overwrites its verdict, so neither a layer nor an allowance
      // can lift a never rule. The header must match exactly here; a folder would not.
      for (const Rules::Never& never : rules.nevers)
        if (Under(file, never.folder) && header == never.header) why = "never from " + never.folder;
      if (why.empty()) continue;
      // The erase looks the exception up and marks it as used in one step.
      if (unusedKnown.erase({file, header}) > 0) continue;
      faults.push_back(file + " includes " + header + ": " + why);
    }
  }
  for (const auto& [file, header] : unusedAllowed)
    faults.push_back("allow " + file + ": " + header + ": not needed; remove it from the rules");
  for (const auto& [file, header] : unusedKnown)
    faults.push_back("known " + file + " -> " + header + ": holds no more; remove it from the rules");
  return faults;
}

IncludeMap ReadIncludes(const std::string& repository, const std::vector<std::string>& roots) {
  namespace fs = std::filesystem;
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  IncludeMap includes;
  for (const std::string& root : roots) {
    const fs::path top = fs::path(repository) / root;
    // A missing folder is skipped silently, so a caller has to check that the map is not empty.
    if (!fs::is_directory(top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      // Creates the entry even for a file without includes, so that Check can still report a file
      // in no layer. The key uses forward slashes on every platform, as the rules do.
      std::vector<std::string>& headers = includes[fs::relative(entry.path(), repository).generic_string()];
      std::ifstream in(entry.path());
      std::smatch m;
      for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, include)) headers.push_back(m[1]);
    }
  }
  return includes;
}

}  // namespace dm::layers
