#pragma once
// How named looks read from assets.json: a material's surface and a post-processing
// profile's grading. Both are plain descriptions; the renderer turns them into GPU state.
//
//   "material": [{"name": "zombie_skin", "color": "#6b7d4f", "texture": "skin_mottled",
//                 "emissive": "#000000", "tiling": [2, 2]}]
//   "profile":  [{"name": "pp_full_night", "vignette": 0.45, "exposure": 0.9, "saturation": 0.7}]

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace dm {

struct Asset;
class Assets;

struct MaterialLook {
  glm::vec4 color{1.0f};          // alpha below 1 draws the surface see-through
  std::string texture;            // a picture asset, multiplied with the colour
  glm::vec4 emissive{0.0f, 0.0f, 0.0f, 1.0f};  // glows by itself, lit or not
  glm::vec2 tiling{1.0f};
  bool unlit = false;             // skies, screens and signs: the colour as it is

  bool Transparent() const { return color.a < 0.999f; }
};

struct ProfileLook {
  float exposure = 1.0f;
  float contrast = 1.0f;
  float saturation = 1.0f;
  glm::vec4 tint{1.0f};
  float vignette = 0.0f;          // 0 none, 1 the corners go black
};

// Each returns an error naming the asset and key, or empty; on error `out` keeps defaults
// for the keys not yet read.
std::string ReadMaterialLook(const Assets& assets, const Asset& asset, MaterialLook& out);
std::string ReadProfileLook(const Asset& asset, ProfileLook& out);

}  // namespace dm
