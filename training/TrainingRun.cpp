#include "training/TrainingRun.h"

#include <optional>

#include "base/ParseReal.h"
#include "base/RunError.h"
#include "console/FilePicker.h"
#include "console/LineEditor.h"
#include "console/Popups.h"
#include "console/Prompts.h"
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
// name exists. Neither a refused overwrite nor a failed save loses the
// training: the save dialog asks for another name (the failure said first)
// until a save succeeds, and only an empty name confirmed with S gives the
// network up.
void SaveTrainedNetwork(Program& p, const std::string& name, int hidden) {
  const std::string shown = ShownName(name).value_or(name);
  std::optional<SaveFailure> failed;
  if (!FileExists(name) || ConfirmOverwrite(p.console, 23, 12, 57, 14, 2, shown)) {
    try {
      SaveDataFile(p.net, name);
      return;
    } catch (const RunError& e) {
      failed = SaveFailure{shown, e.code};
    }
  }
  // The dialog's boxes come and go over a clean training screen, not over
  // what is left of the overwrite question.
  DrawTrainingScreen(p.console.screen, hidden);
  SaveDataDialog(p.console, " Salve a rede no arquivo ", ".RED", "Descartar a rede treinada ? (S/N)", failed,
                 [&](const std::string& file) { SaveDataFile(p.net, file); });
}

}  // namespace

int AskHiddenCount(Program& p) {
  Screen& s = p.console.screen;
  OpenPopup(s, p.popups, 19, 11, 40, 3, " Camada Escondida ", 0x1F, 0x1F);
  int HiddenCount = kDefaultHidden;
  for (;;) {
    ClearWindow(s);
    Write(s, " Num. de neuronios ( 1 a [10] ) : ");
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
  try {
    LoadDataFile(p.net, PatternFileName);
  } catch (const RunError& e) {
    // A damaged or unreadable file: said, and back to the menu.
    s.attr = 0x00;
    SetWindow(s, 1, 1, 80, 25);
    ClearWindow(s);
    ShowLoadFailure(p.console, ShownName(PatternFileName).value_or(PatternFileName), e.code);
    return;
  }

  s.attr = 0x00;
  SetWindow(s, 1, 1, 80, 25);
  ClearWindow(s);
  const int HiddenCount = AskHiddenCount(p);

  TrainNetwork(p, display, HiddenCount);
  SaveTrainedNetwork(p, NetworkFileNameFor(PatternFileName), HiddenCount);
}

}  // namespace alg
