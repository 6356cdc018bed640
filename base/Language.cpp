/*
 * Turns language codes into Language values and back through one table, and settles a run's
 * language from the option or else the variable's value.
 */
#include "base/Language.h"

#include <array>
#include <cctype>

namespace alg {
namespace {

struct LanguageName {
  Language language;
  std::string_view code;
};
constexpr std::array<LanguageName, 3> kLanguageNames = {{
    {Language::Classic, "classic"},
    {Language::En, "en"},
    {Language::Pt, "pt"},
}};

}  // namespace

std::optional<Language> ParseLanguage(std::string_view code) {
  std::string lower(code);
  // Without the cast, a byte above 127 could reach tolower as a negative int, which is undefined
  // behaviour.
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  for (const LanguageName& name : kLanguageNames)
    if (name.code == lower) return name.language;
  return std::nullopt;
}

std::string_view LanguageCode(Language language) {
  for (const LanguageName& name : kLanguageNames)
    if (name.language == language) return name.code;
  return kLanguageNames[0].code;
}

LanguageChoice ChooseLanguage(const std::optional<std::string>& option, const char* variable) {
  LanguageChoice choice;
  std::string code, from;
  // A given option wins even when empty or unknown: an empty code ends in a complaint, not in a
  // look at the variable.
  if (option) {
    code = *option;
    from = "--lang";
  } else if (variable != nullptr && *variable != '\0') {
    code = variable;
    from = kLanguageVariable;
  } else {
    return choice;
  }
  if (const auto language = ParseLanguage(code)) {
    choice.language = *language;
  } else {
    // The language stays Classic beside a complaint.
    choice.complaint = from + " needs classic, en or pt, not '" + code + "'";
  }
  return choice;
}

}  // namespace alg
