/*
 * Fills one NetworkState from two files and hands back what the loaders remarked.
 */
#include "operation/OperationEntry.h"

#include <utility>

#include "net/DataFiles.h"

namespace alg {

std::vector<std::string> EnterOperation(NetworkState& net, Random& rng, const std::string& networkFile,
                                        const std::string& patternFile) {
  rng.Reseed();
  std::vector<std::string> notes;
  // A braced list is evaluated left to right, so a network load that throws leaves the pattern
  // file unread.
  for (std::string note : {LoadNetworkFile(net, networkFile), LoadPatternFile(net, patternFile)})
    if (!note.empty()) notes.push_back(std::move(note));
  return notes;
}

}  // namespace alg
