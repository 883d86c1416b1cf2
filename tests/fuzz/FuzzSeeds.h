#pragma once
// Inputs a fuzz target starts from, besides the files of its corpus folder: each target
// defines them next to its LLVMFuzzerTestOneInput.

#include <cstdint>
#include <vector>

namespace dm::fuzz {

std::vector<std::vector<uint8_t>> Seeds();

}  // namespace dm::fuzz
