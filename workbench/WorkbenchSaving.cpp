/*
 * Decides whether the digits or the network have unsaved changes, saves either through a dialog,
 * and asks before changes are given up. Both checks compare against copies in the state, w.stored
 * and w.savedNetwork. A save renews its copy only after the dialog returns true; otherwise the
 * changes still count as unsaved and MayLeave still asks.
 */
#include "workbench/WorkbenchSaving.h"

#include <optional>
#include <string_view>

#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "net/DataFiles.h"

namespace alg {

bool Unsaved(const WorkbenchState& w) { return w.grids != w.stored; }

bool NetworkUnsaved(const WorkbenchState& w, const NetworkState& net) {
  return w.withNetwork && NetworkFileBytes(net) != w.savedNetwork;
}

void SaveGrids(Program& p, WorkbenchState& w) {
  NetworkState saved;
  saved.patterns = w.grids;
  if (!SaveDataDialog(p.console, Tr(p.console.screen, TextId::SavePatternsTitle), ".pad",
                      Tr(p.console.screen, TextId::BenchAbandonPatterns), std::nullopt,
                      {"pattern", {}, [&] { return PatternFileBytes(saved); }}))
    return;
  w.stored = w.grids;
  // Keeps the program's patterns equal to the last save, also after the workbench closes.
  p.net.patterns = w.grids;
}

void SaveNetwork(Program& p, WorkbenchState& w) {
  // Not over the digits shown, nor over any other hand of the folder.
  std::vector<RunFile> inputs = {{"pattern", w.teaching.patternFile}};
  for (const std::string& hand : w.pages.files) inputs.push_back({"pattern", hand});
  // The bytes are made from p.net when the job asks for them, so p.net must outlive the dialog.
  const SaveJob job{"network", inputs, [&] { return NetworkFileBytes(p.net); }};
  if (!SaveDataDialog(p.console, Tr(p.console.screen, TextId::SaveNetworkTitle), ".RED",
                      Tr(p.console.screen, TextId::BenchAbandonNetwork), std::nullopt, job))
    return;
  w.savedNetwork = NetworkFileBytes(p.net);
}

bool MayChangeHand(Program& p) {
  const std::string_view question = Tr(p.console.screen, TextId::BenchChangeHand);
  const int width = int(question.size()) + 4;
  // Centres a box four columns wider than the question: on 80 columns, 40 characters give a width
  // of 44, from column 19 to 62.
  const int left = (kScreenCols - width) / 2 + 1;
  return AskYesNo(p.console, left, 12, left + width - 1, 14, 2, question);
}

bool MayLeave(Program& p, WorkbenchState& w) {
  const bool digits = Unsaved(w), network = w.withNetwork && NetworkUnsaved(w, p.net);
  // With nothing to lose, ESC leaves without a question.
  if (!digits && !network) return true;
  const TextId which = digits && network ? TextId::BenchLeaveBoth
                       : network         ? TextId::BenchLeaveNetwork
                                         : TextId::BenchLeavePatterns;
  const std::string_view question = Tr(p.console.screen, which);
  const int width = int(question.size()) + 4;
  const int left = (kScreenCols - width) / 2 + 1;
  return AskYesNo(p.console, left, 12, left + width - 1, 14, 2, question);
}

}  // namespace alg
