// The messages' catalogues in po/: the template holds every text the code
// marks for translation (as scripts/extract-messages.sh extracts them
// now), and each language of po/LINGUAS translates every one of them,
// keeping its placeholders: the C library's conversions (%s, %.*s, %d)
// and the program's own {name}s, the same ones as often.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace alg {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ALGARISMOS_SOURCE_DIR;

struct Entry {
  std::string msgstr;
  bool fuzzy = false;
  bool cFormat = false;  // a format of printf, as xgettext judged it (c-format)
};

// A quoted string of a catalogue, its escapes read.
std::string Unquoted(const std::string& quoted) {
  std::string out;
  for (std::size_t k = 1; k + 1 < quoted.size(); ++k) {
    if (quoted[k] != '\\') {
      out += quoted[k];
      continue;
    }
    const char c = quoted[++k];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// The entries of a catalogue by their msgid, the header (the empty
// msgid) left out.
std::map<std::string, Entry> Entries(const std::string& text) {
  std::map<std::string, Entry> entries;
  std::istringstream in(text);
  std::string msgid, msgstr, *field = nullptr;
  bool fuzzy = false, nextFuzzy = false, cFormat = false, nextCFormat = false;
  const auto finish = [&] {
    if (field != nullptr && !msgid.empty()) entries[msgid] = {msgstr, fuzzy, cFormat};
    msgid.clear();
    msgstr.clear();
    field = nullptr;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#,") && line.find("fuzzy") != std::string::npos) nextFuzzy = true;
    if (line.starts_with("#,") && line.find(" c-format") != std::string::npos) nextCFormat = true;
    if (line.starts_with("msgid ")) {
      finish();
      fuzzy = nextFuzzy;
      cFormat = nextCFormat;
      nextFuzzy = nextCFormat = false;
      field = &msgid;
      msgid = Unquoted(line.substr(6));
    } else if (line.starts_with("msgstr ")) {
      field = &msgstr;
      msgstr = Unquoted(line.substr(7));
    } else if (line.starts_with("\"") && field != nullptr) {
      *field += Unquoted(line);
    }
  }
  finish();
  return entries;
}

// The placeholders of a text: for a format of printf, its conversions
// in their order (they take the arguments in it); then the {name}s,
// sorted (each is filled by its name wherever it stands).
std::vector<std::string> Placeholders(const std::string& text, bool cFormat) {
  static const std::regex conversion(R"(%[-+ #0]*(\*|[0-9]+)?(\.(\*|[0-9]+))?[hlLqjzt]*[diouxXeEfFgGaAcspn%])");
  static const std::regex name(R"(\{[a-z]+\})");
  std::vector<std::string> found, names;
  if (cFormat)
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
      found.push_back(it->str());
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
    names.push_back(it->str());
  std::sort(names.begin(), names.end());
  found.insert(found.end(), names.begin(), names.end());
  return found;
}

// What is wrong with a language's catalogue against the template: a
// message it lacks, leaves untranslated or marks fuzzy, a translation
// whose placeholders differ.
std::vector<std::string> CatalogueFaults(const std::string& templateText, const std::string& catalogueText) {
  std::vector<std::string> faults;
  const std::map<std::string, Entry> catalogue = Entries(catalogueText);
  for (const auto& [msgid, entry] : Entries(templateText)) {
    const auto it = catalogue.find(msgid);
    if (it == catalogue.end())
      faults.push_back("no entry for \"" + msgid + "\"");
    else if (it->second.msgstr.empty())
      faults.push_back("no translation of \"" + msgid + "\"");
    else if (it->second.fuzzy)
      faults.push_back("a fuzzy translation of \"" + msgid + "\"");
    else if (Placeholders(it->second.msgstr, entry.cFormat) != Placeholders(msgid, entry.cFormat))
      faults.push_back("other placeholders in the translation of \"" + msgid + "\"");
  }
  return faults;
}

std::string Catalogue(const std::string& body) {
  return "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + body;
}

TEST(Catalogues, AFaultOfATranslationIsFound) {
  const std::string templateText = Catalogue(
      "msgid \"unknown option {option}\"\nmsgstr \"\"\n\n"
      "#, c-format\nmsgid \"%.*s: %s\"\nmsgstr \"\"\n");
  const struct {
    const char* catalogue;
    const char* fault;  // nothing for a whole catalogue
  } cases[] = {
      {"msgid \"unknown option {option}\"\nmsgstr \"opção desconhecida {option}\"\n\n"
       "msgid \"%.*s: %s\"\nmsgstr \"%.*s: %s\"\n",
       nullptr},
      {"msgid \"unknown option {option}\"\nmsgstr \"opção desconhecida {option}\"\n", "no entry for \"%.*s: %s\""},
      {"msgid \"unknown option {option}\"\nmsgstr \"\"\n\nmsgid \"%.*s: %s\"\nmsgstr \"%.*s: %s\"\n",
       "no translation of \"unknown option {option}\""},
      {"#, fuzzy\nmsgid \"unknown option {option}\"\nmsgstr \"opção {option}\"\n\nmsgid \"%.*s: %s\"\nmsgstr \"%.*s: "
       "%s\"\n",
       "a fuzzy translation of \"unknown option {option}\""},
      {"msgid \"unknown option {option}\"\nmsgstr \"opção desconhecida {opção}\"\n\n"
       "msgid \"%.*s: %s\"\nmsgstr \"%.*s: %s\"\n",
       "other placeholders in the translation of \"unknown option {option}\""},
      {"msgid \"unknown option {option}\"\nmsgstr \"{option}: opção desconhecida\"\n\n"
       "msgid \"%.*s: %s\"\nmsgstr \"%s: %.*s\"\n",
       "other placeholders in the translation of \"%.*s: %s\""},
      {"msgid \"unknown option {option}\"\nmsgstr \"opção desconhecida {option}\"\n\n"
       "msgid \"%.*s: %s\"\nmsgstr \"%.*s\"\n",
       "other placeholders in the translation of \"%.*s: %s\""},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> faults = CatalogueFaults(templateText, Catalogue(c.catalogue));
    if (c.fault == nullptr)
      EXPECT_TRUE(faults.empty()) << c.catalogue << "\n" << faults.front();
    else
      EXPECT_EQ(faults, std::vector<std::string>{c.fault}) << c.catalogue;
  }
}

// The template of po/ as the code's marked texts give it now, and every
// shipped language whole against it.
TEST(Catalogues, EveryMarkedTextIsTranslatedInEveryLanguage) {
  test::ScratchFolder scratch("alg-docs-catalogues");
  const std::string fresh = scratch.Path("fresh.pot");
  ASSERT_EQ(std::system(("'" + (kSource / "scripts/extract-messages.sh").string() + "' '" + fresh + "'").c_str()), 0);
  const std::string templateText = test::ReadWholeFile(fresh);
  std::set<std::string> extracted, shipped;
  for (const auto& [msgid, unused] : Entries(templateText)) extracted.insert(msgid);
  for (const auto& [msgid, unused] : Entries(test::ReadWholeFile((kSource / "po/algarismos.pot").string())))
    shipped.insert(msgid);
  EXPECT_GT(extracted.size(), 100u);
  for (const std::string& msgid : extracted)
    if (!shipped.contains(msgid))
      ADD_FAILURE() << "po/algarismos.pot lacks \"" << msgid << "\": run scripts/extract-messages.sh";
  for (const std::string& msgid : shipped)
    if (!extracted.contains(msgid))
      ADD_FAILURE() << "po/algarismos.pot holds \"" << msgid << "\", which the code no longer marks";

  std::istringstream languages(test::ReadWholeFile((kSource / "po/LINGUAS").string()));
  int count = 0;
  for (std::string language; std::getline(languages, language);) {
    if (language.empty() || language.starts_with("#")) continue;
    ++count;
    const std::vector<std::string> faults =
        CatalogueFaults(templateText, test::ReadWholeFile((kSource / "po" / (language + ".po")).string()));
    for (const std::string& fault : faults) ADD_FAILURE() << "po/" << language << ".po: " << fault;
  }
  EXPECT_GE(count, 1);
}

}  // namespace
}  // namespace alg
