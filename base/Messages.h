// The words the command line, its help and the charts say, in the
// language asked for, through GNU gettext: the English texts are the
// message ids, the catalogue of each other language (po/LL.po, built into
// LL/LC_MESSAGES/algarismos.mo) is read from the folder the program names
// (its own, found from where the program lies), not from the system's.
// Until ChooseMessages turns them on, and for English, every text is its
// message id: today's words, byte for byte. Only the messages' category
// of the locale is ever set: numbers keep the decimal point in every
// language.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace alg {

enum class MessageLanguage {
  Environment,  // as gettext chooses: LANGUAGE, LC_ALL, LC_MESSAGES, LANG
  English,      // the message ids themselves ("en", and "classic", today's words)
  Portuguese,   // the pt_BR catalogue, whatever locales are installed
};

// The language a --lang code names: en, pt or classic; nothing for another.
std::optional<MessageLanguage> MessageLanguageOfCode(std::string_view code);
// The codes, for a complaint, as the screens name them.
inline constexpr const char* kMessageLanguageCodes = "classic, en or pt";

// Turns the translations on, from the catalogues under folder
// (folder/LL/LC_MESSAGES/algarismos.mo), in language.
void ChooseMessages(MessageLanguage language, const std::string& folder);

// A text in the language chosen: its translation, or the text itself
// when there is none (or no language was chosen).
const char* Tr(const char* msgid);

// Tr, with each {name} of the text then replaced by its value (a {name}
// without one is kept as it is).
std::string TrFill(const char* msgid, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// The characters of a UTF-8 text, for columns: a translated word may hold
// accented letters of two bytes.
std::size_t TextColumns(std::string_view text);

// Marks a text of a table for translation where it is shown (by Tr): it
// is its own value, and the extraction of messages finds it.
constexpr const char* TrMark(const char* msgid) { return msgid; }

}  // namespace alg
