#include "base/Messages.h"

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "base/Language.h"

namespace alg {

namespace {

constexpr char kDomain[] = "algarismos";

bool translating = false;

}  // namespace

std::optional<MessageLanguage> MessageLanguageOfCode(std::string_view code) {
  const std::optional<Language> language = ParseLanguage(code);
  if (!language) return std::nullopt;
  return *language == Language::Pt ? MessageLanguage::Portuguese : MessageLanguage::English;
}

void ChooseMessages(MessageLanguage language, const std::string& folder) {
  translating = false;
  if (language == MessageLanguage::English) return;
  if (language == MessageLanguage::Portuguese) {
    // gettext reads LANGUAGE only when the messages' locale is not C;
    // C.UTF-8 is always there, so the catalogue is found whether or not
    // pt_BR.UTF-8 is installed.
    if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr) std::setlocale(LC_MESSAGES, "pt_BR.UTF-8");
    setenv("LANGUAGE", "pt_BR", 1);
  } else {
    std::setlocale(LC_MESSAGES, "");
  }
  bindtextdomain(kDomain, folder.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  // The C library's own words (strerror's), translated in the same
  // language, come in UTF-8 too, as ours do: the character type stays C,
  // which would make their accents question marks.
  bind_textdomain_codeset("libc", "UTF-8");
  translating = true;
}

const char* Tr(const char* msgid) {
  // The empty id would give the catalogue's header.
  if (!translating || *msgid == '\0') return msgid;
  return dgettext(kDomain, msgid);
}

std::size_t TextColumns(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string TrFill(const char* msgid, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  const std::string_view text = Tr(msgid);
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('{', at), close = text.find('}', open);
    if (close == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto* value = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
    out += value != values.end() ? value->second : text.substr(open, close - open + 1);
    at = close + 1;
  }
  return out;
}

}  // namespace alg
