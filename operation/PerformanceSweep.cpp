#include "operation/PerformanceSweep.h"

#include <algorithm>

#include "console/Cp437.h"
#include "console/FilePicker.h"
#include "console/Frames.h"
#include "console/LineEditor.h"
#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "console/TerminalSignals.h"
#include "net/DataFiles.h"
#include "operation/OperationMode.h"
#include "operation/SweepFiles.h"

namespace alg {
namespace {

constexpr std::size_t kHeaderWidth = 73;  // the header's line from column 4

constexpr int kPromptColumn = 15;
// The answers are typed right after the longest of the prompts, up to the
// last column the key loop clears.
int AnswerColumn(const Screen& s) {
  std::size_t longest = 0;
  for (TextId id : {TextId::SweepCountPrompt, TextId::SweepKhPrompt, TextId::SweepBpPrompt})
    longest = std::max(longest, Tr(s, id).size());
  return kPromptColumn + int(longest);
}
uint8_t AnswerLength(const Screen& s) { return uint8_t(76 - AnswerColumn(s) + 1); }
constexpr std::size_t kMaxFileName = 12;  // a longer typed name is cut

constexpr unsigned kBeepHz = 1000, kBeepMs = 100;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A line typed after a prompt of the message row.
std::string ReadAnswer(Console& c) {
  GotoXY(c.screen, AnswerColumn(c.screen), kMessageRow);
  return ReadLine(c, AnswerLength(c.screen));
}

// The answer is asked again: what was typed goes.
void ClearAnswer(Screen& s) {
  GotoXY(s, AnswerColumn(s), kMessageRow);
  ClearToEol(s);
}

// A box of the screens' over the grids' rows, which come back after the
// key that closes it.
void OverTheGrids(Console& c, const std::function<void()>& showBox) {
  Screen& s = c.screen;
  constexpr int kBoxTop = 12, kBoxBottom = 14;
  SetWindow(s, 1, kBoxTop, kScreenCols, kBoxBottom);
  const std::vector<uint8_t> under = SaveRect(s);
  showBox();
  SetWindow(s, 1, kBoxTop, kScreenCols, kBoxBottom);
  RestoreRect(s, under);
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  s.attr = kOpTextAttr;
}

// Why a typed name cannot be written, in the screens' error box.
void ShowNameFailure(Console& c, std::string_view shownName, int code) {
  OverTheGrids(c, [&] { ShowSaveFailure(c, SaveFailure{std::string(shownName), code}); });
}

// A file name at a prompt: the first 12 characters typed, as the file
// system spells them, judged once and held in judged until the sweep
// writes it. A blank name, one that leads to a file already taken (the
// loaded network or its patterns, the other statistics file as it was
// judged, through a link or a hard link too), an existing pattern or
// network file (the user's digits or trained network, lost without a
// question) and a FIFO nobody reads are asked again; so is a name that
// cannot be written (a folder, a folder not there), once the error box
// has said why.
std::string ReadFileName(Console& c, RunOutputs& judged, std::span<const RunFile> taken) {
  for (;;) {
    const std::string typed = ReadAnswer(c);
    std::string name = PageToUtf8(c.screen.codePage, std::string_view(typed).substr(0, kMaxFileName));
    if (name.find_first_not_of(" \t") != std::string::npos) {
      const RunFile output[] = {{"", name}};
      try {
        if (!judged.Judge(output, taken, FifoWait::Refuse)) return name;
      } catch (const NoReaderError&) {
        ClearAnswer(c.screen);
        GotoXY(c.screen, AnswerColumn(c.screen), kMessageRow);
        Write(c.screen, Tr(c.screen, TextId::FifoNoReader));
        if (ReadKey(c) == 0) ReadKey(c);
      } catch (const RunError& e) {
        ShowNameFailure(c, std::string_view(typed).substr(0, kMaxFileName), e.code);
      }
    }
    ClearAnswer(c.screen);
  }
}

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
    if (value <= kMaxSweepSamples) value = value * 10 + (line[k] - '0');
  }
  if (k == first || negative || value < 1 || value > kMaxSweepSamples) return std::nullopt;
  return static_cast<int>(value);
}

