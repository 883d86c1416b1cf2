#pragma once
// The chat's word filter. The list comes from level data as two parallel lists: a forbidden
// word and, at the same index, what replaces it.

#include <string>
#include <vector>

namespace dm {

// For each entry in list order, every occurrence of the word (exact case, also inside longer
// words) becomes its replacement. A later entry works on the result of the earlier ones; a
// replacement is never searched again by its own entry. An empty word matches nothing, and
// entries past the shorter list are ignored.
std::string FilterWords(std::string line, const std::vector<std::string>& words,
                        const std::vector<std::string>& replacements);

}  // namespace dm
