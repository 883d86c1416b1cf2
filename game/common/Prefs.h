#pragma once
// The two small rules every reader of the preference store follows.
//
// Presence-tested reads: a reader that has its own default uses it only when the key is
// absent; a stored value, however odd, is used as it is.
//
// Bilingual text: a fixed text is set in Spanish and replaced by its English form only when
// "LanguajeID" reads exactly 1; per-language lists are indexed by the value. The value is
// read again at every use.

#include <cstdint>
#include <string>
#include <vector>

namespace dm {

class PreferenceStore;
class Text;

int32_t GetIntOr(const PreferenceStore& prefs, const char* key, int32_t fallback);
float GetFloatOr(const PreferenceStore& prefs, const char* key, float fallback);
std::string GetStringOr(const PreferenceStore& prefs, const char* key, const std::string& fallback);

bool IsEnglish(const PreferenceStore& prefs);
// The Spanish text, or the English one when the language is English.
const std::string& Bilingual(const PreferenceStore& prefs, const std::string& spanish, const std::string& english);
// Sets a label the bilingual way; a missing label is left alone.
void SetBilingual(Text* label, const PreferenceStore& prefs, const std::string& spanish, const std::string& english);
// The stored language value, for indexing per-language lists (0 when absent).
int32_t LanguageIndex(const PreferenceStore& prefs);

// The difficulty labels: 0 Lower, 1 Superiority, 2 Inconceivable; empty for other values.
std::string DifficultyText(int difficulty, bool english);

// Truncates toward zero, as a slider's value is stored.
int32_t SliderToInt(float value);

}  // namespace dm
