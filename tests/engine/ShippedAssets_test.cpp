// Every file assets.json names is shipped: a picture the list names but the folder lacks draws
// as a plain white square (the campaign's objective marker did), a clip plays silence.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/world/World.h"

namespace dm::test {
namespace {

TEST(ShippedAssetsTest, EveryListedFileIsInTheAssetFolder) {
  World world;
  const std::filesystem::path root(world.assetsDir());
  std::ifstream in(root / "assets.json");
  ASSERT_TRUE(in) << (root / "assets.json");
  const nlohmann::json list = nlohmann::json::parse(in);
  for (auto kind = list.begin(); kind != list.end(); ++kind)
    for (const auto& entry : *kind) {
      const std::string file = entry.value("file", std::string());
      if (file.empty()) continue;
      EXPECT_TRUE(std::filesystem::is_regular_file(root / file))
          << kind.key() << " \"" << entry.value("name", std::string()) << "\": " << file << " is missing";
    }
}

}  // namespace
}  // namespace dm::test
