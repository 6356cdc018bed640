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
#include "app/TerminalCommand.h"
#include "base/Messages.h"
#include "e2e/TmuxSession.h"
#include "handwriting/DigitFixtures.h"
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only the words change: eval's table and its summary over many files
// have their headings in Portuguese, their numbers written with the
// decimal point and in the same columns.
TEST(MessagesLanguage, NumbersKeepTheirPointInPortuguese) {
  test::ScratchFolder folder("alg-e2e-language");
  for (const char* sample : {"DIGITOS.pad", "DIGITOS.RED", "ANA.pad"})
    fs::copy_file(fs::path(ALGARISMOS_SOURCE_DIR) / "samples" / sample, folder.path() / sample);
  const std::vector<std::string> table = {"eval", "--net", "DIGITOS.RED", "--patterns", "DIGITOS.pad", "--uref", "0.5"};
  std::vector<std::string> summary = table;
  summary.insert(summary.end(), {"--patterns", "ANA.pad"});
  const struct {
    std::vector<std::string> args;
    std::size_t headings;  // the lines of words before the numbers
    const char* first;     // the first line in Portuguese
  } cases[] = {
      {table, 2, "rede DIGITOS.RED, padrões DIGITOS.pad, Uref 0.5"},
      {summary, 3, "rede DIGITOS.RED, 2 arquivos de padrões (DIGITOS.pad, ANA.pad), Uref 0.5"},
  };
  for (const auto& c : cases) {
    const Outcome plain = RunIn(folder, {}, c.args);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_NE(plain.out.find('.'), std::string::npos) << plain.out;
    const Outcome pt = RunIn(folder, {"LANG=pt_BR.UTF-8", "LC_ALL=pt_BR.UTF-8"}, c.args);
    ASSERT_EQ(pt.status, 0) << pt.err;
    const std::vector<std::string> english = Lines(plain.out), portuguese = Lines(pt.out);
    ASSERT_EQ(portuguese.size(), english.size()) << pt.out;
    EXPECT_EQ(portuguese.front(), c.first) << pt.out;
    for (std::size_t k = 1; k < c.headings; ++k) EXPECT_NE(portuguese[k], english[k]) << pt.out;
    // The digits' rows; over many files the last says the share correct.
    const std::size_t rows = english.size() - (c.headings == 3 ? 1 : 0);
    for (std::size_t k = c.headings; k < rows; ++k) EXPECT_EQ(portuguese[k].substr(5), english[k].substr(5)) << pt.out;
    if (c.headings == 3) {
      EXPECT_TRUE(portuguese.back().starts_with("certos: BP ")) << pt.out;
    }
  }
}

