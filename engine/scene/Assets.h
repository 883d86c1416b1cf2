#pragma once
// Named assets the level data refers to: pictures, materials, post-processing profiles,
// audio clips and fonts. Level data names them by string; fields hold AssetRef<Kind>.

#include <map>
#include <string>
#include <utility>

#include "engine/core/ErrorText.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Value.h"

namespace dm {

struct Asset {
  std::string name;
  std::string kind;
  std::string file;
  float length = 0.0f;  // seconds, for audio clips and animation clips
  // The entry's other keys (a material's colour and texture, a profile's vignette...), read
  // by the service that uses this kind of asset.
  Value properties = Value();
};

class Assets {
 public:
  // Reads assets/assets.json; returns an error text or empty.
  ErrorText Load(const std::string& path);
  const Asset* Find(const std::string& kind, const std::string& name) const;
  void Add(Asset asset);

 private:
  std::map<std::pair<std::string, std::string>, Asset> assets_;
};

// The asset kinds, as tags for AssetRef.
struct PictureKind { static constexpr const char* kName = "picture"; };
struct MaterialKind { static constexpr const char* kName = "material"; };
struct ProfileKind { static constexpr const char* kName = "profile"; };
struct ClipKind { static constexpr const char* kName = "clip"; };
struct AnimationKind { static constexpr const char* kName = "animation"; };
struct FontKind { static constexpr const char* kName = "font"; };
struct ModelKind { static constexpr const char* kName = "model"; };

template <class Kind>
struct AssetRef {
  const Asset* asset = nullptr;
  std::string Name() const { return asset ? asset->name : std::string(); }
  explicit operator bool() const { return asset != nullptr; }
  bool operator==(const AssetRef& other) const { return asset == other.asset; }
};

using Picture = AssetRef<PictureKind>;
using Material = AssetRef<MaterialKind>;
using PostProcessProfile = AssetRef<ProfileKind>;
using AudioClip = AssetRef<ClipKind>;
using Model = AssetRef<ModelKind>;

std::string AssignAsset(const Asset*& out, const char* kind, const Value& v, const ValueContext& ctx);

template <class Kind>
struct Codec<AssetRef<Kind>> {
  static std::string Assign(AssetRef<Kind>& out, const Value& v, const ValueContext& ctx) {
    return AssignAsset(out.asset, Kind::kName, v, ctx);
  }
  static Value Get(const AssetRef<Kind>& in) { return in.asset ? Value(in.asset->name) : Value(); }
  static std::string TypeName() { return std::string(Kind::kName) + " asset"; }
};

}  // namespace dm
