/*
 * Keeps the assets by kind and name, and resolves the names in level data to pointers into that
 * map. The pointers are borrowed, so the Assets object must outlive the references made from it.
 */
#include "engine/scene/Assets.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/scene/LevelData.h"

namespace dm {

ErrorText Assets::Load(const std::string& path) {
  nlohmann::json j;
  if (auto error = ReadJsonFile(path, j); !error.empty()) return error;
  if (!j.is_object()) return path + ": expected an object of asset lists by kind";
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_array()) return path + ": \"" + it.key() + "\" must be a list";
    for (const auto& a : *it) {
      if (!a.is_object() || !a.contains("name") || !a["name"].is_string())
        return path + ": every " + it.key() + " needs a \"name\"";
      Asset asset{a["name"].get<std::string>(), it.key(), a.value("file", std::string()),
                  a.value("length", 0.0f), Value()};
      // What remains after the known keys becomes the properties: a material with "name" and
      // "color" keeps only "color" there.
      nlohmann::json rest = a;
      for (const char* known : {"name", "file", "length"}) rest.erase(known);
      if (!rest.empty()) {
        if (auto error = ParseValueJson(rest.dump(), asset.properties); !error.empty())
          return path + ": " + it.key() + " \"" + asset.name + "\": " + error;
      }
      // Entries are added as they are read, so those before a bad one stay when Load returns its
      // error.
      Add(std::move(asset));
    }
  }
  return {};
}

const Asset* Assets::Find(const std::string& kind, const std::string& name) const {
  auto it = assets_.find({kind, name});
  return it == assets_.end() ? nullptr : &it->second;
}

void Assets::Add(Asset asset) {
  // Built before the move, which takes the strings out of `asset`. An equal kind and name replaces
  // the earlier entry.
  auto key = std::make_pair(asset.kind, asset.name);
  assets_[key] = std::move(asset);
}

std::string AssignAsset(const Asset*& out, const char* kind, const Value& v, const ValueContext& ctx) {
  // No value clears the reference; the errors below leave it as it was.
  if (v.IsNone()) {
    out = nullptr;
    return {};
  }
  if (!v.IsString()) return std::string("expected the name of a ") + kind + ", got " + v.Describe();
  if (!ctx.assets) return "no asset list to look the asset up in";
  const Asset* found = ctx.assets->Find(kind, v.AsString());
  if (!found) return std::string("no ") + kind + " named \"" + v.AsString() + "\" in assets.json";
  out = found;
  return {};
}

}  // namespace dm
