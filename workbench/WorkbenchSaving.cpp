#include "workbench/WorkbenchSaving.h"

#include <optional>
#include <string_view>

#include "console/Prompts.h"
#include "net/DataFiles.h"

namespace alg {
namespace {

constexpr std::string_view kSaveTitle = " Salve padrao no arquivo ";
constexpr std::string_view kAbandonSave = "Desistir de salvar os padroes? (S/N)";
constexpr std::string_view kNetSaveTitle = " Salve a rede no arquivo ";
constexpr std::string_view kAbandonNetSave = "Desistir de salvar a rede? (S/N)";
constexpr std::string_view kLeaveUnsaved = "Padroes nao salvos. Sair sem salvar? (S/N)";
constexpr std::string_view kLeaveUnsavedNet = "Rede nao salva. Sair sem salvar? (S/N)";
constexpr std::string_view kLeaveUnsavedBoth = "Padroes e rede nao salvos. Sair sem salvar? (S/N)";
constexpr std::string_view kChangeHandUnsaved = "Padroes nao salvos. Mudar de mao sem salvar? (S/N)";

}  // namespace

bool Unsaved(const WorkbenchState& w) { return w.grids != w.stored; }

bool NetworkUnsaved(const WorkbenchState& w, const NetworkState& net) {
  return w.withNetwork && NetworkFileBytes(net) != w.savedNetwork;
}

void SaveGrids(Program& p, WorkbenchState& w) {
  NetworkState saved;
  saved.patterns = w.grids;
  if (!SaveDataDialog(p.console, kSaveTitle, ".pad", kAbandonSave, std::nullopt,
                      {"pattern", {}, [&] { return PatternFileBytes(saved); }}))
    return;
  w.stored = w.grids;
  p.net.patterns = w.grids;
}

void SaveNetwork(Program& p, WorkbenchState& w) {
  // Not over the digits shown, nor over any other hand of the folder.
  std::vector<RunFile> inputs = {{"pattern", w.teaching.patternFile}};
  for (const std::string& hand : w.pages.files) inputs.push_back({"pattern", hand});
  const SaveJob job{"network", inputs, [&] { return NetworkFileBytes(p.net); }};
  if (!SaveDataDialog(p.console, kNetSaveTitle, ".RED", kAbandonNetSave, std::nullopt, job)) return;
  w.savedNetwork = NetworkFileBytes(p.net);
}

bool MayChangeHand(Program& p) {
  const int width = int(kChangeHandUnsaved.size()) + 4;
  const int left = (kScreenCols - width) / 2 + 1;
  return AskYesNo(p.console, left, 12, left + width - 1, 14, 2, kChangeHandUnsaved);
}

bool MayLeave(Program& p, WorkbenchState& w) {
  const bool digits = Unsaved(w), network = w.withNetwork && NetworkUnsaved(w, p.net);
  if (!digits && !network) return true;
  const std::string_view question = digits && network ? kLeaveUnsavedBoth : network ? kLeaveUnsavedNet : kLeaveUnsaved;
  const int width = int(question.size()) + 4;
  const int left = (kScreenCols - width) / 2 + 1;
  return AskYesNo(p.console, left, 12, left + width - 1, 14, 2, question);
}

}  // namespace alg
