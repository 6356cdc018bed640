#include "operation/PerformanceSweep.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "console/Cp437.h"
#include "console/LineEditor.h"
#include "net/DataFiles.h"
#include "net/RunError.h"
#include "operation/OperationMode.h"

namespace alg {
namespace {

constexpr std::string_view kCountPrompt = "total digitos amostra?";
constexpr std::string_view kKhPrompt = "nome do arq. saida KH?";
constexpr std::string_view kBpPrompt = "nome do arq. saida BP?";
constexpr std::string_view kSweepHeader =
    "                           MODO DE DESEMPENHO                            ";
static_assert(kSweepHeader.size() == 73);

constexpr int kPromptColumn = 15;
// The answers are typed right after the 22-character prompts, up to the
// last column the key loop clears.
constexpr int kAnswerColumn = kPromptColumn + 22;
constexpr uint8_t kAnswerLength = 76 - kAnswerColumn + 1;
constexpr std::size_t kMaxFileName = 12;  // a longer typed name is cut

constexpr unsigned kBeepHz = 1000, kBeepMs = 100;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (UpperAscii(a[k]) != UpperAscii(b[k])) return false;
  return true;
}

// A line typed after a prompt of the message row.
std::string ReadAnswer(Console& c) {
  GotoXY(c.screen, kAnswerColumn, kMessageRow);
  return ReadLine(c, kAnswerLength);
}

// The answer is asked again: what was typed goes.
void ClearAnswer(Screen& s) {
  GotoXY(s, kAnswerColumn, kMessageRow);
  ClearToEol(s);
}

// Whether two names lead to the same file ("kh", "./kh", "sub/../kh").
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
  if (error) return false;
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
  return !error && ca == cb;
}

// A file name at a prompt: the first 12 characters typed, as the file
// system spells them. A blank name, one that is already taken by the
// other file, and one that would replace a pattern or network file are
// asked again.
std::string ReadFileName(Console& c, const std::string& taken) {
  for (;;) {
    const std::string typed = ReadAnswer(c);
    const std::string name = Cp437ToUtf8(std::string_view(typed).substr(0, kMaxFileName));
    const bool blank = name.find_first_not_of(" \t") == std::string::npos;
    if (!blank && !(!taken.empty() && SameFile(name, taken)) && !WouldReplaceDataFile(name)) return name;
    ClearAnswer(c.screen);
  }
}

// A statistics file, written a line at a time as the steps finish, so that
// what was written stays when a later write fails.
class StatisticsFile {
 public:
  explicit StatisticsFile(std::string name) : name_(std::move(name)) {
    f_ = std::fopen(name_.c_str(), "wb");
    if (!f_) ThrowRunError(FileErrorCode(errno, name_), name_);
  }
  ~StatisticsFile() {
    if (f_) std::fclose(f_);
  }
  StatisticsFile(const StatisticsFile&) = delete;
  StatisticsFile& operator=(const StatisticsFile&) = delete;

  void Append(const std::string& line) {
    if (std::fputs(line.c_str(), f_) == EOF || std::fflush(f_) != 0) ThrowRunError(kShortWrite, name_);
  }
  void Close() {
    std::FILE* f = f_;
    f_ = nullptr;
    if (std::fclose(f) != 0) ThrowRunError(kShortWrite, name_);
  }

 private:
  std::string name_;
  std::FILE* f_ = nullptr;
};

}  // namespace

std::optional<int> SampleCountOf(std::string_view line) {
  std::size_t k = 0;
  while (k < line.size() && IsBlank(line[k])) ++k;
  if (k == line.size()) return std::nullopt;
  bool negative = false;
  if (line[k] == '+' || line[k] == '-') negative = line[k++] == '-';
  const std::size_t first = k;
  long value = 0;
  for (; k < line.size() && !IsBlank(line[k]); ++k) {
    if (line[k] < '0' || line[k] > '9') return std::nullopt;
    if (value <= kMaxSampleCount) value = value * 10 + (line[k] - '0');
  }
  if (k == first || negative || value < 1 || value > kMaxSampleCount) return std::nullopt;
  return static_cast<int>(value);
}

bool WouldReplaceDataFile(const std::string& name) {
  if (!IsPatternFileName(name) && !IsNetworkFileName(name)) return false;
  const auto slash = name.rfind('/');
  const std::string own = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (SameIgnoringCase(it->path().filename().string(), own)) return true;
  return false;
}

void PerformanceSweep(Program& p, OperationState& op) {
  Console& c = p.console;
  Screen& s = c.screen;
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  s.attr = kOpTextAttr;

  GotoXY(s, kPromptColumn, kMessageRow);
  Write(s, kCountPrompt);
  std::optional<int> count;
  while (!(count = SampleCountOf(ReadAnswer(c)))) ClearAnswer(s);

  // Over the first prompt; the count typed after it goes too, so that it
  // cannot be read as part of the name.
  GotoXY(s, kPromptColumn, kMessageRow);
  Write(s, kKhPrompt);
  ClearToEol(s);
  const std::string khName = ReadFileName(c, "");

  GotoXY(s, kPromptColumn, kMessageRow);
  ClearToEol(s);
  Write(s, kBpPrompt);
  const std::string bpName = ReadFileName(c, khName);

  StatisticsFile kh(khName);
  StatisticsFile bp(bpName);
  for (int m = 1; m <= kSweepSteps; ++m) {
    SetWindow(s, 1, 1, kScreenCols, kScreenRows);
    s.attr = kOpDialogAttr;
    GotoXY(s, 4, kMessageRow);
    Write(s, kSweepHeader);
    c.device.Show(s);  // the header stands while the step computes
    SweepStep(p.net, p.rng, op, m, *count);
    c.device.Sound(kBeepHz);
    Delay(c, kBeepMs);
    c.device.NoSound();
    s.attr = kOpTextAttr;
    GotoXY(s, kPromptColumn, kMessageRow);
    kh.Append(KhSweepLine(op));
    bp.Append(BpSweepLine(op));
  }
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  s.attr = kOpTextAttr;
  GotoXY(s, 25, kMessageRow);
  Write(s, "    Fim  ");
  WriteLn(s);
  kh.Close();
  bp.Close();
}

}  // namespace alg
