// The language a person reads: asked for with --lang CODE or the
// program's own variable ALGARISMOS_LANG, never taken from LANG or
// LANGUAGE alone (a desktop sets those, and the screens of a run that asks
// for nothing stay the program's first texts).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace alg {

enum class Language {
  Classic,  // the screens' first texts, byte for byte: the default
  En,       // English
  Pt,       // the same Portuguese, spelt correctly
};

// The variable that asks for a language when --lang does not.
constexpr char kLanguageVariable[] = "ALGARISMOS_LANG";

// The language of a code: "classic", "en" or "pt" (letters in any case).
std::optional<Language> ParseLanguage(std::string_view code);
// The code of a language, as ParseLanguage reads it.
std::string_view LanguageCode(Language language);

// The language asked for: the option's code when given, else the
// variable's when set and not empty, else Classic. An unknown code is a
// complaint naming where it came from and the codes there are.
struct LanguageChoice {
  Language language = Language::Classic;
  std::optional<std::string> complaint;  // set when the code is unknown
};
LanguageChoice ChooseLanguage(const std::optional<std::string>& option, const char* variable);

}  // namespace alg
