/*
 * Turns an asset's loose properties into a typed look. Each look gives ReadKeys a table that pairs
 * a key with a reader bound to one field of the caller's struct; ReadKeys walks the asset's keys,
 * and the first error ends the walk.
 */
#include "engine/render/Looks.h"

#include <functional>
#include <map>

#include "engine/scene/Assets.h"
#include "engine/scene/Reflection.h"

namespace dm {
namespace {

using KeyReader = std::function<std::string(const Value&)>;

// The reader holds a reference to `field`, so it must not outlive the struct it fills. The tables
// below last for one ReadKeys call.
template <class T>
KeyReader Into(T& field) {
  return [&field](const Value& v) { return Codec<T>::Assign(field, v, ValueContext{}); };
}

// Reads every key of the asset's properties with its reader; an unknown key is an error so
// that a misspelt "colour" does not silently leave a surface white.
std::string ReadKeys(const Asset& asset, const std::map<std::string, KeyReader>& readers) {
  const std::string where = asset.kind + " \"" + asset.name + "\"";
  // Assets::Load leaves the properties unset for an entry with only a name, file or length, and
  // such a look keeps its defaults.
  if (asset.properties.IsNone()) return {};
  if (!asset.properties.IsMap()) return where + ": expected an object";
  for (const auto& [key, value] : asset.properties.AsMap()) {
    auto it = readers.find(key);
    if (it == readers.end()) return where + ": unknown key \"" + key + "\"";
    if (auto error = it->second(value); !error.empty()) return where + ", \"" + key + "\": " + error;
  }
  return {};
}

}  // namespace

std::string ReadMaterialLook(const Assets& assets, const Asset& asset, MaterialLook& out) {
  std::string error = ReadKeys(asset, {{"color", Into(out.color)},
                                       {"texture", Into(out.texture)},
                                       {"emissive", Into(out.emissive)},
                                       {"tiling", Into(out.tiling)},
                                       {"unlit", Into(out.unlit)}});
  // An empty name means no texture and is no error. A missing picture is reported with `out`
  // already filled.
  if (error.empty() && !out.texture.empty() && !assets.Find("picture", out.texture))
    error = "material \"" + asset.name + "\": no picture named \"" + out.texture + "\" for its texture";
  return error;
}

std::string ReadProfileLook(const Asset& asset, ProfileLook& out) {
  return ReadKeys(asset, {{"exposure", Into(out.exposure)},
                          {"contrast", Into(out.contrast)},
                          {"saturation", Into(out.saturation)},
                          {"tint", Into(out.tint)},
                          {"vignette", Into(out.vignette)}});
}

}  // namespace dm
