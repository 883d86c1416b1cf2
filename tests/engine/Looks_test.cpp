// Materials and post-processing profiles read from assets.json, and the shape a mesh renderer
// names in level data: every look the game ships reads cleanly, and a mistake in one says
// which asset and key is wrong instead of drawing white.

#include <gtest/gtest.h>

#include "engine/scene/Assets.h"
#include "engine/world/World.h"
#include "engine/render/Looks.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/LevelData.h"

namespace dm::test {
namespace {

// Names the asset after its kind, so kind "material" gives "test_material", the name the error
// checks look for. JSON that does not parse fails the test here but still returns the asset.
Asset Entry(const std::string& kind, const std::string& json) {
  Asset a{"test_" + kind, kind, "", 0.0f, Value()};
  EXPECT_EQ(ParseValueJson(json, a.properties), "");
  return a;
}

TEST(LooksTest, EveryShippedMaterialAndProfileReads) {
  World world;
  const Assets& assets = world.assets();
  for (const char* name : {"sky_night", "ground_dirt", "zombie_skin", "zombie_eyes", "banana_peel"}) {
    const Asset* a = assets.Find("material", name);
    // Has to be an ASSERT: the pointer is dereferenced just below.
    ASSERT_NE(a, nullptr) << name;
    MaterialLook look;
    EXPECT_EQ(ReadMaterialLook(assets, *a, look), "") << name;
  }
  MaterialLook dirt;
  // The result can be dropped because the loop has already read this asset without error. What
  // matters here is that the values arrive in the look, not only that no error comes back.
  ReadMaterialLook(assets, *assets.Find("material", "ground_dirt"), dirt);
  EXPECT_EQ(dirt.texture, "tex_ground");
  EXPECT_GT(dirt.tiling.x, 1.0f);
  for (const char* name : {"pp_full_night", "pp_lite_night", "pp_full_dawn"}) {
    const Asset* a = assets.Find("profile", name);
    ASSERT_NE(a, nullptr) << name;
    ProfileLook look;
    EXPECT_EQ(ReadProfileLook(*a, look), "") << name;
    EXPECT_GT(look.vignette, 0.0f) << name;
  }
}

TEST(LooksTest, AMistakeNamesTheAssetAndTheKey) {
  World world;
  struct Case {
    const char* json;
    const char* says;
  };
  // One case for each kind of mistake: a key the reader does not know, a value of the wrong form,
  // a picture absent from the asset list, and a list with three numbers.
  for (const Case& c : {Case{R"({"colour": "#ff0000"})", "unknown key \"colour\""},
                        Case{R"({"color": "red"})", "\"color\""},
                        Case{R"({"texture": "no_such_picture"})", "no picture named \"no_such_picture\""},
                        Case{R"({"tiling": [1, 2, 3]})", "\"tiling\""}}) {
    SCOPED_TRACE(c.json);
    MaterialLook look;
    const std::string error = ReadMaterialLook(world.assets(), Entry("material", c.json), look);
    // Both halves are needed: the first find checks that the message names the asset, the second
    // that it names the key or the picture.
    EXPECT_NE(error.find("material \"test_material\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  ProfileLook profile;
  EXPECT_NE(ReadProfileLook(Entry("profile", R"({"bloom": 1})"), profile).find("unknown key \"bloom\""),
            std::string::npos);
}

TEST(LooksTest, AMeshShapeIsNamedAndAWrongNameListsTheRightOnes) {
  MeshShape shape = MeshShape::Box;
  EXPECT_EQ(Codec<MeshShape>::Assign(shape, Value("capsule"), {}), "");
  EXPECT_EQ(shape, MeshShape::Capsule);
  // The shape holds Capsule by now, not its starting Box, so a failed assignment that reset or
  // overwrote it would show in the check below.
  const std::string error = Codec<MeshShape>::Assign(shape, Value("cube"), {});
  EXPECT_NE(error.find("box, sphere, capsule"), std::string::npos) << error;
  EXPECT_EQ(shape, MeshShape::Capsule) << "a wrong name keeps the shape";
  EXPECT_NE(Codec<MeshShape>::Assign(shape, Value(2), {}), "") << "numbers are not shape names";
}

}  // namespace
}  // namespace dm::test
