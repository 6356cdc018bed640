// The one table of batch commands: each entry whole, and each command the
// program names reached through it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace alg {
namespace {

// A runner for the planted entries: the check needs one that is not null, and this test never
// calls it.
int Runs(std::span<char* const>) { return 0; }

TEST(CommandTable, EveryEntryHasARunnerAndItsHelp) {
  // No value means no fault was found; otherwise the fault comes back as text.
  EXPECT_EQ(CommandTableFault(BatchCommands()), std::nullopt);
  const CommandHelp eval{"algarismos eval", "       algarismos eval\n", {}};
  const CommandHelp other{"algarismos other", "       algarismos other\n", {}};
  const struct {
    // Each table carries a planted fault, whose text must match word for word. The entry with both
    // helps shows that a right one does not excuse a wrong one beside it.
    std::vector<BatchCommand> table;
    const char* fault;
  } planted[] = {
      {{{"eval", Runs, {}}}, "eval has no help"},
      {{{"eval", nullptr, {&eval}}}, "eval has no runner"},
      {{{"eval", Runs, {&other}}}, "eval has a help of another command"},
      {{{"eval", Runs, {&eval, &other}}}, "eval has a help of another command"},
      {{{"eval", Runs, {&eval}}, {"eval", Runs, {&eval}}}, "eval is in the table twice"},
      {{{"", Runs, {&eval}}}, "a command without a name"},
  };
  for (const auto& p : planted) EXPECT_EQ(CommandTableFault(p.table), std::optional<std::string>(p.fault));
}

}  // namespace
}  // namespace alg