// The newer commands' reports and mistakes in Portuguese, and their
// English ones as before, with accents counted as one column where a
// column is kept.
TEST(MessagesLanguage, ImportShowAndExperimentsSayTheirWordsInPortuguese) {
  test::ScratchFolder folder("alg-e2e-language");
  for (const char* sample : {"DIGITOS.pad", "DIGITOS.RED", "ANA.pad", "RUI.pad"})
    fs::copy_file(fs::path(ALGARISMOS_SOURCE_DIR) / "samples" / sample, folder.path() / sample);
  std::string uci;
  std::array<int, 64> counts{};
  for (int d = 0; d < 10; ++d) {
    counts[std::size_t(9 + d)] = 16;
    uci += test::UciLine(counts, d);
  }
  std::ofstream(folder.Path("uci.csv")) << uci;
  std::ofstream(folder.Path("bad.csv")) << test::UciLine(counts, 1) << "1,2\n";
  const struct {
    std::vector<std::string> args;
    bool onOutput;  // else on the errors' stream
    const char *english, *portuguese;
  } cases[] = {
      {{"import", "uci.csv", "--out", "hands", "--quiet"},
       false,
       "read uci.csv: 10 digits, uci-8x8\ndigit          0     1",
       "lido uci.csv: 10 dígitos, uci-8x8\ndígito         0     1"},
      {{"import", "uci.csv", "--out", "more", "--quiet"},
       false,
       "\nin hands       1     1",
       "\nem mãos        1     1"},
      {{"import", "uci.csv", "--out", "again", "--quiet"},
       false,
       "wrote 1 hand, H00001.pad, into again\n",
       "escrita 1 mão, H00001.pad, em again\n"},
      {{"import", "bad.csv", "--out", "none", "--quiet"},
       false,
       "Runtime error 106: bad.csv line 2: 2 numbers, not 65: invalid number\n",
       "Erro de execução 106: bad.csv linha 2: 2 números, não 65: número inválido\n"},
      {{"samples", "DIGITOS.pad"},
       false,
       "DIGITOS.pad: a file, not a folder",
       "DIGITOS.pad: um arquivo, não uma pasta"},
      {{"show", "DIGITOS.RED", "--patterns", "DIGITOS.RED"},
       false,
       "DIGITOS.RED is 3960 bytes long, a network file's size, not a pattern file's (540)",
       "DIGITOS.RED tem 3960 bytes, o tamanho de um arquivo de rede, não o de um arquivo de padrões (540)"},
      {{"show", "DIGITOS.RED", "--misses", "--patterns", "DIGITOS.pad"},
       true,
       "the digits DIGITOS.RED misses among the clean digits of 1 pattern file (DIGITOS.pad, Uref 0): BP ",
       "os dígitos que DIGITOS.RED erra entre os dígitos limpos de 1 arquivo de padrões (DIGITOS.pad, Uref 0): BP "},
      {{"show", "DIGITOS.pad"}, true, "\ndigit 0    digit 1    digit 2", "\ndígito 0   dígito 1   dígito 2"},
      {{"show", "DIGITOS.RED", "--no-color"},
       true,
       "\n  h1 (bias 0.25)                            h2 (bias -0.54)\n",
       "\n  h1 (viés 0.25)                            h2 (viés -0.54)\n"},
      {{"confusion", "--net", "DIGITOS.RED", "--patterns", "DIGITOS.pad", "--patterns", "ANA.pad", "--noise", "10"},
       false,
       ": over many pattern files the matrix counts their clean digits",
       ": com muitos arquivos de padrões a matriz conta seus dígitos limpos"},
      {{"crossval", "--patterns", "DIGITOS.pad", "--patterns", "ANA.pad", "--patterns", "RUI.pad", "--folds", "2"},
       false,
       ": --folds 2 does not divide the 3 pattern files into folds of one size",
       ": --folds 2 não divide os 3 arquivos de padrões em partes de um só tamanho"},
  };
  for (const auto& c : cases) {
    for (const bool pt : {false, true}) {
      if (c.args.front() == "import") fs::remove_all(folder.Path(c.args[3]));
      const Outcome o =
          RunIn(folder, pt ? std::vector<std::string>{"LANG=pt_BR.UTF-8"} : std::vector<std::string>{}, c.args);
      const std::string& said = c.onOutput ? o.out : o.err;
      EXPECT_NE(said.find(pt ? c.portuguese : c.english), std::string::npos) << c.args[0] << "\n" << said;
    }
  }
}

// terminal's report in Portuguese: its names, accents and all, still in
// their column of 18 characters, its words translated, its sizes as
// they were.
TEST(MessagesLanguage, TerminalReportInPortuguese) {
  TerminalFindings found;
  found.term = "xterm";
  found.colours = 8;
  found.pairs = 64;
  found.geometry = {80, 25, 800, 600};
  found.reply = "\x1b[4;600;800t\x1b[6;24;10t\x1b[?63;1;2;4;6;9;15;16;22;28c";
  found.replyMs = 10;
  found.timeoutMs = 250;
  found.settingFrom = "default";
  const std::string english = TerminalReport(found);
  ChooseMessages(MessageLanguage::Portuguese,
                 (fs::path(ALGARISMOS_BINARY).parent_path() / ".." / "share" / "locale").lexically_normal().string());
  const std::string portuguese = TerminalReport(found);
  ChooseMessages(MessageLanguage::English, "");
  EXPECT_NE(english.find("window            80x25 cells, 800x600 pixels (cells of 10x24)\n"), std::string::npos)
      << english;
  for (const char* line :
       {"janela            80x25 células, 800x600 pixels (células de 10x24)\n", "  área de texto   800x600 pixels\n",
        "gráficos kitty    não\n", "cores             8 cores, 64 pares de cores no banco de dados de terminais: 8\n"})
    EXPECT_NE(portuguese.find(line), std::string::npos) << line << "\n" << portuguese;
}

}  // namespace
}  // namespace alg::e2e
