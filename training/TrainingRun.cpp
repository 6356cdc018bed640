#include "training/TrainingRun.h"

#include <algorithm>
#include <optional>

#include "base/ParseReal.h"
#include "base/RunError.h"
#include "console/FilePicker.h"
#include "console/Frames.h"
#include "console/LineEditor.h"
#include "console/Popups.h"
#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "net/DataFiles.h"

namespace alg {

namespace {

constexpr int kDefaultHidden = 10;

// A typed count is valid when the whole line is a number without a
// fraction from 1 to 10 ("4", " 4", "4." and "1e1" are; "0", "11", "2.5"
// and "x" are not).
std::optional<int> HiddenCountOf(const std::string& line) {
  const std::optional<long double> v = ParseTypedReal(line);
  if (!v || *v != static_cast<long double>(static_cast<long long>(*v)) || *v < 1 || *v > 10) return std::nullopt;
  return static_cast<int>(*v);
}

// Writes the trained network under name, asking first when a file of that
// name exists (the file a link would really replace named). Neither a
// refused overwrite nor a failed save loses the training: the save dialog
// asks for another name (the failure said first) until a save succeeds,
// and only an empty name confirmed with S gives the network up. A file
// replaced meanwhile is kept, the network saved beside it (NAME.1), and
// the box says so. The
// pattern file trained on is never replaced, through a link neither.
void SaveTrainedNetwork(Program& p, const std::string& name, const std::string& patternFile, int hidden) {
  const std::string shown = ShownName(name, p.console.screen.codePage).value_or(name);
  const SaveJob job{"network", {{"pattern", patternFile}}, [&] { return NetworkFileBytes(p.net); }};
  std::optional<SaveFailure> failed;
  try {
    if (SaveJudged(
            name, shown, job,
            [&](std::string_view replaced) {
              // The question's own box (columns 23..57), wider about its
              // centre for a longer question: the longer name of a file a
              // link leads to, or a language's longer words.
              const std::string question = TrWith(p.console.screen, TextId::OverwriteQuestion, replaced);
              const int extra = std::max(0, int(question.size()) + 4 - 35);
              const int left = std::max(1, 23 - (extra + 1) / 2), right = std::min(kScreenCols, 57 + extra / 2);
              return ConfirmOverwrite(p.console, left, 12, right, 14, 2, replaced);
            },
            p.console.screen.codePage))
      return;
  } catch (const SavedElsewhere& e) {
    ShowSavedElsewhere(p.console, shown, e);
    return;
  } catch (const NoReaderError&) {
    failed = SaveFailure{shown, kAccessDenied, true};
  } catch (const RunError& e) {
    failed = SaveFailure{shown, e.code};
  }
  // The dialog's boxes come and go over a clean training screen, not over
  // what is left of the overwrite question.
  DrawTrainingScreen(p.console.screen, hidden);
  const Screen& s = p.console.screen;
  SaveDataDialog(p.console, Tr(s, TextId::SaveNetworkTitle), ".RED", Tr(s, TextId::DiscardNetwork), failed, job);
}

}  // namespace

int AskHiddenCount(Program& p) {
  Screen& s = p.console.screen;
  // 40 columns from 19, wider for a longer prompt: the prompt, two digits
  // typed and four cells more, about the same centre.
  const std::string_view prompt = Tr(s, TextId::HiddenPrompt);
  const int width = std::max(40, int(prompt.size()) + 6);
  OpenPopup(s, p.popups, 19 - (width - 40) / 2, 11, width, 3, Tr(s, TextId::HiddenTitle), kWhiteOnBlue, kWhiteOnBlue);
  int HiddenCount = kDefaultHidden;
  for (;;) {
    ClearWindow(s);
    Write(s, prompt);
    const std::string line = ReadLine(p.console, 2);
    if (line.empty()) break;
    if (const std::optional<int> n = HiddenCountOf(line)) {
      HiddenCount = *n;
      break;
    }
  }
  ClosePopup(s, p.popups);
  return HiddenCount;
}

std::string NetworkFileNameFor(const std::string& patternFileName) {
  const std::size_t dot = patternFileName.find('.');
  return patternFileName.substr(0, dot == std::string::npos ? patternFileName.size() : dot + 1) +
         (dot == std::string::npos ? ".RED" : "RED");
}

void TrainingRun(Program& p, const TrainingDisplay& display) {
  Screen& s = p.console.screen;
  const std::string PatternFileName = PickFile(p.console, "PAD");
  if (PatternFileName.empty()) return;
  s.attr = 0x00;
  SetWindow(s, 1, 1, 80, 25);
  ClearWindow(s);
  const std::string shown = ShownName(PatternFileName, p.console.screen.codePage).value_or(PatternFileName);
  try {
    // A FIFO's bytes are waited for with the keyboard read: ESC gives up.
    ReadWait wait(p.console, shown);
    LoadDataFile(p.net, PatternFileName, FifoWait::Refuse, wait.Hook());
  } catch (const RunError& e) {
    // A damaged or unreadable file: said, and back to the menu.
    ShowLoadFailure(p.console, shown, e);
    return;
  }
  const int HiddenCount = AskHiddenCount(p);

  TrainNetwork(p, display, HiddenCount);
  SaveTrainedNetwork(p, NetworkFileNameFor(PatternFileName), PatternFileName, HiddenCount);
}

}  // namespace alg
