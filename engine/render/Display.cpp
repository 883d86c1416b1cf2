/*
 * Sets the screen size, converts a scene's render settings and loads the quality levels. The level
 * list and the chosen index are kept in step: loading and selecting both clamp the index to the
 * list.
 */
#include "engine/render/Display.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/scene/LevelData.h"

namespace dm {

RenderSettings RenderSettings::From(const RenderSettingsSpec& spec) {
  // Filled by position, so the order must match the struct's members; the spec supplies no ambient
  // intensity, which starts at 1.
  return RenderSettings{spec.fog, spec.fogColor, spec.fogDensity, spec.ambientLight, spec.skybox, 1.0f};
}

void Display::SetResolution(int newWidth, int newHeight, bool full) {
  // A window smaller than this cannot show the menus; keep the request sane.
  width = std::max(newWidth, 160);
  height = std::max(newHeight, 120);
  fullScreen = full;
}

ErrorText Display::LoadQualityLevels(const std::string& path) {
  nlohmann::json j;
  if (auto error = ReadJsonFile(path, j); !error.empty()) return error;
  if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array() || j["levels"].empty())
    return path + ": expected {\"levels\": [...]} with at least one level";
  // Collected aside and moved in at the end, so a bad file leaves the current levels untouched.
  std::vector<QualityLevel> levels;
  for (const auto& l : j["levels"]) {
    try {
      QualityLevel q;
      // The name is required and throws when absent; the other keys fall back to QualityLevel's
      // defaults.
      q.name = l.at("name").get<std::string>();
      q.pixelLightCount = l.value("pixelLightCount", q.pixelLightCount);
      q.shadows = l.value("shadows", q.shadows);
      q.shadowDistance = l.value("shadowDistance", q.shadowDistance);
      q.antiAliasing = l.value("antiAliasing", q.antiAliasing);
      q.lodBias = l.value("lodBias", q.lodBias);
      q.textureQuality = l.value("textureQuality", q.textureQuality);
      levels.push_back(q);
    } catch (const nlohmann::json::exception& e) {
      // Only finished levels are in the list, so its size is the failing level's index, counted
      // from 0.
      return path + ": level " + std::to_string(levels.size()) + ": " + e.what();
    }
  }
  levels_ = std::move(levels);
  qualityLevel_ = std::clamp(qualityLevel_, 0, static_cast<int>(levels_.size()) - 1);
  return {};
}

void Display::SetQualityLevel(int level) {
  // The list starts with one level and an empty one is refused on loading, so the upper bound
  // never drops below 0.
  qualityLevel_ = std::clamp(level, 0, static_cast<int>(levels_.size()) - 1);
}

}  // namespace dm
