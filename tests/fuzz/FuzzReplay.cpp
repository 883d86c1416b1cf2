// Runs a fuzz target without libFuzzer, so that every build's tests exercise it: the target's
// seeds, every file of the folders given, then deterministic mutations of each (bit flips,
// cuts, splices, repeated and random bytes, up to --max-len). A crash or a sanitizer report
// fails the run like any test.
//
//   NAME_fuzz [--mutations N] [--max-len BYTES] [--write-seeds DIR] [CORPUS_DIR...]

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

Input Mutate(const Input& base, const std::vector<Input>& all, std::mt19937& random, size_t maxLen) {
  Input out = base;
  auto pick = [&](size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  switch (pick(6)) {
    case 0:  // flip bits
      for (size_t i = 0, n = 1 + pick(4); i < n && !out.empty(); ++i) out[pick(out.size())] ^= 1u << pick(8);
      break;
    case 1:  // cut
      out.resize(pick(out.size() + 1));
      break;
    case 2:  // an interesting byte somewhere (a count or length at its extremes)
      if (!out.empty()) out[pick(out.size())] = std::array<uint8_t, 5>{0, 1, 0x7f, 0x80, 0xff}[pick(5)];
      break;
    case 3: {  // splice with another input
      const Input& other = all[pick(all.size())];
      out.resize(pick(out.size() + 1));
      out.insert(out.end(), other.begin() + static_cast<std::ptrdiff_t>(pick(other.size() + 1)), other.end());
      break;
    }
    case 4:  // repeat a stretch
      if (!out.empty()) {
        size_t from = pick(out.size()), length = 1 + pick(out.size() - from);
        Input stretch(out.begin() + from, out.begin() + from + length);
        for (size_t i = 0, n = 1 + pick(8); i < n; ++i) out.insert(out.end(), stretch.begin(), stretch.end());
      }
      break;
    default:  // random tail
      for (size_t i = 0, n = pick(64); i < n; ++i) out.push_back(static_cast<uint8_t>(random()));
  }
  if (out.size() > maxLen) out.resize(maxLen);
  return out;
}

Input ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Input(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  size_t mutations = 200, maxLen = 1 << 20;
  std::string writeSeeds;
  std::vector<Input> inputs = dm::fuzz::Seeds();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--mutations" && i + 1 < argc) {
      mutations = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--max-len" && i + 1 < argc) {
      maxLen = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--write-seeds" && i + 1 < argc) {
      writeSeeds = argv[++i];
    } else {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (entry.is_regular_file()) inputs.push_back(ReadFile(entry.path()));
      }
    }
  }
  if (!writeSeeds.empty()) {
    std::filesystem::create_directories(writeSeeds);
    const auto seeds = dm::fuzz::Seeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
      if (seeds[i].size() > 64 * 1024) continue;  // the largest are made afresh by each run
      std::ofstream(std::filesystem::path(writeSeeds) / ("seed-" + std::to_string(i)), std::ios::binary)
          .write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
    }
    return 0;
  }
  std::mt19937 random(12345);
  size_t runs = 0;
  for (const Input& input : inputs) {
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++runs;
    Input current = input;
    for (size_t m = 0; m < mutations; ++m) {
      current = Mutate(m % 8 == 0 ? input : current, inputs, random, maxLen);
      LLVMFuzzerTestOneInput(current.data(), current.size());
      ++runs;
    }
  }
  std::printf("%zu inputs, %zu runs: no fault\n", inputs.size(), runs);
  return 0;
}
