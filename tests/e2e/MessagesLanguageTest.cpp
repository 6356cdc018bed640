// The language of the command line's messages and help: gettext's
// variables or --lang, which wins; the catalogue the program's own, found
// whether or not the language's locale is installed; English, byte for
// byte as ever, when no language is asked for; numbers with their point
// in every language.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "e2e/TmuxSession.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out, err;
};

// The binary with args, in folder, its environment's language variables
// cleared and then env ("NAME=value") set.
Outcome RunIn(const test::ScratchFolder& folder, const std::vector<std::string>& env,
              const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"env",    "-C", folder.path().string(), "-u", "LANGUAGE", "-u",
                                   "LC_ALL", "-u", "LC_MESSAGES",          "-u", "LANG"};
  argv.insert(argv.end(), env.begin(), env.end());
  argv.push_back(ALGARISMOS_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string errFile = folder.Path("err.txt");
  const CommandResult r = RunCommand(argv, "/dev/null", errFile);
  return {r.status, r.out, test::ReadWholeFile(errFile)};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

constexpr char kEnglish[] = "algarismos train: unknown option --sed; did you mean --seed?";
constexpr char kPortuguese[] = "algarismos train: opção desconhecida --sed; você quis dizer --seed?";

TEST(MessagesLanguage, GettextsVariablesOrLangChooseTheLanguage) {
  test::ScratchFolder folder("alg-e2e-language");
  const std::string noLocales = "LOCPATH=" + folder.Path("no-locales");  // as if none were installed
  fs::create_directory(folder.Path("no-locales"));
  const struct {
    std::vector<std::string> env, lang;
    const char* said;
  } cases[] = {
      {{}, {}, kEnglish},
      {{"LANG=C.UTF-8"}, {}, kEnglish},
      {{"LANG=pt_BR.UTF-8"}, {}, kPortuguese},
      {{"LC_ALL=pt_BR.UTF-8", "LANG=C.UTF-8"}, {}, kPortuguese},
      {{"LC_MESSAGES=pt_BR.UTF-8"}, {}, kPortuguese},
      {{"LANGUAGE=pt_BR:en", "LANG=C.UTF-8"}, {}, kPortuguese},
      {{"LC_ALL=C", "LANG=pt_BR.UTF-8"}, {}, kEnglish},  // the C locale translates nothing, as gettext has it
      {{noLocales, "LANG=pt_BR.UTF-8"}, {}, kEnglish},   // a locale not installed is C
      {{}, {"--lang", "pt"}, kPortuguese},
      {{noLocales}, {"--lang=pt"}, kPortuguese},  // the program's own catalogue, with no locale at all
      {{"LANG=pt_BR.UTF-8"}, {"--lang", "en"}, kEnglish},
      {{"LANGUAGE=pt_BR", "LANG=pt_BR.UTF-8"}, {"--lang", "classic"}, kEnglish},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"train", "--sed", "1"};
    args.insert(args.end(), c.lang.begin(), c.lang.end());
    const Outcome o = RunIn(folder, c.env, args);
    std::string what;
    for (const std::string& w : c.env) what += w + " ";
    for (const std::string& w : c.lang) what += w + " ";
    EXPECT_EQ(o.status, 2) << what;
    EXPECT_EQ(FirstLine(o.err), c.said) << what;
    EXPECT_EQ(o.out, "") << what;
  }
  const Outcome wrong = RunIn(folder, {}, {"eval", "--lang", "fr"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(FirstLine(wrong.err), "algarismos eval: --lang needs classic, en or pt, not 'fr'");
}

// Asked for no language, or for English in a Portuguese locale, every
// help is the English one; in Portuguese each is translated, and its
// lines still fit 79 columns.
TEST(MessagesLanguage, EveryHelpInEnglishUnlessPortugueseIsAskedFor) {
  test::ScratchFolder folder("alg-e2e-language");
  std::vector<std::vector<std::string>> helps = {{"--help"}};
  for (const BatchCommand& command : BatchCommands()) helps.push_back({std::string(command.name), "--help"});
  for (const std::vector<std::string>& help : helps) {
    const Outcome plain = RunIn(folder, {}, help);
    ASSERT_EQ(plain.status, 0) << help[0];
    EXPECT_EQ(RunIn(folder, {"LANG=C.UTF-8"}, help).out, plain.out) << help[0];
    std::vector<std::string> english = help;
    english.insert(english.end(), {"--lang", "en"});
    EXPECT_EQ(RunIn(folder, {"LANG=pt_BR.UTF-8"}, english).out, plain.out) << help[0];

    const Outcome portuguese = RunIn(folder, {"LANG=pt_BR.UTF-8"}, help);
    EXPECT_EQ(portuguese.status, 0) << help[0];
    EXPECT_NE(portuguese.out, plain.out) << help[0];
    EXPECT_TRUE(portuguese.out.starts_with("uso:\n")) << portuguese.out;
    std::istringstream lines(portuguese.out);
    for (std::string line; std::getline(lines, line);) {
      std::size_t characters = 0;
      for (const char ch : line) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
      EXPECT_LE(characters, 79u) << help[0] << ": " << line;
    }
  }
}

// Only the words change: a command's numbers are written with the
// decimal point in a Portuguese locale too.
TEST(MessagesLanguage, NumbersKeepTheirPointInPortuguese) {
  test::ScratchFolder folder("alg-e2e-language");
  for (const char* sample : {"DIGITOS.pad", "DIGITOS.RED"})
    fs::copy_file(fs::path(ALGARISMOS_SOURCE_DIR) / "samples" / sample, folder.path() / sample);
  const std::vector<std::string> eval = {"eval", "--net", "DIGITOS.RED", "--patterns", "DIGITOS.pad", "--uref", "0.5"};
  const Outcome plain = RunIn(folder, {}, eval);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_NE(plain.out.find('.'), std::string::npos) << plain.out;
  EXPECT_EQ(RunIn(folder, {"LANG=pt_BR.UTF-8", "LC_ALL=pt_BR.UTF-8"}, eval).out, plain.out);
}

}  // namespace
}  // namespace alg::e2e