void PerformanceSweep(Program& p, OperationState& op, const std::string& netFile, const std::string& patternFile) {
  Console& c = p.console;
  Screen& s = c.screen;
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  s.attr = kOpTextAttr;

  GotoXY(s, kPromptColumn, kMessageRow);
  Write(s, Tr(s, TextId::SweepCountPrompt));
  std::optional<int> count;
  while (!(count = SampleCountOf(ReadAnswer(c)))) ClearAnswer(s);

  // Over the first prompt; the count typed after it goes too, so that it
  // cannot be read as part of the name.
  GotoXY(s, kPromptColumn, kMessageRow);
  Write(s, Tr(s, TextId::SweepKhPrompt));
  ClearToEol(s);
  std::vector<RunFile> taken;
  if (!netFile.empty())
    taken = {{"network", netFile}, {"pattern", patternFile.empty() ? PatternFileNameFor(netFile) : patternFile}};
  RunOutputs judged;
  const std::string khName = ReadFileName(c, judged, taken);

  GotoXY(s, kPromptColumn, kMessageRow);
  ClearToEol(s);
  Write(s, Tr(s, TextId::SweepBpPrompt));
  // The BP file's lines go to its name and ".partial" until the end: not
  // when that is the KH file.
  constexpr std::string_view kPartial = ".partial";
  if (khName.size() > kPartial.size() && khName.ends_with(kPartial))
    taken.push_back({"", khName.substr(0, khName.size() - kPartial.size())});
  const std::string bpName = ReadFileName(c, judged, taken);

  SweepHooks hooks;
  hooks.beforeStep = [&](int) {
    SetWindow(s, 1, 1, kScreenCols, kScreenRows);
    s.attr = kOpDialogAttr;
    GotoXY(s, 4, kMessageRow);
    Write(s, Centred(Tr(s, TextId::SweepHeader), kHeaderWidth));
    c.device.Show(s);  // the header stands while the step computes
    // A look at the keyboard, which reads no key (those typed stay for
    // the screen), so that Ctrl+C stops the sweep as a signal does.
    KeyPressed(c);
  };
  hooks.afterStep = [&](int) {
    c.device.Sound(kBeepHz);
    Delay(c, kBeepMs);
    c.device.NoSound();
    s.attr = kOpTextAttr;
    GotoXY(s, kPromptColumn, kMessageRow);
  };
  // A sweep stopped half way, by a signal or a failed write, says where
  // its lines are once the terminal is back.
  std::optional<SweepFiles> files;
  try {
    files.emplace(std::move(judged.Target(khName)), std::move(judged.Target(bpName)), SweepWriting::AsStepsFinish);
    PerformanceSweepSteps(p.net, p.rng, op, *count, *files, hooks);
  } catch (const SavedElsewhere&) {
    // Every line was written: a file replaced meanwhile is kept, the lines
    // beside it, and the screen says where and goes on.
    for (const SavedElsewhere& e : files->SetAside())
      OverTheGrids(c, [&] { ShowSavedElsewhere(c, ShownName(e.changed, s.codePage).value_or(e.changed), e); });
  } catch (Interrupted& e) {
    if (files) e.note = files->StoppedNote();
    throw;
  } catch (RunError& e) {
    if (files) e.note = files->StoppedNote();
    throw;
  }

  // The threshold's status line shows the value the sweep left in force.
  WriteStatusLine(s, op, Setting::Uref);
  s.attr = kOpTextAttr;
  GotoXY(s, 25, kMessageRow);
  Write(s, Tr(s, TextId::SweepEnd));
  WriteLn(s);
}

}  // namespace alg
