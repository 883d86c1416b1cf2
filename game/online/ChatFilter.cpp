/*
 * Masks chat words on a copy of the line, one list entry after another.
 */
#include "game/online/ChatFilter.h"

#include <algorithm>

namespace dm {

std::string FilterWords(std::string line, const std::vector<std::string>& words,
                        const std::vector<std::string>& replacements) {
  const size_t entries = std::min(words.size(), replacements.size());
  for (size_t i = 0; i < entries; ++i) {
    const std::string& word = words[i];
    if (word.empty()) continue;
    for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at)) {
      line.replace(at, word.size(), replacements[i]);
      // Skipping the inserted text lets a replacement contain its own word: "a" to "aa" would
      // otherwise never end.
      at += replacements[i].size();
    }
  }
  return line;
}

}  // namespace dm
