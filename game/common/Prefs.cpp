/*
 * Reads preferences with a fallback, picks between Spanish and English text, and turns slider
 * values into integers. The fallback readers ask whether the key exists before reading, so a
 * stored zero or empty string still wins over the fallback. The text helpers fetch the language
 * number afresh on each call and keep no state, so a label already filled changes only when it is
 * set again.
 */
#include "game/common/Prefs.h"

#include <cmath>
#include <limits>

#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"

namespace dm {

int32_t GetIntOr(const PreferenceStore& prefs, const char* key, int32_t fallback) {
  return prefs.HasKey(key) ? prefs.GetInt(key) : fallback;
}

float GetFloatOr(const PreferenceStore& prefs, const char* key, float fallback) {
  return prefs.HasKey(key) ? prefs.GetFloat(key) : fallback;
}

std::string GetStringOr(const PreferenceStore& prefs, const char* key, const std::string& fallback) {
  return prefs.HasKey(key) ? prefs.GetString(key) : fallback;
}

bool IsEnglish(const PreferenceStore& prefs) { return prefs.GetInt(PrefKeys::LanguajeID) == 1; }

// Returns a reference to one of the two arguments, so a caller that passes string literals must
// copy the result before the full expression ends.
const std::string& Bilingual(const PreferenceStore& prefs, const std::string& spanish, const std::string& english) {
  return IsEnglish(prefs) ? english : spanish;
}

void SetBilingual(Text* label, const PreferenceStore& prefs, const std::string& spanish, const std::string& english) {
  if (!label) return;
  label->text = spanish;
  if (IsEnglish(prefs)) label->text = english;
}

int32_t LanguageIndex(const PreferenceStore& prefs) { return prefs.GetInt(PrefKeys::LanguajeID); }

std::string DifficultyText(int difficulty, bool english) {
  switch (difficulty) {
    case 0: return english ? "Difficulty: Lower" : "Dificultad: Inferior";
    case 1: return english ? "Difficulty: Superiority" : "Dificultad: Superior";
    case 2: return english ? "Difficulty: Inconceivable" : "Dificultad: Inconcebible";
    default: return {};
  }
}

int32_t SliderToInt(float value) {
  // Out-of-range floats would be undefined to convert; a slider never holds one, but a
  // level may set odd bounds, so saturate instead.
  if (std::isnan(value)) return 0;
  // The int32 maximum 2147483647 has no exact float and rounds up to 2147483648, so the test needs
  // >=; with > that value would reach the cast and overflow.
  if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::trunc(value));
}

}  // namespace dm
