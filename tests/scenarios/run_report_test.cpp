// The run's report as a reader sees it: event lines and the summary write the game's floats as the
// plain decimals they are.

#include "run_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/float_cases.h"

namespace motorcade {
namespace {

TEST(RunReport, TextLinesWriteFloatsAsPlainDecimals) {
  for (const testing::FloatCase& c : testing::kFloatCases) {
    SCOPED_TRACE(c.plain);
    std::ostringstream events;
    EventPrinter printer("text", false, events);
    RunEvent pickup{12, 0.2, "pickup", {}};
    pickup.data["pickup"] = "Money";
    pickup.data["wallet"] = c.value;
    printer.Print(pickup);
    EXPECT_EQ(events.str(),
              std::string("[    0.20s] pickup       pickup=Money wallet=") + c.plain + "\n");

    RunResult run;
    LevelSummary level;
    level.label = "Level 1";
    level.result = "win";
    level.moneyPicked = c.value;
    run.levels.push_back(level);
    std::ostringstream summary;
    PrintSummary(run, summary, false);
    EXPECT_NE(summary.str().find(std::string(", money +") + c.plain + ";"), std::string::npos)
        << summary.str();
  }
}

}  // namespace
}  // namespace motorcade
